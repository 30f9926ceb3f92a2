# Helpers that give every component the same shape: one library per folder,
# one test binary per component, every program in build/bin.
include_guard(GLOBAL)

set(TELLORA_WARNINGS -Wall -Wextra -Wpedantic -Werror)
# GCC 12 at -O3 warns falsely about overlapping copies inside std::string's operator+
# (GCC bug 105329), which would stop release builds.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
  list(APPEND TELLORA_WARNINGS -Wno-restrict)
endif()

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

# tellora_test(NAME SOURCES a_test.cpp ... [DEPS lib ...] [RESOURCE_LOCK name] [PRIVATE_NETWORK])
# One GoogleTest binary, registered with CTest test by test. Tests that hold the same
# RESOURCE_LOCK (a fixed port, say) never run at the same time. PRIVATE_NETWORK runs each test
# through tellora-private-net: tests that start plugins get a network of their own (as root),
# where no other plugin holds the trays' fixed port.
function(tellora_test name)
  cmake_parse_arguments(ARG "PRIVATE_NETWORK" "RESOURCE_LOCK" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TELLORA_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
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
  target_compile_options(${name} PRIVATE ${TELLORA_WARNINGS})
  target_compile_definitions(${name} PRIVATE TELLORA_TEST_RUNTIME_DIR="${runtime}")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} Qt6::Test GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${runtime}")
endfunction()
