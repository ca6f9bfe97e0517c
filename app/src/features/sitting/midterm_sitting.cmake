# The midterm sitting: the route's page around the midterm flow.
target_sources(quorlan_feature_sitting PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/midterm_sitting_frame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midterm_sitting_frame.h
    ${CMAKE_CURRENT_LIST_DIR}/midterm_sitting_screen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midterm_sitting_screen.h)
target_link_libraries(quorlan_feature_sitting PUBLIC quorlan_feature_midterm)
