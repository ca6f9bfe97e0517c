# Sources of quorlan_feature_labels, shared with the stand-alone fuzz build.
set(QUORLAN_FEATURE_LABELS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/home/midterm_card_kind.h
    ${CMAKE_CURRENT_LIST_DIR}/library/paper_subject.cpp
    ${CMAKE_CURRENT_LIST_DIR}/library/paper_subject.h
)
