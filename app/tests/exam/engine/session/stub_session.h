/*
 * Stands in for an exam engine, so that the logic in ExamSession can be tested with no store,
 * network or clock. Tests write the public fields and the overridden getters hand them back, or
 * give a fixed value where there is no field; the base class derives its titles, numbers and keys
 * from them. Writing a field sends no signal, so a test that needs one has to go through
 * setNotes(), saveDesmosState() or the helpers that drive the protected members.
 */
#pragma once

#include "exam/engine/session/exam_session.h"

#include <stdexcept>

namespace quorlan::test {

// A session whose state the test sets field by field; the operations are
// outside these tests and fail. Leaves the kind-specific operations to the
// contract's defaults.
class StubSession final : public ExamSession {
public:
    ExamKind kindValue = ExamKind::pastpaper;
    std::optional<TestInfo> info;
    std::vector<std::int64_t> ids;
    std::optional<std::int64_t> current;
    std::map<std::int64_t, std::int64_t> contentOrders; // module id -> loaded order
    std::vector<Question> questionList;
    std::int64_t index = 0;
    std::string notes;
    // Counts calls and not changes, so writing the same text twice gives 2.
    int notesWrites = 0;
    std::optional<Json> desmos;
    // Holds each saved state in call order, with nullopt for a call that passed none, while desmos
    // holds just the last.
    std::vector<std::optional<Json>> desmosSaves;

    ExamKind kind() const override { return kindValue; }
    const std::string &studentName() const override { return name_; }
    std::int64_t attemptId() const override { return 0; }
    const std::optional<AttemptLite> &serverAttempt() const override { return attempt_; }
    const std::optional<TestInfo> &testInfo() const override { return info; }
    // Getters that return a reference show the live field, so a caller that keeps one sees the
    // test's later writes.
    const std::vector<std::int64_t> &moduleIds() const override { return ids; }
    std::optional<std::int64_t> currentModuleId() const override { return current; }
    const std::vector<Question> &questions() const override { return questionList; }
    std::int64_t currentIndex() const override { return index; }
    std::optional<std::string> answerFor(std::int64_t) const override { return std::nullopt; }
    bool isFlagged(std::int64_t) const override { return false; }
    std::set<std::string> eliminatedFor(std::int64_t) const override { return {}; }
    std::map<AnnotationContainer, std::vector<Annotation>>
    annotationsFor(std::int64_t) const override {
        return {};
    }
    // The phase stays at loading and editing stays refused whatever the fields hold.
    ExamPhase phase() const override { return ExamPhase::loading; }
    std::optional<ExamDoneReason> doneReason() const override { return std::nullopt; }
    std::optional<ModuleTransition> transition() const override { return std::nullopt; }
    bool isOnline() const override { return true; }
    bool isPaused() const override { return false; }
    std::int64_t pendingCount() const override { return 0; }
    bool isReadOnly() const override { return true; }
    bool canEdit() const override { return false; }
    double zoom() const override { return 1.0; }
    double split() const override { return 0.5; }
    bool highlighterOn() const override { return false; }
    bool eliminatorOn() const override { return false; }
    const std::string &notesText() const override { return notes; }
    const std::optional<Json> &desmosState() const override { return desmos; }

    void setAnswer(std::int64_t, const std::string &) override { unused(); }
    void clearAnswer(std::int64_t) override { unused(); }
    void toggleFlag(std::int64_t) override { unused(); }
    void toggleElimination(std::int64_t, const std::string &) override { unused(); }
    void toggleEliminator() override { unused(); }
    void setAnnotations(std::int64_t, AnnotationContainer, std::vector<Annotation>) override {
        unused();
    }
    void setZoom(double) override { unused(); }
    void setSplit(double) override { unused(); }
    void toggleHighlighter() override { unused(); }
    // Keeps the notes and announces the change, as an engine does.
    void setNotes(const std::string &text) override {
        notes = text;
        ++notesWrites;
        // Sent last, so a slot that reads notesText() already finds the new text.
        emit changed();
    }
    // Keeps the calculator's state and announces the change, as an engine does.
    void saveDesmosState(std::optional<Json> state) override {
        // The copy has to come first, because the next line moves the state away.
        desmos = state;
        desmosSaves.push_back(std::move(state));
        emit changed();
    }
    void next() override { unused(); }
    void back() override { unused(); }
    void goTo(std::int64_t) override { unused(); }
    void openReview() override { unused(); }
    // With no co_await or co_return this is a plain function, so the exception leaves the call
    // itself and not the awaited task. It needs no return statement because unused() never
    // returns.
    QCoro::Task<ReportOutcome> reportQuestion(ReportCategory, std::string, std::int64_t) override {
        unused();
    }
    QCoro::Task<std::optional<MediaBlob>> mediaFor(std::string) override { unused(); }
    void dispose() override { closeFeeds(); }

    // What an engine does through the protected members.
    void notice(ExamNoticeKind kind) { emitNotice(kind); }
    void raise(EngineProblem problem) { problem_.set(std::move(problem)); }
    void setOffscreen(std::optional<OffscreenStatus> status) { offscreen_.set(status); }

protected:
    // An id without an entry gives nullopt, and moduleNumber() then falls back to the module's
    // position in ids. With {{80, 7}}, module 80 gives 7 and module 70 gives nullopt.
    std::optional<std::int64_t> contentOrderOf(std::int64_t moduleId) const override {
        const auto found = contentOrders.find(moduleId);
        if (found == contentOrders.end())
            return std::nullopt;
        return found->second;
    }

private:
    [[noreturn]] static void unused() { throw std::logic_error("not used by these tests"); }

    // Nothing writes these two. They exist because studentName() and serverAttempt() return
    // references, which need an object that outlives the call.
    std::string name_;
    std::optional<AttemptLite> attempt_;
};

} // namespace quorlan::test
