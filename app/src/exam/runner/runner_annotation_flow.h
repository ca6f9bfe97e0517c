#pragma once

#include "core/models/annotation.h"
#include "island_messages.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorlan {
class ExamSession;
}

namespace quorlan::sitting {

class RunnerTools;

// The notes with a quoted line for `selected` added: `> "text"` and a line
// break, on a line of its own. Blank text leaves the notes as they are.
std::string notesWithQuote(const std::string &notes, const std::string &selected);

// Connects a selection in the content island to the annotation toolbar, the
// page and the notes. A fresh selection is highlighted at once in the last
// colour chosen and opens the toolbar; a click on an annotation opens it on
// that annotation's style. The toolbar's choices go back to the page, which
// reports the resulting annotations to the engine itself.
class RunnerAnnotationFlow {
public:
    // Posts the page's "annot.apply": op, selection, annotation, colour, style.
    using Apply = std::function<void(std::string_view op, std::optional<std::string> selectionId,
                                     std::optional<std::string> annotationId,
                                     std::optional<HighlightColor> colour,
                                     std::optional<UnderlineStyle> underline)>;

    // The engine and the tools must outlive the flow.
    RunnerAnnotationFlow(ExamSession &engine, RunnerTools &tools, Apply apply);

    // The page's reports. Ignored outside the running phase; a selection
    // also needs the module's questions and the current question.
    void selectionMade(const island::SelectionMessage &message);
    void annotationClicked(const island::AnnotClickMessage &message);

    // The toolbar's actions. Without an open toolbar only a colour does
    // something: it is remembered for the next selection.
    void colour(HighlightColor colour);
    void underline(UnderlineStyle style);
    void remove();
    // Quotes the selected text into the notes (when there is any) and opens
    // the notes; the toolbar stays.
    void note();

private:
    void apply(std::string_view op, std::optional<HighlightColor> colour,
               std::optional<UnderlineStyle> underline) const;

    ExamSession &engine_;
    RunnerTools &tools_;
    Apply apply_;
};

} // namespace quorlan::sitting
