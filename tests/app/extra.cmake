add_test(NAME ScriptsRun.BuildsEveryProgramAUserStarts
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/app/programs_check.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
