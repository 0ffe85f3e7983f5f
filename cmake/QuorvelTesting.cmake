# quorvel_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [QT] [POSIX_CASES Suite.Case ...])
# One GoogleTest executable registered with CTest. QT tests run offscreen.
# POSIX_CASES (GoogleTest filter patterns) are left out of the Windows run:
# cases of POSIX features or of POSIX texts, each named with its reason.
# Natively each case is a test of its own; in the Windows cross build the
# executable is one test, so that Wine starts once for all its cases.
function(quorvel_add_test)
  cmake_parse_arguments(ARG "QT" "NAME" "SOURCES;LIBS;POSIX_CASES" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock quorvel_warnings)
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(ARG_QT)
    target_sources(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/qt_test_main.cpp)
    target_link_libraries(${ARG_NAME} PRIVATE Qt6::Test Qt6::Widgets)
    set_target_properties(${ARG_NAME} PROPERTIES AUTOMOC ON)
  else()
    target_link_libraries(${ARG_NAME} PRIVATE GTest::gtest_main)
  endif()
  if(QUORVEL_WINDOWS_CROSS)
    set(filter "")
    if(ARG_POSIX_CASES)
      string(JOIN ":" excluded ${ARG_POSIX_CASES})
      set(filter "--gtest_filter=-${excluded}")
    endif()
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME} ${filter})
    set_tests_properties(${ARG_NAME} PROPERTIES ENVIRONMENT "QUORVEL_TESTDATA=${PROJECT_SOURCE_DIR}/tests/data")
    quorvel_wine_test(${ARG_NAME})
    return()
  endif()
  gtest_discover_tests(${ARG_NAME}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      ENVIRONMENT_MODIFICATION "QUORVEL_TESTDATA=set:${PROJECT_SOURCE_DIR}/tests/data")
endfunction()

# quorvel_wine_test(test...): in the Windows cross build, the tests wait for
# the Wine prefix, made once by the test wine_prefix before them. Elsewhere
# nothing.
function(quorvel_wine_test)
  if(QUORVEL_WINDOWS_CROSS)
    set_tests_properties(${ARGN} PROPERTIES FIXTURES_REQUIRED wine_prefix)
  endif()
endfunction()
if(QUORVEL_WINDOWS_CROSS)
  add_test(NAME wine_prefix COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init)
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix)
endif()
include(GoogleTest)
