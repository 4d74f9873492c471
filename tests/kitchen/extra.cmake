# The display server and its browser tests, where Qt HTTP Server is built.
if(TARGET fd_kitchen_display)
  target_link_libraries(test_${area} PRIVATE fd_kitchen_display)
  target_compile_definitions(test_${area} PRIVATE FD_KITCHEN_DISPLAY="$<TARGET_FILE:kitchen-display>")
  add_dependencies(test_${area} kitchen-display)
endif()
