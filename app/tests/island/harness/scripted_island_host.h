/*
 * Plays the page's side of an island in memory, so tests can drive the application without a
 * browser. Opening it sets the loading state, waits 20 ms on the given scheduler, sets the ready
 * state and may then announce a ready page. A posted message is recorded first and then, if it
 * loads a module or shows a question, answered as the public switches say at that moment. The
 * answers take the same way as a test's own messages, through say().
 */
#pragma once

#include "core/async/delay.h"
#include "core/clock/timer_scheduler.h"
#include "island/island_host.h"
#include "island_messages.h"

#include <QLabel>
#include <chrono>
#include <memory>
#include <vector>

namespace quorlan::island::test {

// A content island whose page the test scripts: whether it says "ready",
// whether and how fast it answers "module.load" and "question.show", and any
// message it should send as the page would.
class ScriptedIslandHost final : public IslandHost {
public:
    explicit ScriptedIslandHost(TimerScheduler &timers)
        : IslandHost(IslandKind::content)
        , timers_(timers) {}

    bool saysReady = true;
    bool answersLoad = true;
    bool answersShow = true;
    std::chrono::microseconds showDelay{0};
    double islandShowMs = 3.25;
    std::vector<std::int64_t> failedQuestions;
    std::vector<std::shared_ptr<const IslandMessage>> posted;

    // Sends a message as the page would.
    void say(const IslandMessage &message) {
        // Encoding the message and reading it back puts it through the parsing that real page text
        // gets, so one that a page may not send arrives as a dropped event.
        emitEvent(IslandEvent::fromRaw(kind(), message.encode()));
    }
    void crash(std::string reason) { emitEvent(IslandEvent::crashedEvent(std::move(reason))); }

    // The last message of type M that the harness posted, or null.
    template <class M> const M *last() const {
        // Searches from the newest message backwards. The returned pointer is borrowed from posted
        // and stays valid only while posted holds that message.
        for (auto it = posted.rbegin(); it != posted.rend(); ++it) {
            if (const auto *message = dynamic_cast<const M *>(it->get()))
                return message;
        }
        return nullptr;
    }
    template <class M> std::vector<const M *> all() const {
        std::vector<const M *> found;
        for (const auto &message : posted) {
            if (const auto *typed = dynamic_cast<const M *>(message.get()))
                found.push_back(typed);
        }
        return found;
    }

    QWidget *buildView(QWidget *parent) override {
        return new QLabel(QStringLiteral("Scripted island"), parent);
    }
    QCoro::Task<> open() override {
        setState(IslandHostState::loading);
        co_await delay(timers_, std::chrono::milliseconds(20));
        setState(IslandHostState::ready);
        if (saysReady)
            say(ReadyMessage("test-build", 1));
    }
    void post(std::shared_ptr<const IslandMessage> message) override {
        // Recorded before any answer goes out, so code that reacts to the answer already finds the
        // message here.
        posted.push_back(message);
        if (const auto *load = dynamic_cast<const ModuleLoadMessage *>(message.get())) {
            if (answersLoad)
                say(ModuleLoadedMessage(load->moduleId(), 7.5, failedQuestions));
        } else if (const auto *show = dynamic_cast<const QuestionShowMessage *>(message.get())) {
            if (!answersShow)
                return;
            const std::int64_t qid = show->qid();
            // Without a delay the answer is sent inside this call, before post returns.
            if (showDelay.count() == 0) {
                say(QuestionShownMessage(qid, islandShowMs));
                return;
            }
            // The qid is copied now, but islandShowMs is read when the timer fires, so a change
            // made in between shows in the answer.
            replies_.push_back(timers_.schedule(
                showDelay, [this, qid] { say(QuestionShownMessage(qid, islandShowMs)); }));
        }
    }
    QCoro::Task<> setVisible(bool) override { co_return; }
    QCoro::Task<> focus() override { co_return; }
    QCoro::Task<> releaseFocus() override { co_return; }
    QCoro::Task<std::optional<QByteArray>> capturePreview() override { co_return preview; }
    QCoro::Task<> dispose() override {
        setState(IslandHostState::disposed);
        closeEvents();
        co_return;
    }

    std::optional<QByteArray> preview;

private:
    TimerScheduler &timers_;
    std::vector<TimerHandle> replies_;
};

} // namespace quorlan::island::test
