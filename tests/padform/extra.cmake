# Extra set-up of test_padform: private headers, the socat binary, and the receiver fuzz target.
target_include_directories(test_${area} PRIVATE ${PADFORM_DIR})
find_program(PADFORM_SOCAT socat)
if(PADFORM_SOCAT)
  target_compile_definitions(test_${area} PRIVATE PADFORM_SOCAT="${PADFORM_SOCAT}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/fuzz/fuzz.cmake)
