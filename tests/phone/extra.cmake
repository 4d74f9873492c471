# The modem test plays the modem on the far end of a socat pseudo-terminal pair.
find_program(PHONE_SOCAT socat)
if(PHONE_SOCAT)
  target_compile_definitions(test_${area} PRIVATE PHONE_SOCAT="${PHONE_SOCAT}")
endif()
