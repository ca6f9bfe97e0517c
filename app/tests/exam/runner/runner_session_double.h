/*
 * Lets a test stand in for a running exam with no engine behind the screens. A test writes the
 * public fields, which the matching getters hand back, and calls the publishing helpers to drive
 * the feeds inherited from ExamSession. Writing a field sends no signal; of the members defined
 * here, only the zoom, highlighter and notes operations emit changed(). Operations outside that
 * scope throw, so a screen that calls one fails its test at that call. Starting and leaving go to
 * the base session unless the test supplies a function for them.
 */
#pragma once

#include "exam/engine/session/exam_session.h"

#include <functional>
#include <stdexcept>

namespace quorlan::test {

// A session for the runner's screens: the state they read is set field by
// field, the view operations they call are recorded, and the engine's
// notices, remaining time and problem are published on demand.
class RunnerSessionDouble final : public ExamSession {
public:
    ExamKind kindValue = ExamKind::pastpaper;
    ExamPhase phaseValue = ExamPhase::welcome;
    std::optional<TestInfo> info;
    // The module number is the position in this list, not the id: current is 11, the first entry,
    // so by default the session is in module 1.
    std::vector<std::int64_t> ids = {11, 12};
    std::optional<std::int64_t> current = 11;
    std::vector<Question> questionList;
    // Left empty, it makes the transition screen work out the next module from ids and current.
    std::optional<ModuleTransition> transitionValue;
    bool online = true;
    bool paused = false;
    bool highlighter = false;
    double zoomValue = 1.0;
    // Counts calls, not changes, so it also rises when setZoom ignores the value.
    int zoomCalls = 0;
    int highlighterCalls = 0;
    std::string notes;
    int starts = 0;
    // Start as the test scripts it; the default when none is given.
    std::function<QCoro::Task<>()> onStart;

    ExamKind kind() const override { return kindValue; }
    const std::string &studentName() const override { return name_; }
    std::int64_t attemptId() const override { return 5; }
    const std::optional<AttemptLite> &serverAttempt() const override { return attempt_; }
    const std::optional<TestInfo> &testInfo() const override { return info; }
    const std::vector<std::int64_t> &moduleIds() const override { return ids; }
    std::optional<std::int64_t> currentModuleId() const override { return current; }
    const std::vector<Question> &questions() const override { return questionList; }
    std::int64_t currentIndex() const override { return 0; }
    std::optional<std::string> answerFor(std::int64_t) const override { return std::nullopt; }
    bool isFlagged(std::int64_t) const override { return false; }
    std::set<std::string> eliminatedFor(std::int64_t) const override { return {}; }
    std::map<AnnotationContainer, std::vector<Annotation>>
    annotationsFor(std::int64_t) const override {
        return {};
    }
    ExamPhase phase() const override { return phaseValue; }
    std::optional<ExamDoneReason> doneReason() const override { return std::nullopt; }
    std::optional<ModuleTransition> transition() const override { return transitionValue; }
    bool isOnline() const override { return online; }
    bool isPaused() const override { return paused; }
    std::int64_t pendingCount() const override { return 0; }
    bool isReadOnly() const override { return false; }
    bool canEdit() const override { return true; }
    double zoom() const override { return zoomValue; }
    double split() const override { return 0.5; }
    bool highlighterOn() const override { return highlighter; }
    bool eliminatorOn() const override { return false; }
    const std::string &notesText() const override { return notes; }
    const std::optional<Json> &desmosState() const override { return desmos_; }

    void setAnswer(std::int64_t, const std::string &) override { unused(); }
    void clearAnswer(std::int64_t) override { unused(); }
    void toggleFlag(std::int64_t) override { unused(); }
    void toggleElimination(std::int64_t, const std::string &) override { unused(); }
    void toggleEliminator() override { unused(); }
    void setAnnotations(std::int64_t, AnnotationContainer, std::vector<Annotation>) override {
        unused();
    }
    // The engine's rule: clamped, one decimal, unchanged values ignored.
    void setZoom(double zoom) override {
        ++zoomCalls;
        // From 1.25 the steps are 12.5, 13 and 1.3; 2.0 is clamped to 1.6; 1.04 comes out as 1.0,
        // which at the default zoom ends below without a signal.
        const double rounded = std::round(std::clamp(zoom, 0.8, 1.6) * 10) / 10;
        if (rounded == zoomValue)
            return;
        zoomValue = rounded;
        emit changed();
    }
    void setSplit(double) override { unused(); }
    void toggleHighlighter() override {
        ++highlighterCalls;
        highlighter = !highlighter;
        emit changed();
    }
    void setNotes(const std::string &text) override {
        notes = text;
        // Emitted even when the text is the same as before, unlike setZoom.
        emit changed();
    }
    void saveDesmosState(std::optional<Json>) override { unused(); }
    void next() override { unused(); }
    void back() override { unused(); }
    void goTo(std::int64_t) override { unused(); }
    void openReview() override { unused(); }
    // Not a coroutine, as its body has no co_await or co_return: the exception leaves the call
    // itself rather than waiting for the task to be awaited.
    QCoro::Task<ReportOutcome> reportQuestion(ReportCategory, std::string, std::int64_t) override {
        unused();
    }
    QCoro::Task<std::optional<MediaBlob>> mediaFor(std::string) override { unused(); }
    void dispose() override { closeFeeds(); }
    QCoro::Task<> start() override {
        // Counted before either branch, so a start that the test makes fail is counted too.
        ++starts;
        if (onStart)
            return onStart();
        return ExamSession::start();
    }
    // Save and exit as the test scripts it; the default when none is given.
    std::function<QCoro::Task<SaveAndExitResult>()> onSaveAndExit;
    QCoro::Task<SaveAndExitResult> saveAndExit() override {
        if (onSaveAndExit)
            return onSaveAndExit();
        return ExamSession::saveAndExit();
    }

    // What an engine does through the protected members.
    void notice(ExamNoticeKind kind) { emitNotice(kind); }
    void setRemaining(std::chrono::seconds remaining) { remainingTime_.set(remaining); }
    void raise(std::optional<EngineProblem> problem) { problem_.set(std::move(problem)); }
    // A module of `count` questions.
    void giveQuestions(int count) {
        // Clearing first makes a second call replace the module. A count of 3 gives ids 100 to 102
        // with orders 1 to 3, and 0 leaves the list empty, which the runner reads as content not
        // yet arrived.
        questionList.clear();
        for (int index = 0; index < count; ++index)
            questionList.push_back(Question{.id = 100 + index, .order = index + 1});
    }

protected:
    std::optional<std::int64_t> contentOrderOf(std::int64_t) const override { return std::nullopt; }

private:
    // Being noreturn is what lets the overrides with a result call this and have no return
    // statement.
    [[noreturn]] static void unused() { throw std::logic_error("not used by these tests"); }

    // These three are members because their getters return references, which need an object that
    // lives as long as the session.
    std::string name_ = "Ada Student";
    std::optional<AttemptLite> attempt_;
    std::optional<Json> desmos_;
};

} // namespace quorlan::test
