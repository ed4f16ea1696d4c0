# Build helpers shared by every folder.
#
#   orv_library(<target> [SOURCES files...] [DEPS targets...])
#       A static library; without SOURCES it takes every .cpp/.c of its folder.
#       The repository root is on the include path, so headers are included as
#       "platform/fs/fs.h", "app/...".
#   orv_shared_library(<target> ...)   the same, as a shared library.
#   orv_executable(<target> [SOURCES ...] [DEPS ...])
#   orv_test(<target> [SOURCES ...] [DEPS ...] [ENV VAR=VALUE...] [NEEDS targets...])
#       A GoogleTest executable registered with CTest. Tests run headless:
#       SDL's dummy drivers and the non-blocking message boxes are set for them.
#       NEEDS names executables or generated data the tests run or read (built first).
#   orv_bench(<target> [SOURCES ...] [DEPS ...])      Google Benchmark.
#   orv_fuzzer(<target> SOURCES ... [DEPS ...])       libFuzzer, only with ORV_FUZZ.

include_guard(GLOBAL)

macro(orv_find_packages)
  find_package(PkgConfig REQUIRED)
  find_package(Threads REQUIRED)
  if(ORV_TESTS)
    find_package(GTest REQUIRED)
  endif()
  if(ORV_BENCH)
    find_package(benchmark REQUIRED)
  endif()
endmacro()

function(orv_add_all_subdirectories)
  foreach(root IN LISTS ARGN)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${root})
      continue()
    endif()
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${root}/CMakeLists.txt)
    list(SORT lists)
    foreach(f IN LISTS lists)
      get_filename_component(dir ${f} DIRECTORY)
      add_subdirectory(${dir})
    endforeach()
  endforeach()
endfunction()

function(_orv_sources out)
  cmake_parse_arguments(A "" "" "SOURCES" ${ARGN})
  if(A_SOURCES)
    set(${out} ${A_SOURCES} PARENT_SCOPE)
  else()
    file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    set(${out} ${s} PARENT_SCOPE)
  endif()
endfunction()

function(orv_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  _orv_sources(src SOURCES ${A_SOURCES})
  add_library(${name} STATIC ${src})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS} Threads::Threads)
  _orv_register(${name})
  _orv_no_crt(${name})
endfunction()

# The libraries of app/, engine/, game/ and editor/ reach the C library's file, time, random,
# environment and exit functions only through the platform layer (platform/base/no_crt.h).
function(_orv_no_crt name)
  file(RELATIVE_PATH dir ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(dir MATCHES "^(app|engine|game|editor|shell)(/|$)")
    target_compile_options(${name} PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/platform/base/no_crt.h")
  endif()
endfunction()

# Platform stand-ins register themselves so that the application library links every one
# that exists (platform/ is added before app/).
function(_orv_register name)
  if(name MATCHES "^platform_")
    set_property(GLOBAL APPEND PROPERTY ORV_PLATFORM_LIBS ${name})
  endif()
endfunction()

function(orv_shared_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  _orv_sources(src SOURCES ${A_SOURCES})
  add_library(${name} SHARED ${src})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS} Threads::Threads)
  _orv_register(${name})
endfunction()

function(orv_executable name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  _orv_sources(src SOURCES ${A_SOURCES})
  add_executable(${name} ${src})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()

# Environment every test runs in: no display, no sound card, boxes that never block.
set(ORV_TEST_ENV
  SDL_VIDEODRIVER=dummy
  SDL_AUDIODRIVER=dummy
  ORV_HEADLESS=1
  CACHE INTERNAL "")

function(orv_test name)
  if(NOT ORV_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;ENV;NEEDS" ${ARGN})
  _orv_sources(src SOURCES ${A_SOURCES})
  add_executable(${name} ${src} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  if(A_NEEDS)
    add_dependencies(${name} ${A_NEEDS})
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock Threads::Threads)
  # The environment is set by the executable's own entry point (tests/support/test_main.cpp),
  # so a test run outside CTest is headless too.
  set(env ${ORV_TEST_ENV} ${A_ENV})
  string(REPLACE ";" "\\;" env "${env}")
  target_compile_definitions(${name} PRIVATE ORV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             ORV_BINARY_DIR="${CMAKE_BINARY_DIR}"
                                             "ORV_TEST_ENVIRONMENT=\"${env}\"")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Labelled, so a run that takes each executable whole (tools/test-whole.sh) leaves the tests
  # of executables to it and runs the others (ctest -LE gtest).
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT 300 LABELS gtest)
endfunction()

function(orv_bench name)
  if(NOT ORV_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  _orv_sources(src SOURCES ${A_SOURCES})
  add_executable(${name} ${src})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

function(orv_fuzzer name)
  if(NOT ORV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS} Threads::Threads)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
endfunction()
