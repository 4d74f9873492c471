# The evening program the test runs, built where the terminal library and the kitchen display are.
if(TARGET evening)
  add_dependencies(test_${area} evening)
  target_compile_definitions(test_${area} PRIVATE FD_EVENING="$<TARGET_FILE:evening>")
endif()
