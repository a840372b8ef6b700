# wexa_add_fuzz_target(NAME SOURCES <files> LIBRARIES <targets> SEEDS <folders>)
#
# A libFuzzer program <NAME> and its two tests in the fuzz build:
#   fuzz_replay_<NAME>  replays every input kept in <area>/fuzz/findings/<NAME>/ (inputs of earlier
#                       findings, fixed since) once;
#   fuzz_run_<NAME>     fuzzes for WEXA_FUZZ_SECONDS from the seed folders and the findings, with
#                       its corpus and any new finding under <build>/fuzz-runs/<NAME>/.
# Both run through scripts/fuzz-target.sh; a finding fails the test.

set(WEXA_FUZZ_SECONDS 15 CACHE STRING "Seconds each fuzz target runs in the test command")
set(WEXA_FUZZ_RUNNER ${CMAKE_CURRENT_LIST_DIR}/../scripts/fuzz-target.sh)

# Every fuzz program and the reader's seed maker: what scripts/test-fuzz.sh builds.
if(NOT TARGET wexa_fuzz_targets)
  add_custom_target(wexa_fuzz_targets)
endif()

function(wexa_add_fuzz_target name)
  cmake_parse_arguments(FUZZ "" "" "SOURCES;LIBRARIES;SEEDS;FIXTURES" ${ARGN})
  add_executable(${name} ${FUZZ_SOURCES})
  target_link_libraries(${name} PRIVATE ${FUZZ_LIBRARIES})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(wexa_fuzz_targets ${name})
  set(findings ${CMAKE_CURRENT_SOURCE_DIR}/findings/${name})
  add_test(NAME fuzz_replay_${name}
           COMMAND bash ${WEXA_FUZZ_RUNNER} replay $<TARGET_FILE:${name}> ${findings})
  add_test(NAME fuzz_run_${name}
           COMMAND bash ${WEXA_FUZZ_RUNNER} run $<TARGET_FILE:${name}> ${WEXA_FUZZ_SECONDS}
                   ${CMAKE_BINARY_DIR}/fuzz-runs/${name} ${findings} ${FUZZ_SEEDS})
  set_tests_properties(fuzz_replay_${name} PROPERTIES LABELS "fuzz" TIMEOUT 120)
  set_tests_properties(fuzz_run_${name} PROPERTIES LABELS "fuzz" TIMEOUT 300)
  if(FUZZ_FIXTURES)
    set_tests_properties(fuzz_run_${name} PROPERTIES FIXTURES_REQUIRED "${FUZZ_FIXTURES}")
  endif()
endfunction()
