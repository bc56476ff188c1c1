# Helpers for the project's targets: one call per library, test, benchmark or
# fuzz target.

set(OXBEAM_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
# GCC 12 at -O2 and above reports overlapping copies inside std::string
# concatenation that cannot happen (its bug 105651); the warning is noise there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND OXBEAM_WARNINGS -Wno-restrict)
endif()
if(OXBEAM_WERROR)
  list(APPEND OXBEAM_WARNINGS -Werror)
endif()

# g++ leaves out-of-range double-to-integer conversion out of
# -fsanitize=undefined; numbers are converted in many places, so ask for it.
if(OXBEAM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
  # A position-independent program spends most of its start applying the
  # relocations of the instrumentation's data (a million and a half in the
  # command), and the tests start the programs thousands of times.
  add_link_options(-no-pie)
endif()

# Links of programs with full debug information take much of a sanitizer
# build with the default linker; lld does them in about a third of its time.
option(OXBEAM_LLD "Link with lld where the compiler can use it" ON)
if(OXBEAM_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld OXBEAM_HAVE_LLD)
  if(OXBEAM_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Each function and data object in a section of its own, so that the release
# link can place those a small run needs together (src/cli/startup-order.txt).
if(NOT OXBEAM_SANITIZE AND OXBEAM_HAVE_LLD)
  add_compile_options(-ffunction-sections -fdata-sections)
endif()

# A library's sources compile in batches, each one unit: most of a small
# unit's time goes to the headers it shares with its neighbours and to the
# code they instantiate. Names in a source file's anonymous namespace are
# therefore unique within its module. Only the sanitizer build, which the
# tests run, is batched: in a large unit GCC inlines less, and the released
# program ran about 5% slower on large documents. The tests' sources are
# batched too (see oxbeam_test).
if(OXBEAM_SANITIZE)
  set(oxbeam_unity_default ON)
else()
  set(oxbeam_unity_default OFF)
endif()
option(OXBEAM_UNITY "Compile the libraries' and the tests' sources in batches" ${oxbeam_unity_default})
set(OXBEAM_UNITY_BATCH 8 CACHE STRING "Sources per batch of a library or test program")

# The tests' own code is compiled without optimisation, which halves its
# compile time under the sanitizers; the libraries they exercise keep the
# optimisation of the build type.
set(OXBEAM_TEST_COMPILE_OPTIONS -O0)

include("${CMAKE_CURRENT_LIST_DIR}/embed_resources.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/media_types.cmake")

function(oxbeam_add_subdirectories parent)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}/${parent}"
       "${CMAKE_CURRENT_SOURCE_DIR}/${parent}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${parent}/${child}/CMakeLists.txt")
      add_subdirectory("${parent}/${child}")
    endif()
  endforeach()
endfunction()

# oxbeam_library(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Builds the static library oxbeam_NAME with the alias oxbeam::NAME. Public
# headers live in include/oxbeam/NAME/ beside the sources.
function(oxbeam_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(oxbeam_${name} STATIC ${ARG_SOURCES})
  add_library(oxbeam::${name} ALIAS oxbeam_${name})
  target_include_directories(oxbeam_${name}
    PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/include"
    PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
  target_compile_options(oxbeam_${name} PRIVATE ${OXBEAM_WARNINGS})
  target_link_libraries(oxbeam_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  if(OXBEAM_UNITY)
    set_target_properties(oxbeam_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${OXBEAM_UNITY_BATCH})
    # A class of a named namespace may hold types of its source's anonymous
    # namespace; g++ warns once that source is included in a batch.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(oxbeam_${name} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# oxbeam_executable(NAME SOURCES ... [DEPS ...])
function(oxbeam_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${OXBEAM_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# oxbeam_test(NAME SOURCES ... [APART ...] [DEPS ...] [NO_GTEST_MAIN] [WHOLE] [PROPERTIES ...])
# A GoogleTest program, one per module where it can be: each program is a large
# link under the sanitizers. Tests known only at run time register through
# registration.hpp (tests/support); NO_GTEST_MAIN is for a program with a main
# of its own. Each test case becomes one CTest test, unless WHOLE,
# which registers the program as a single CTest test (for suites with
# thousands of cases). PROPERTIES (name value pairs) go to every CTest test of
# the program. Where the sources are compiled in batches, those of APART are
# compiled each on its own: they define helpers under names that a neighbour
# uses too. Tests find the external suites through
# OXBEAM_TESTDATA_DIR, their own fixtures through OXBEAM_TEST_SOURCE_DIR and the
# configuration files for the real documents through OXBEAM_REAL_CONFIG_DIR.
function(oxbeam_test name)
  cmake_parse_arguments(ARG "NO_GTEST_MAIN;WHOLE" "" "SOURCES;APART;DEPS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_APART})
  target_compile_options(${name} PRIVATE ${OXBEAM_WARNINGS} ${OXBEAM_TEST_COMPILE_OPTIONS})
  # Most of a test source's compile time goes to the headers of GoogleTest and
  # the standard library and to what they instantiate, the same in each.
  if(OXBEAM_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${OXBEAM_UNITY_BATCH})
    if(ARG_APART)
      set_source_files_properties(${ARG_APART} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
  target_compile_definitions(${name} PRIVATE
    OXBEAM_TESTDATA_DIR="${OXBEAM_TESTDATA_DIR}"
    OXBEAM_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    OXBEAM_REAL_CONFIG_DIR="${PROJECT_SOURCE_DIR}/tests/real_documents"
    OXBEAM_BINARY_PATH="$<TARGET_FILE:oxbeam>")
  if(ARG_NO_GTEST_MAIN)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock oxbeam::test_main)
  endif()
  if(ARG_WHOLE)
    add_test(NAME ${name} COMMAND ${name})
    if(ARG_PROPERTIES)
      set_tests_properties(${name} PROPERTIES ${ARG_PROPERTIES})
    endif()
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES ${ARG_PROPERTIES})
  endif()
endfunction()

# oxbeam_bench(NAME SOURCES ... [DEPS ...])
function(oxbeam_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${OXBEAM_WARNINGS})
  target_compile_definitions(${name} PRIVATE
    OXBEAM_TESTDATA_DIR="${OXBEAM_TESTDATA_DIR}"
    OXBEAM_REAL_CONFIG_DIR="${PROJECT_SOURCE_DIR}/tests/real_documents")
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/bench")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  # The sanitizer build compiles and links the benchmarks only so that they
  # follow the libraries' interfaces; it never runs them, so their own code
  # needs neither optimisation, debug information nor instrumentation, which
  # more than halves their share of that build.
  if(OXBEAM_SANITIZE)
    target_compile_options(${name} PRIVATE -O0 -g0 -fno-sanitize=all)
  endif()
endfunction()

# oxbeam_fuzz(NAME SOURCES ... [DEPS ...] CORPUS dir)
# A fuzz target defining LLVMFuzzerTestOneInput. Without libFuzzer it links a
# replay main and CTest replays the seed corpus through it.
function(oxbeam_fuzz name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${OXBEAM_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  if(OXBEAM_LIBFUZZER)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_link_libraries(${name} PRIVATE oxbeam_fuzz_replay_main)
  endif()
  if(ARG_CORPUS)
    add_test(NAME ${name}_replay COMMAND ${name} "${ARG_CORPUS}")
  endif()
endfunction()
