find_package(GTest REQUIRED)
include(GoogleTest)

# Test programs labelled "tsan" are also built and run under ThreadSanitizer.
add_custom_target(tsan_tests)

# kavrolin_add_test(name SOURCES a.cpp b.cpp LIBS x y [LABEL tsan])
# One GoogleTest program, registered test by test with CTest. The shared main
# (tests/support/test_main.cpp) makes it headless with its own writable folder.
function(kavrolin_add_test name)
  # SERIAL: the tests run alone (they time things in real time).
  cmake_parse_arguments(T "SERIAL" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    KAVROLIN_TEST_DATA_HOME="${CMAKE_CURRENT_BINARY_DIR}/${name}-data"
    KAVROLIN_ASSET_ROOT_DIR="${KAVROLIN_ASSET_ROOT}"
    KAVROLIN_SOURCE_DIR_PATH="${PROJECT_SOURCE_DIR}")
  kavrolin_warnings(${name})
  if(T_LABEL)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${T_LABEL})
  elseif(T_SERIAL)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES RUN_SERIAL TRUE)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
  if(T_LABEL STREQUAL "tsan")
    add_dependencies(tsan_tests ${name})
  endif()
endfunction()
