/*
 * Carries selections and annotation clicks reported by the page to the toolbar, and toolbar
 * choices back through the apply callback. The request held by the tools is the shared state: a
 * page message fills it with the ids and the anchor, and the later actions read their target from
 * it. Each action therefore does its work on the annotation while a toolbar is still up, and does
 * not touch the page when there is none. Notes take a separate path, straight into the engine.
 */
#include "exam/runner/runner_annotation_flow.h"

#include "core/models/wire_enum.h"
#include "exam/engine/session/exam_session.h"
#include "exam/runner/runner_tools.h"

#include <algorithm>
#include <cctype>

namespace quorlan::sitting {

namespace {

std::string trimmed(const std::string &text) {
    // Taking an unsigned char matters, because isspace is undefined for negative values, which
    // bytes beyond ASCII can be.
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    auto first = std::find_if_not(text.begin(), text.end(), blank);
    auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    // For blank text the forward search stops at the end and the backward one at the start, so the
    // range would be reversed; this yields an empty string instead.
    return first < last ? std::string(first, last) : std::string();
}

// A wire name the page may leave out or spell in a way this build does not
// know: either way the style is absent.
template <WireEnumType E>
std::optional<E> optionalFromWire(const std::optional<std::string> &name) {
    if (!name)
        return std::nullopt;
    try {
        return fromWire<E>(*name);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

// Appends the selection as a quoted line of its own: notes of "a" and a selection of " b " become
// "a", a line break, then > "b" and a closing line break. A blank selection returns the notes
// unchanged.
std::string notesWithQuote(const std::string &notes, const std::string &selected) {
    const std::string text = trimmed(selected);
    if (text.empty())
        return notes;
    const std::string line = "> \"" + text + "\"\n";
    if (notes.empty())
        return line;
    if (notes.back() == '\n')
        return notes + line;
    return notes + "\n" + line;
}

RunnerAnnotationFlow::RunnerAnnotationFlow(ExamSession &engine, RunnerTools &tools, Apply apply)
    : engine_(engine)
    , tools_(tools)
    , apply_(std::move(apply)) {}

void RunnerAnnotationFlow::selectionMade(const island::SelectionMessage &message) {
    // The empty check must come before the current question is read. A message that arrives after
    // the student has moved on carries another question's id and is dropped.
    if (engine_.phase() != ExamPhase::running || engine_.questions().empty() ||
        message.qid() != engine_.currentQuestion().id)
        return;
    const auto container = optionalFromWire<AnnotationContainer>(message.container());
    if (!container)
        return;
    const HighlightColor colour = tools_.highlightColour();
    // The highlight is applied at once in the remembered colour, before a choice is made; the
    // toolbar then opens showing that colour and can change it.
    if (apply_)
        apply_("highlight", message.selectionId(), std::nullopt, colour, std::nullopt);
    const auto &rect = message.rect();
    // The anchor is the middle of the selection with both its edges, so a rect at x = 100 that is
    // 40 wide anchors at 120.
    tools_.showToolbar(ToolbarRequest{.questionId = message.qid(),
                                      .container = *container,
                                      .anchorX = rect.x() + rect.w() / 2,
                                      .anchorTop = rect.y(),
                                      .anchorBottom = rect.y() + rect.h(),
                                      .selectionId = message.selectionId(),
                                      .annotationId = std::nullopt,
                                      .colour = colour,
                                      .underline = std::nullopt,
                                      .selectedText = message.text()});
}

void RunnerAnnotationFlow::annotationClicked(const island::AnnotClickMessage &message) {
    if (engine_.phase() != ExamPhase::running)
        return;
    const auto container = optionalFromWire<AnnotationContainer>(message.container());
    if (!container)
        return;
    const auto &rect = message.rect();
    // The target is an existing annotation, so there is no selection id, and without selected text
    // a note opened from here adds no quote. A colour or underline the page leaves out or
    // misspells is simply shown as unset.
    tools_.showToolbar(
        ToolbarRequest{.questionId = message.qid(),
                       .container = *container,
                       .anchorX = rect.x() + rect.w() / 2,
                       .anchorTop = rect.y(),
                       .anchorBottom = rect.y() + rect.h(),
                       .selectionId = std::nullopt,
                       .annotationId = message.annotId(),
                       .colour = optionalFromWire<HighlightColor>(message.current().color()),
                       .underline = optionalFromWire<UnderlineStyle>(message.current().underline()),
                       .selectedText = std::nullopt});
}

void RunnerAnnotationFlow::apply(std::string_view op, std::optional<HighlightColor> colour,
                                 std::optional<UnderlineStyle> underline) const {
    // Dereferenced without a check, so callers must first make sure that a toolbar is up.
    const ToolbarRequest &request = *tools_.toolbar();
    if (apply_)
        apply_(op, request.selectionId, request.annotationId, colour, underline);
}

void RunnerAnnotationFlow::colour(HighlightColor colour) {
    // Stored even when no toolbar is up, because the next selection is highlighted in it.
    tools_.setHighlightColour(colour);
    if (!tools_.toolbar())
        return;
    apply("highlight", colour, std::nullopt);
    // The tools may have been disposed by a listener meanwhile.
    if (tools_.toolbar())
        tools_.showToolbar(tools_.toolbar()->withColour(colour));
}

void RunnerAnnotationFlow::underline(UnderlineStyle style) {
    if (!tools_.toolbar())
        return;
    apply("underline", std::nullopt, style);
    // Checked again because the callback may have closed the toolbar; showing the request anew
    // makes it reflect the chosen style.
    if (tools_.toolbar())
        tools_.showToolbar(tools_.toolbar()->withUnderline(style));
}

void RunnerAnnotationFlow::remove() {
    if (!tools_.toolbar())
        return;
    // Must precede the dismissal, since the ids of what to remove are read from the toolbar's
    // request.
    apply("remove", std::nullopt, std::nullopt);
    tools_.dismissToolbar();
}

void RunnerAnnotationFlow::note() {
    const auto &request = tools_.toolbar();
    const std::string text =
        request && request->selectedText ? trimmed(*request->selectedText) : std::string();
    // Blank or absent text skips the write, so the notes are not set needlessly; the notes open
    // either way.
    if (!text.empty())
        engine_.setNotes(notesWithQuote(engine_.notesText(), text));
    tools_.openNotes();
}

} // namespace quorlan::sitting
