# ks_add_test(<name> LABEL <label> SOURCES <files...> LIBS <targets...> [MAIN <target>])
# One GoogleTest executable per area, discovered by CTest and labelled.
# MAIN names a library that provides main() (for example one that creates an
# offscreen QApplication); without it GoogleTest's own main is used.
function(ks_add_test name)
  cmake_parse_arguments(T "" "LABEL;MAIN" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_MAIN)
    target_link_libraries(${name} PRIVATE ${T_MAIN})
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock ${T_LIBS})
  target_compile_definitions(${name} PRIVATE KS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # A test that hangs fails after 15 minutes instead of holding the whole run.
  gtest_discover_tests(${name}
    PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900
    DISCOVERY_TIMEOUT 60)
endfunction()
