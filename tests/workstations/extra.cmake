# The workstation the tests start as separate processes.
add_executable(fd_workstation ${CMAKE_CURRENT_LIST_DIR}/workstation.cpp ${CMAKE_CURRENT_LIST_DIR}/killvfs.cpp)
target_link_libraries(fd_workstation PRIVATE fd_app)
target_include_directories(fd_workstation PRIVATE ${CMAKE_CURRENT_LIST_DIR})
fd_strict(fd_workstation)
add_dependencies(test_${area} fd_workstation)
target_compile_definitions(test_${area} PRIVATE FD_WORKSTATION="$<TARGET_FILE:fd_workstation>")
target_link_libraries(fd_workstation PRIVATE sqlite3)
