# ks_add_fuzzer(<name> SOURCES <files...> LIBS <targets...>)
# One libFuzzer harness: the code under test is built with
# -fsanitize=fuzzer-no-link (top level), the harness links libFuzzer's main
# and sees the helpers the harnesses share (cmake/fuzz).
function(ks_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_compile_definitions(${name} PRIVATE KS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/fuzz)
endfunction()
