quorlan_add_test(midterm_sitting_test
    SOURCES
        midterm_sitting_screen_test.cpp
    LIBS quorlan_feature_sitting quorlan_test_support quorlan_test_app_look quorlan_test_main
         Qt6::Test)
target_include_directories(midterm_sitting_test PRIVATE
    ${PROJECT_SOURCE_DIR}/app/tests/features/midterm
    ${PROJECT_SOURCE_DIR}/app/tests/features/update
    ${PROJECT_SOURCE_DIR}/app/tests/exam/engine/lockdown
    ${PROJECT_SOURCE_DIR}/app/tests/exam/engine/store
    ${PROJECT_SOURCE_DIR}/app/tests/core/store)
