quorlan_add_test(midterm_flow_test
    SOURCES
        midterm_flow_controller_test.cpp
        midterm_flow_fixture.h
        midterm_flow_host_test.cpp
        midterm_status_test.cpp
    LIBS quorlan_feature_midterm quorlan_test_support quorlan_test_app_look quorlan_test_main
         Qt6::Test)
target_include_directories(midterm_flow_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR}/app/tests/exam/engine/lockdown
    ${PROJECT_SOURCE_DIR}/app/tests/exam/engine/store
    ${PROJECT_SOURCE_DIR}/app/tests/core/store)
