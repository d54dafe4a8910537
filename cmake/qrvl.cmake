# Helpers that keep each folder's CMakeLists.txt to a few lines.
include(GoogleTest)

set(QRVL_TEST_SHARDS 4 CACHE STRING "Processes each test program is split into under ctest")
math(EXPR QRVL_TEST_SHARDS_LAST "${QRVL_TEST_SHARDS} - 1")

include(cmake/build_speed.cmake)

option(QRVL_LIBFUZZER "Build the fuzz entry points as libFuzzer programs (clang only)" OFF)

# qrvl_add_library(<target> [LIBS <libs>...])
# One static library from the *.cpp/*.h files of the current folder (not its sub-folders).
# Headers are included from the repository root: #include "app/core/datetime.h".
function(qrvl_add_library target)
  cmake_parse_arguments(ARG "" "" "LIBS;PRIVATE_LIBS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB cpps CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT cpps AND NOT ARG_SOURCES)
    return()  # a folder that has no code yet
  endif()
  add_library(${target} STATIC ${srcs} ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  if(QRVL_LIBFUZZER)
    # The coverage the fuzzers steer by lies in the code they test, that is in the libraries.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  qrvl_unity_library(${target})
  set_property(GLOBAL APPEND PROPERTY QRVL_LIBRARIES ${target})
  set_property(GLOBAL APPEND PROPERTY QRVL_PCH_USERS ${target})
endfunction()

# qrvl_add_test(<target> [GUI] [LIBS <libs>...] [LABELS <labels>...])
# One GoogleTest executable from the *.cpp files of the current test folder. GUI tests get a
# QApplication (offscreen), the others a QCoreApplication. Tests run with the offscreen Qt
# platform and a private temporary HOME, so they never touch the user's files.
function(qrvl_add_test target)
  cmake_parse_arguments(ARG "GUI" "" "LIBS;LABELS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs AND NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${target} ${srcs} ${ARG_SOURCES})
  if(ARG_GUI)
    set(test_main qrvl_test_main_gui)
  else()
    set(test_main qrvl_test_main)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} ${test_main} qrvl_test_support
                        GTest::gtest GTest::gmock)
  target_compile_definitions(${target} PRIVATE
    QRVL_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QRVL_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  qrvl_unity_test_program(${target})
  set_property(GLOBAL APPEND PROPERTY QRVL_PCH_USERS ${target})
  set(labels ${ARG_LABELS})
  if(NOT labels)
    set(labels fast)
  endif()
  # A few processes per program, each running its share of the tests (GoogleTest's sharding): a
  # process per test would start the database engine and copy a database hundreds of times, which
  # costs more than the tests themselves. To run or debug one test, start the program with
  # --gtest_filter. The test mains set the offscreen platform and the private folders themselves.
  foreach(shard RANGE 0 ${QRVL_TEST_SHARDS_LAST})
    add_test(NAME ${target}/${shard} COMMAND ${target})
    set_tests_properties(${target}/${shard} PROPERTIES
      LABELS "${labels}"
      TIMEOUT 1200
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${QRVL_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

# qrvl_browser_engine_tests(<test target> [FEW])
# A program whose tests start the browser engine: the engine is heavy, so one process of each such
# program runs at a time (the programs keep their own private homes and profiles, so two of them
# may overlap). Their shards run one after another and take minutes together, so they start first
# and the rest of the suite runs beside them rather than after them. FEW: only a few of its tests
# start the engine, and its shards keep running side by side.
# Under the sanitizers the engine's own library frees some objects through a base of another size;
# the size check is turned off for these programs alone, so it stays on for the rest of our code.
# Its objects, built without type information, fail the vptr check in Qt's casts: those casts are
# left out of that check for these programs (tests/common/untyped_library_objects.supp).
function(qrvl_browser_engine_tests target)
  cmake_parse_arguments(ARG "FEW" "" "" ${ARGN})
  if(NOT TARGET ${target})
    return()
  endif()
  set(suppressions ${PROJECT_SOURCE_DIR}/tests/common/untyped_library_objects.supp)
  foreach(shard RANGE 0 ${QRVL_TEST_SHARDS_LAST})
    set_tests_properties(${target}/${shard} PROPERTIES
      ENVIRONMENT_MODIFICATION
        "ASAN_OPTIONS=string_append::new_delete_type_mismatch=0;UBSAN_OPTIONS=string_append::suppressions=${suppressions}")
    if(NOT ARG_FEW)
      set_tests_properties(${target}/${shard} PROPERTIES RESOURCE_LOCK qrvl_browser_engine_${target} COST 1000)
    endif()
  endforeach()
endfunction()

# qrvl_add_fuzzer(<target> CORPUS <folder> SOURCES <files>... LIBS <libs>...)
# A fuzz entry point (LLVMFuzzerTestOneInput) for a reader of outside input, linked against the
# libraries it reads with, as the test programs are. CORPUS is its folder of samples, from the
# repository root. With QRVL_LIBFUZZER it is a libFuzzer program (make sanitize fuzzes with it);
# otherwise a plain program that runs each sample once (tests/common/fuzz_replay_main.cpp). Either
# way a test of the same name replays the samples, so an entry point that no longer builds or that
# breaks on one of them fails the suite.
function(qrvl_add_fuzzer target)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  set(corpus ${PROJECT_SOURCE_DIR}/${ARG_CORPUS})
  if(NOT IS_DIRECTORY ${corpus})
    message(FATAL_ERROR "${target}: no corpus folder ${ARG_CORPUS}")
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  if(QRVL_LIBFUZZER)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    # -runs=0: the samples once each and no fuzzing; nothing is written to the folder.
    add_test(NAME ${target} COMMAND ${target} -runs=0 ${corpus})
  else()
    target_link_libraries(${target} PRIVATE qrvl_fuzz_replay_main)
    add_test(NAME ${target} COMMAND ${target} ${corpus})
  endif()
  set_tests_properties(${target} PROPERTIES LABELS fast TIMEOUT 300)
  set_property(GLOBAL APPEND PROPERTY QRVL_FUZZERS "${target} ${corpus}")
endfunction()

# fuzzers.txt in the build folder: a line per fuzz entry point, its name and its corpus folder
# (make sanitize fuzzes each of them).
function(qrvl_write_fuzzer_list)
  get_property(fuzzers GLOBAL PROPERTY QRVL_FUZZERS)
  list(JOIN fuzzers "\n" lines)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzzers.txt "${lines}\n")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL qrvl_write_fuzzer_list)
