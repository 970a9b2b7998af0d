# tw_subsystem_library(NAME <target> [LIBS ...])
# Builds every .cpp of the calling folder (not of its sub-folders) into one
# static library; the folder's parent is the include root, so headers are
# included as "core/Utils.h", "harness/Harness.h" and so on.
function(tw_subsystem_library)
  cmake_parse_arguments(ARG "" "NAME" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${ARG_NAME} STATIC ${sources})
    set(scope PUBLIC)
  else()
    # A subsystem whose code is not written yet still takes part in linking.
    add_library(${ARG_NAME} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${ARG_NAME} ${scope} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${ARG_NAME} ${scope} ${ARG_LIBS})
endfunction()

# tw_test_suite(NAME <target> FOLDER <dir> [GUI [TYPES]] LIBS ...)
# One GoogleTest program per subsystem from every .cpp of its test folder.
# Headless suites get the console entry point of tests/support; a GUI suite
# has its own main (which initialises the windowing toolkit) in its folder.
# A GUI suite that TYPES on the display it shares with the others runs its
# tests alone: a window another test shows meanwhile may take the keys.
function(tw_test_suite)
  cmake_parse_arguments(ARG "GUI;TYPES" "NAME;FOLDER" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_FOLDER}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${ARG_NAME} ${sources})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} tw_test_support GTest::gtest GTest::gmock)
  set(labels headless)
  if(ARG_GUI)
    set(labels gui)
  else()
    target_link_libraries(${ARG_NAME} PRIVATE tw_test_main)
  endif()
  gtest_discover_tests(${ARG_NAME}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${labels} RUN_SERIAL ${ARG_TYPES}
    DISCOVERY_TIMEOUT 60)
endfunction()
