#pragma once

#include "exam/engine/core/exam_engine.h"
#include "exam/engine/media/memory_media_store.h"

#include <functional>

namespace quorlan::test {

// The smallest kind: it counts the syncs and review openings the shared
// engine asks for, records the outcomes and failures handed to the kind,
// keeps its images in memory and lets the test place it on a module.
class TestEngine final : public ExamEngine {
public:
    using ExamEngine::acknowledgedSeq;
    using ExamEngine::acknowledgeSeq;
    using ExamEngine::adoptAttempt;
    using ExamEngine::adoptServerTiming;
    using ExamEngine::appendJournalWith;
    using ExamEngine::applyServerAttempt;
    using ExamEngine::attachSender;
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
    using ExamEngine::kickAndRefresh;
    using ExamEngine::loadModuleState;
    using ExamEngine::markOnline;
    using ExamEngine::moduleContent;
    using ExamEngine::onTick;
    using ExamEngine::putModuleContent;
    using ExamEngine::queuedSeqOf;
    using ExamEngine::queueSync;
    using ExamEngine::raiseProblem;
    using ExamEngine::reconcile;
    using ExamEngine::restoreAnnotations;
    using ExamEngine::restoreTools;
    using ExamEngine::resumeClock;
    using ExamEngine::sender;
    using ExamEngine::setOnline;
    using ExamEngine::setPaused;
    using ExamEngine::setPendingCount;
    using ExamEngine::showPhase;
    using ExamEngine::startTicker;
    using ExamEngine::stopTimers;
    using ExamEngine::submitItem;
    using ExamEngine::toTransition;

    // Long enough that no test of answers or navigation runs out of time.
    static constexpr std::chrono::microseconds kModuleTime = std::chrono::minutes{32};

    int syncs = 0;
    int reviewsOpened = 0;
    int timeUps = 0;
    int wakeSyncs = 0;
    int cameOnline = 0;
    std::vector<OutboxKind> outcomes;
    std::vector<OutboxFailure> failures;
    MemoryMediaStore media;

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

protected:
    void scheduleSync() override { ++syncs; }
    void onReviewOpened() override { ++reviewsOpened; }
    void onTimeUp() override { ++timeUps; }
    void syncAfterWake() override { ++wakeSyncs; }
    MediaStore &mediaStore() override { return media; }
    void onOutcome(const OutboxItem &item, const OutboxReply &, std::chrono::microseconds,
                   std::chrono::microseconds) override {
        outcomes.push_back(item.kind);
    }
    void onSendFailed(const OutboxItem &, const ApiException &, OutboxFailure failure,
                      std::chrono::microseconds, std::chrono::microseconds) override {
        failures.push_back(failure);
    }
    void onCameOnline() override { ++cameOnline; }
};

} // namespace quorlan::test
