find_package(GTest REQUIRED)
include(GoogleTest)

# Test programs labelled "tsan" are also built and run under ThreadSanitizer.
add_custom_target(tsan_tests)

# kavrolin_add_test(name SOURCES a.cpp b.cpp LIBS x y [LABELS l])
# One GoogleTest program, registered test by test with CTest. Tests run
# headless: SDL's dummy drivers, a private writable folder per program.
function(kavrolin_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  kavrolin_warnings(${name})
  set(_env
    "SDL_VIDEODRIVER=dummy" "SDL_AUDIODRIVER=dummy"
    "XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/${name}-data"
    "PW_ASSET_ROOT=${KAVROLIN_ASSET_ROOT}"
    "KAVROLIN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${_env}" LABELS "${T_LABELS}")
  if("tsan" IN_LIST T_LABELS)
    add_dependencies(tsan_tests ${name})
  endif()
endfunction()
