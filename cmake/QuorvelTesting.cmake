# quorvel_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [QT])
# One GoogleTest executable registered with CTest. QT tests run offscreen.
function(quorvel_add_test)
  cmake_parse_arguments(ARG "QT" "NAME" "SOURCES;LIBS" ${ARGN})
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
  gtest_discover_tests(${ARG_NAME}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      ENVIRONMENT_MODIFICATION "QUORVEL_TESTDATA=set:${PROJECT_SOURCE_DIR}/tests/data")
endfunction()
include(GoogleTest)
