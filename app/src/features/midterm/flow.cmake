# The midterm flow: the controller that picks the page of a proctored
# midterm, its status pages and overlays, and the host that shows them.
target_sources(quorlan_feature_midterm PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/midterm_flow_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midterm_flow_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/midterm_flow_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midterm_flow_view.h)
