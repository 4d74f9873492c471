# The receiver fuzz target needs clang's libFuzzer; the main build uses g++, so clang++ is
# called directly on the pure protocol sources. Without clang the target is not registered.
find_program(PADFORM_CLANGXX NAMES clang++ clang++-14)
if(PADFORM_CLANGXX)
  set(fuzz_bin ${CMAKE_CURRENT_BINARY_DIR}/padform_receiver_fuzzer)
  set(fuzz_srcs ${CMAKE_CURRENT_LIST_DIR}/receiver_fuzz.cpp ${PADFORM_PROTOCOL_PATHS})
  file(GLOB fuzz_headers ${PADFORM_DIR}/protocol/*.h ${PADFORM_DIR}/include/padform/*.h)
  add_custom_command(OUTPUT ${fuzz_bin}
    COMMAND ${PADFORM_CLANGXX} -std=c++20 -g -O1 -fPIC
      -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
      "-I$<JOIN:$<TARGET_PROPERTY:Qt6::Core,INTERFACE_INCLUDE_DIRECTORIES>,;-I>"
      -I${PADFORM_DIR} -I${PADFORM_DIR}/include
      ${fuzz_srcs} $<TARGET_FILE:Qt6::Core> -o ${fuzz_bin}
    DEPENDS ${fuzz_srcs} ${fuzz_headers}
    COMMENT "Building the padform receiver fuzz target with clang"
    COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(padform_receiver_fuzz ALL DEPENDS ${fuzz_bin})
  add_dependencies(test_${area} padform_receiver_fuzz)
  add_test(NAME padform_receiver_fuzz COMMAND ${fuzz_bin} -runs=20000 -seed=1)
  # The fuzzer reads no clock, and libFuzzer hangs with libfaketime preloaded:
  # the shifted-clock run starts it without the library.
  set_tests_properties(padform_receiver_fuzz PROPERTIES ENVIRONMENT "LD_PRELOAD=")
endif()
