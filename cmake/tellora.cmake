# Helpers that give every component the same shape: one library per folder,
# one test binary per component, every program in build/bin.
include_guard(GLOBAL)

set(TELLORA_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Werror)
# GCC 12 at -O3 warns falsely about overlapping copies inside std::string's operator+
# (GCC bug 105329), which would stop release builds.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
  list(APPEND TELLORA_WARNINGS -Wno-restrict)
endif()

# Tests run the libraries' optimised code; their own code, mostly test-framework macros, is
# compiled without optimisation, which more than halves the time it takes.
set(TELLORA_TEST_OPTIONS -O0)

# gold links in half the time of the default linker; the tests alone are some eighty programs.
find_program(TELLORA_GOLD ld.gold)
if(TELLORA_GOLD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_link_options(-fuse-ld=gold)
endif()

# A compiler cache, when one is installed, makes rebuilds of unchanged files free. The
# sloppiness lets it cache files built with precompiled headers.
find_program(TELLORA_CCACHE ccache)
if(TELLORA_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${TELLORA_CCACHE})
endif()

# Precompiled headers (GCC; the fuzzing build with clang builds no tests): the test framework
# for every test, the Qt widgets for the window layer. Each is compiled once, by a holder
# target, and reused by every target of its kind, which must build with the same flags.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(TELLORA_PCH ON)
else()
  set(TELLORA_PCH OFF)
endif()
set(TELLORA_PCH_DIR ${CMAKE_CURRENT_LIST_DIR}/pch)

# tellora_pch_holder(NAME HEADER KIND OPTIONS DEPS...): KIND is OBJECT (for libraries and
# plain tests) or EXECUTABLE (for tests that are position-independent executables, as Qt's
# are); OPTIONS are the consumers' own compile options (a list in one argument).
function(tellora_pch_holder name header kind options)
  if(TARGET ${name})
    return()
  endif()
  if(kind STREQUAL "EXECUTABLE")
    add_executable(${name} ${TELLORA_PCH_DIR}/anchor_main.cpp)
  else()
    add_library(${name} OBJECT ${TELLORA_PCH_DIR}/anchor.cpp)
  endif()
  target_compile_options(${name} PRIVATE ${TELLORA_WARNINGS} ${options})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_precompile_headers(${name} PRIVATE ${TELLORA_PCH_DIR}/${header})
endfunction()

# Builds `target` with the precompiled header of `holder`.
function(tellora_reuse_pch target holder)
  if(TELLORA_PCH)
    target_precompile_headers(${target} REUSE_FROM ${holder})
  endif()
endfunction()

# tellora_qt_pch(TARGET...): libraries of the window layer, built with the Qt widgets
# precompiled.
function(tellora_qt_pch)
  if(NOT TELLORA_PCH)
    return()
  endif()
  tellora_pch_holder(tellora_pch_qt qt.h OBJECT "" Qt6::Widgets)
  foreach(target ${ARGN})
    tellora_reuse_pch(${target} tellora_pch_qt)
  endforeach()
endfunction()

# tellora_library(NAME SOURCES a.cpp ... [DEPS lib ...])
function(tellora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TELLORA_WARNINGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# tellora_program(NAME SOURCES a.cpp ... [DEPS lib ...])
function(tellora_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TELLORA_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# tellora_test(NAME SOURCES a_test.cpp ... [DEPS lib ...] [RESOURCE_LOCK name] [PRIVATE_NETWORK]
#              [NO_PCH])
# One GoogleTest binary, registered with CTest test by test. Tests that hold the same
# RESOURCE_LOCK (a fixed port, say) never run at the same time. PRIVATE_NETWORK runs each test
# through tellora-private-net: tests that start plugins get a network of their own (as root),
# where no other plugin holds the trays' fixed port. NO_PCH is for tests that link Qt: Qt
# makes them position-independent, which the tests' precompiled header is not.
function(tellora_test name)
  cmake_parse_arguments(ARG "PRIVATE_NETWORK;NO_PCH" "RESOURCE_LOCK" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TELLORA_WARNINGS} ${TELLORA_TEST_OPTIONS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(TELLORA_PCH AND NOT ARG_NO_PCH)
    tellora_pch_holder(tellora_pch_test test.h OBJECT "${TELLORA_TEST_OPTIONS}" GTest::gmock
                       nlohmann_json::nlohmann_json tl::expected)
    tellora_reuse_pch(${name} tellora_pch_test)
  endif()
  if(ARG_PRIVATE_NETWORK)
    # Read when the tests are discovered, so set before.
    set_target_properties(${name} PROPERTIES
      CROSSCOMPILING_EMULATOR ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/tellora-private-net)
    add_dependencies(${name} tellora-private-net)
  endif()
  if(ARG_RESOURCE_LOCK)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# tellora_qt_test(NAME SOURCES a_test.cpp ... [DEPS lib ...])
# A GoogleTest binary of widget tests with the widget tests' one main
# (tray/qt/testing/qt_test_main.cpp: one application object for all tests), run, also when
# the build lists its tests, on Qt's offscreen platform with a private runtime folder.
function(tellora_qt_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  set(runtime ${CMAKE_BINARY_DIR}/xdg)
  file(MAKE_DIRECTORY ${runtime})
  file(CHMOD ${runtime} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tray/qt/testing/qt_test_main.cpp)
  target_compile_options(${name} PRIVATE ${TELLORA_WARNINGS} ${TELLORA_TEST_OPTIONS})
  target_compile_definitions(${name} PRIVATE TELLORA_TEST_RUNTIME_DIR="${runtime}")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} Qt6::Test GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(TELLORA_PCH)
    tellora_pch_holder(tellora_pch_qt_test qt_test.h EXECUTABLE "${TELLORA_TEST_OPTIONS}"
                       Qt6::Widgets GTest::gmock nlohmann_json::nlohmann_json tl::expected)
    tellora_reuse_pch(${name} tellora_pch_qt_test)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${runtime}")
endfunction()
