/*
 * Applies toolbar clicks to one range of text, fixed when the object is made. Colour, underline
 * and delete all end in store, which reads the container's annotations, changes the entry with the
 * same two ends and writes the whole list back to the session. A note leaves the annotations
 * alone: it goes through the session's notes text and then opens the notes.
 */
#include "exam/tools/annotation_toolbar_edits.h"

#include "exam/engine/session/exam_session.h"

#include <algorithm>

namespace quorlan::sitting {

AnnotationToolbarEdits::AnnotationToolbarEdits(ExamSession &session, AnnotationTarget target,
                                               std::optional<std::string> selectedText,
                                               std::function<void()> openNotes)
    : session_(session)
    , target_(target)
    , selectedText_(std::move(selectedText))
    , openNotes_(std::move(openNotes)) {}

// The handlers capture this, so the object must stay alive as long as the toolbar can call them.
AnnotationToolbarActions AnnotationToolbarEdits::actions() {
    return {.onColor = [this](HighlightColor value) { colour(value); },
            .onUnderline = [this](UnderlineStyle value) { underline(value); },
            .onDelete = [this] { remove(); },
            .onNote = [this] { note(); }};
}

void AnnotationToolbarEdits::colour(HighlightColor colour) {
    store(Annotation{.start = target_.start,
                     .end = target_.end,
                     .kind = AnnotationKind::highlight,
                     .color = colour,
                     .underline = std::nullopt});
}

void AnnotationToolbarEdits::underline(UnderlineStyle style) {
    store(Annotation{.start = target_.start,
                     .end = target_.end,
                     .kind = AnnotationKind::underline,
                     .color = std::nullopt,
                     .underline = style});
}

void AnnotationToolbarEdits::remove() {
    store(std::nullopt);
}

void AnnotationToolbarEdits::note() {
    if (selectedText_) {
        // Without a selected text there is nothing to quote, and the notes are only opened.
        const std::string notes = notesWithQuote(session_.notesText(), *selectedText_);
        if (notes != session_.notesText())
            session_.setNotes(notes);
    }
    if (openNotes_)
        openNotes_();
}

void AnnotationToolbarEdits::store(std::optional<Annotation> replacement) {
    auto all = session_.annotationsFor(target_.questionId);
    std::vector<Annotation> list = all[target_.container];
    // Both ends must match. For a target of 5 to 9, a stored 5 to 12 is left as it is and the new
    // entry joins it.
    const auto same = [this](const Annotation &annotation) {
        return annotation.start == target_.start && annotation.end == target_.end;
    };
    const auto found = std::find_if(list.begin(), list.end(), same);
    if (!replacement) {
        if (found == list.end())
            return; // nothing stored there: nothing to delete
        list.erase(found);
    } else if (found != list.end()) {
        *found = *replacement;
    } else {
        // A fresh selection joins the container in text order.
        const auto after = std::find_if(list.begin(), list.end(), [this](const Annotation &a) {
            // The strict comparison puts equal starts first: with starts 2, 5 and 8, a target at 5
            // goes in before 8.
            return a.start > target_.start;
        });
        list.insert(after, *replacement);
    }
    session_.setAnnotations(target_.questionId, target_.container, std::move(list));
}

} // namespace quorlan::sitting
