# Level 6 (shell features). quorlan_midterm_flow: the midterm flow's
# controller, its status pages and overlays, and the host that shows the
# page of the current view. Links the exam engine and the shell's features.
add_library(quorlan_midterm_flow STATIC)
target_sources(quorlan_midterm_flow PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/midterm_flow_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midterm_flow_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/midterm_flow_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midterm_flow_view.h)
target_include_directories(quorlan_midterm_flow PUBLIC ${PROJECT_SOURCE_DIR}/app/src)
target_link_libraries(quorlan_midterm_flow PUBLIC quorlan_features quorlan_exam_engine
                      Qt6::Widgets Qt6::Gui Qt6::Core)
quorlan_strict_warnings(quorlan_midterm_flow)
