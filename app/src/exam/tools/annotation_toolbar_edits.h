#pragma once

#include "core/models/annotation.h"
#include "exam/runner/runner_annotation_flow.h"
#include "exam/tools/annotation_toolbar.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace quorlan {
class ExamSession;
}

namespace quorlan::sitting {

// The range of a container's text that the toolbar acts on: a fresh
// selection or an annotation already stored.
struct AnnotationTarget {
    std::int64_t questionId = 0;
    AnnotationContainer container = AnnotationContainer::passage;
    std::int64_t start = 0;
    std::int64_t end = 0;
};

// Turns the toolbar's clicks into changes of the session: a colour makes
// the range a highlight of that colour, a style makes it an underline of
// that style, Delete removes it, each as one setAnnotations of the whole
// container; Add note quotes the selected text into the notes and opens
// them. The session must outlive the actions it hands out.
class AnnotationToolbarEdits {
public:
    AnnotationToolbarEdits(ExamSession &session, AnnotationTarget target,
                           std::optional<std::string> selectedText,
                           std::function<void()> openNotes);

    AnnotationToolbarActions actions();

    void colour(HighlightColor colour);
    void underline(UnderlineStyle style);
    void remove();
    void note();

private:
    void store(std::optional<Annotation> replacement);

    ExamSession &session_;
    AnnotationTarget target_;
    std::optional<std::string> selectedText_;
    std::function<void()> openNotes_;
};

} // namespace quorlan::sitting
