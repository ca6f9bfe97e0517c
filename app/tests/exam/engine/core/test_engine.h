#pragma once

#include "exam/engine/core/exam_engine.h"

#include <stdexcept>

namespace quorlan::test {

// The smallest kind: it counts the syncs and review openings the shared
// engine asks for, lets the test place it on a module, and leaves the tools
// and the backend outside.
class TestEngine final : public ExamEngine {
public:
    using ExamEngine::acknowledgedSeq;
    using ExamEngine::acknowledgeSeq;
    using ExamEngine::adoptServerTiming;
    using ExamEngine::appendJournalWith;
    using ExamEngine::applyServerAttempt;
    using ExamEngine::beginModule;
    using ExamEngine::ChangeBatch;
    using ExamEngine::checkpoint;
    using ExamEngine::closeModule;
    using ExamEngine::continueJournalAfter;
    using ExamEngine::ExamEngine;
    using ExamEngine::finish;
    using ExamEngine::forceAnchorFor;
    using ExamEngine::forceNextAnchor;
    using ExamEngine::freezeClock;
    using ExamEngine::loadModuleState;
    using ExamEngine::moduleContent;
    using ExamEngine::onTick;
    using ExamEngine::putModuleContent;
    using ExamEngine::raiseProblem;
    using ExamEngine::resumeClock;
    using ExamEngine::setOnline;
    using ExamEngine::setPaused;
    using ExamEngine::setPendingCount;
    using ExamEngine::showPhase;
    using ExamEngine::startTicker;
    using ExamEngine::stopTimers;
    using ExamEngine::toTransition;

    // Long enough that no test of answers or navigation runs out of time.
    static constexpr std::chrono::microseconds kModuleTime = std::chrono::minutes{32};

    int syncs = 0;
    int reviewsOpened = 0;
    int timeUps = 0;
    int wakeSyncs = 0;

    // Running on the module with the questions, as a kind leaves it after
    // starting the module.
    void runModule(std::int64_t attemptId, std::int64_t moduleId, std::vector<Question> questions) {
        adoptAttempt(attemptId, {moduleId}, std::nullopt);
        ModuleContent content;
        content.id = moduleId;
        content.order = 1;
        content.questionCount = static_cast<std::int64_t>(questions.size());
        content.questions = std::move(questions);
        putModuleContent(std::move(content));
        beginModule(moduleId, ExamPhase::running, kModuleTime);
    }
    void setPhase(ExamPhase phase) { showPhase(phase); }
    void closeCurrentModule() { closeModule(*currentModuleId()); }
    void setOffscreen(std::optional<OffscreenStatus> status) { offscreen_.set(status); }

    double zoom() const override { return 1.0; }
    double split() const override { return 0.5; }
    bool highlighterOn() const override { return false; }
    const std::string &notesText() const override { return studentName(); }
    const std::optional<Json> &desmosState() const override { return desmos_; }
    void setZoom(double) override { unused(); }
    void setSplit(double) override { unused(); }
    void toggleHighlighter() override { unused(); }
    void setNotes(const std::string &) override { unused(); }
    void saveDesmosState(std::optional<Json>) override { unused(); }
    QCoro::Task<ReportOutcome> reportQuestion(ReportCategory, std::string, std::int64_t) override {
        unused();
    }
    QCoro::Task<std::optional<MediaBlob>> mediaFor(std::string) override { unused(); }

protected:
    void scheduleSync() override { ++syncs; }
    void onReviewOpened() override { ++reviewsOpened; }
    void onTimeUp() override { ++timeUps; }
    void syncAfterWake() override { ++wakeSyncs; }

private:
    [[noreturn]] static void unused() { throw std::logic_error("outside these tests"); }

    std::optional<Json> desmos_{};
};

} // namespace quorlan::test
