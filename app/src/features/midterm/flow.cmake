# The midterm flow: the controller that picks the page of a proctored
# midterm, its status pages and overlays, and the host that shows them.
target_sources(quorlan_feature_midterm PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/midterm_flow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midterm_flow.h
    ${CMAKE_CURRENT_LIST_DIR}/midterm_flow_controller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midterm_flow_controller.h
    ${CMAKE_CURRENT_LIST_DIR}/midterm_flow_running.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midterm_flow_running.h
    ${CMAKE_CURRENT_LIST_DIR}/midterm_flow_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midterm_flow_view.h
    ${CMAKE_CURRENT_LIST_DIR}/midterm_overlay_notice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midterm_overlay_notice.h
    ${CMAKE_CURRENT_LIST_DIR}/midterm_overlay_warning.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midterm_overlay_warning.h
    ${CMAKE_CURRENT_LIST_DIR}/midterm_status_bars.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midterm_status_bars.h
    ${CMAKE_CURRENT_LIST_DIR}/midterm_status_card.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midterm_status_card.h
    ${CMAKE_CURRENT_LIST_DIR}/midterm_status_done.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midterm_status_done.h
    ${CMAKE_CURRENT_LIST_DIR}/midterm_status_error.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midterm_status_error.h
    ${CMAKE_CURRENT_LIST_DIR}/midterm_status_glyph.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midterm_status_glyph.h
    ${CMAKE_CURRENT_LIST_DIR}/midterm_status_moved.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midterm_status_moved.h
    ${CMAKE_CURRENT_LIST_DIR}/midterm_status_style.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midterm_status_style.h
    ${CMAKE_CURRENT_LIST_DIR}/midterm_status_terminated.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midterm_status_terminated.h
    ${CMAKE_CURRENT_LIST_DIR}/midterm_status_update.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midterm_status_update.h
    ${CMAKE_CURRENT_LIST_DIR}/midterm_status_waiting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/midterm_status_waiting.h)
