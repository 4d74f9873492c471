# Extra set-up of test_handheld: the terminal library and the socat binary for the pty pair.
if(TARGET padterm_lib)
  target_link_libraries(test_${area} PRIVATE padterm_lib)
endif()
find_program(HANDHELD_SOCAT socat)
if(HANDHELD_SOCAT)
  target_compile_definitions(test_${area} PRIVATE HANDHELD_SOCAT="${HANDHELD_SOCAT}")
endif()
