# libFuzzer build of dimora's profile loader, included from fuzz/CMakeLists.txt: seeds from
# fuzz/profile_seeds copied into the build folder (the fuzzer adds what it finds there) and a
# bounded run as a test.
set(PROFILE_FUZZ_SECONDS 30 CACHE STRING "Seconds the profile_fuzz test runs the fuzzer")
include(${CMAKE_SOURCE_DIR}/cmake/nlohmann_json.cmake)

include(${CMAKE_SOURCE_DIR}/tools/dimora/portable_sources.cmake)
add_executable(profile_fuzz ${CMAKE_CURRENT_LIST_DIR}/profile_fuzz.cpp ${DIMORA_PORTABLE_SOURCES})
target_include_directories(profile_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/tools/dimora)
target_link_libraries(profile_fuzz PRIVATE nlohmann_json_headers)
target_compile_options(profile_fuzz PRIVATE -g ${fuzz_flags})
target_link_options(profile_fuzz PRIVATE ${fuzz_flags})

set(profile_corpus ${CMAKE_BINARY_DIR}/profile_fuzz_corpus)
file(GLOB profile_seeds ${CMAKE_CURRENT_LIST_DIR}/profile_seeds/*)
file(COPY ${profile_seeds} DESTINATION ${profile_corpus})
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/profile_fuzz_artifacts)

add_test(NAME profile_fuzz
  COMMAND profile_fuzz -max_total_time=${PROFILE_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=1024
    -print_final_stats=1 -dict=${CMAKE_CURRENT_LIST_DIR}/profile.dict
    -artifact_prefix=${CMAKE_BINARY_DIR}/profile_fuzz_artifacts/ ${profile_corpus})
math(EXPR profile_fuzz_timeout "${PROFILE_FUZZ_SECONDS} + 120")
set_tests_properties(profile_fuzz PROPERTIES TIMEOUT ${profile_fuzz_timeout})
