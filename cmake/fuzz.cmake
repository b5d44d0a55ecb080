# libFuzzer targets: one program per tests/fuzz/*.cpp, run by tools/fuzz.
# Configure a separate build dir with clang:
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DPARADE_FUZZ=ON \
#     -DPARADE_RENDER=OFF -DPARADE_TESTS=OFF -DPARADE_BENCH=OFF
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "PARADE_FUZZ needs clang (libFuzzer): configure with CC=clang CXX=clang++")
endif()

# The engine and the game are instrumented for coverage and checked by AddressSanitizer
# and UBSan; only the fuzz programs themselves bring in libFuzzer's main.
set(PARADE_FUZZ_SANITIZERS address,undefined)
set(PARADE_FUZZ_FLAGS -g -O1 -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
foreach(lib platform game)
  target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link,${PARADE_FUZZ_SANITIZERS} ${PARADE_FUZZ_FLAGS})
endforeach()

file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS tests/fuzz/*.cpp)
set(PARADE_FUZZ_TARGETS "")
foreach(src ${FUZZ_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,${PARADE_FUZZ_SANITIZERS} ${PARADE_FUZZ_FLAGS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,${PARADE_FUZZ_SANITIZERS})
  target_link_libraries(${name} PRIVATE game nlohmann_json::nlohmann_json)
  list(APPEND PARADE_FUZZ_TARGETS ${name})
endforeach()
add_custom_target(fuzzers DEPENDS ${PARADE_FUZZ_TARGETS})
