/*
 * Plays both the host and its page in memory. open() moves through loading to ready after one
 * scheduler turn; post() sorts messages into accepted and refused, and answer() builds the page's
 * reply at once. Replies are encoded to text and read back through IslandEvent::fromRaw, the same
 * path receive() uses for text handed in. The label follows the last module or question and drives
 * the text of the views, and disposal ends events and label for good.
 */
#include "island/fake_island_host.h"

#include "core/async/delay.h"
#include "island/island_placeholder.h"
#include "island_messages.h"

#include <chrono>
#include <utility>

namespace quorlan::island {

namespace {
// The protocol version a page reports in "ready".
constexpr std::int64_t kReadyProtocol = 1;
// The calculator library version the fake calculator page reports.
constexpr const char *kFakeCalculatorVersion = "1.11";
// What a fake page reports as its load time.
constexpr double kFakeLoadMs = 1.0;
// A zero delay: the scheduler's next turn.
constexpr std::chrono::microseconds kNextTurn{0};
} // namespace

FakeIslandHost::FakeIslandHost(IslandKind kind, TimerScheduler &turns, QObject *parent)
    : IslandHost(kind, parent)
    , turns_(turns) {}

QString FakeIslandHost::viewText() const {
    QString text = kind() == IslandKind::content ? QStringLiteral("Content island")
                                                 : QStringLiteral("Desmos island");
    if (!label_.value().isEmpty())
        text += QStringLiteral(" — ") + label_.value();
    return text;
}

// The view is the context object of the connection, so the handler is gone once that view is
// destroyed. Several views can follow the same label.
QWidget *FakeIslandHost::buildView(QWidget *parent) {
    auto *view = new IslandPlaceholder(IslandPlaceholderStyle::fakeIsland(), viewText(), parent);
    view->setObjectName(QStringLiteral("island.fake"));
    connect(&label_, &ValueNotifierBase::changed, view,
            [this, view] { view->setText(viewText()); });
    return view;
}

QCoro::Task<> FakeIslandHost::open() {
    // Inside a coroutine the error is stored in the task, so the caller meets it when awaiting and
    // not at the call.
    if (state() == IslandHostState::disposed)
        throw IslandHostStateError("FakeIslandHost is disposed");
    ++openCount_;
    setState(IslandHostState::loading);
    // The host may be destroyed during the wait. The token is tested before state(), because
    // state() would read the host itself.
    const auto alive = guard_.token();
    co_await delay(turns_, kNextTurn);
    // Disposed while the turn was pending: the fake stays disposed and says
    // nothing more.
    if (!alive || state() == IslandHostState::disposed)
        co_return;
    setState(IslandHostState::ready);
    const ReadyMessage ready(buildLabel_, kReadyProtocol);
    reply(ready);
}

void FakeIslandHost::post(std::shared_ptr<const IslandMessage> message) {
    // The message must not be null, as it is dereferenced before any test.
    if (!accepts(*message) || state() == IslandHostState::disposed) {
        refused_.push_back(std::move(message));
        return;
    }
    // Written exactly as a real host would post it, so that a message no
    // page could receive fails here too.
    const auto text = message->encode();
    static_cast<void>(text);
    // Copied and not moved, since answer() still needs the message. It is recorded before the
    // reply goes out, so a listener that posts again from inside the reply lands after it in
    // posted_.
    posted_.push_back(message);
    answer(*message);
}

// Updates its own state before it replies, because listeners run inside reply() and may read the
// label. An accepted message of another type gets no answer.
void FakeIslandHost::answer(const IslandMessage &message) {
    if (const auto *load = dynamic_cast<const ModuleLoadMessage *>(&message)) {
        label_.set(QStringLiteral("module %1 · %2 questions")
                       .arg(load->moduleId())
                       .arg(load->questions().size()));
        const ModuleLoadedMessage loaded(load->moduleId(), kFakeLoadMs, {});
        reply(loaded);
    } else if (const auto *show = dynamic_cast<const QuestionShowMessage *>(&message)) {
        // The index counts from 0 and the text from 1: index 4 of 27 reads "Question 5 of 27".
        label_.set(QStringLiteral("Question %1 of %2 (#%3)")
                       .arg(show->index() + 1)
                       .arg(show->total())
                       .arg(show->qid()));
        const QuestionShownMessage shown(show->qid(), kFakeLoadMs);
        reply(shown);
    } else if (const auto *get = dynamic_cast<const SelectionGetMessage *>(&message)) {
        const SelectionCurrentMessage current(get->req(), lastShownQuestion(), std::nullopt,
                                              std::nullopt);
        reply(current);
    } else if (const auto *init = dynamic_cast<const DesmosInitMessage *>(&message)) {
        desmosState_ = init->state();
        const DesmosReadyMessage ready(kFakeCalculatorVersion);
        reply(ready);
    } else if (const auto *getState = dynamic_cast<const DesmosGetStateMessage *>(&message)) {
        // Without a stored state the reply carries an empty JSON object.
        const DesmosStateMessage state(getState->req(), desmosState_.value_or(Json::object()));
        reply(state);
    }
}

void FakeIslandHost::receive(std::string_view text) {
    if (state() == IslandHostState::disposed)
        return;
    emitEvent(IslandEvent::fromRaw(kind(), text));
}

// Makes no disposed test of its own: post() and open() have each made one before they get here.
void FakeIslandHost::reply(const IslandMessage &message) {
    emitEvent(IslandEvent::fromRaw(kind(), message.encode()));
}

// Searches from the newest accepted message back: after shows of 7 and then 9 it gives 9. With no
// show so far it gives 0.
std::int64_t FakeIslandHost::lastShownQuestion() const {
    for (auto it = posted_.rbegin(); it != posted_.rend(); ++it) {
        if (const auto *show = dynamic_cast<const QuestionShowMessage *>(it->get()))
            return show->qid();
    }
    return 0;
}

QCoro::Task<> FakeIslandHost::setVisible(bool) {
    co_return;
}

QCoro::Task<> FakeIslandHost::focus() {
    co_return;
}

QCoro::Task<> FakeIslandHost::releaseFocus() {
    co_return;
}

QCoro::Task<std::optional<QByteArray>> FakeIslandHost::capturePreview() {
    co_return preview_;
}

// The state changes first, so post(), receive() and a pending open() already see a disposed host
// while the rest is closed. A second call does nothing.
QCoro::Task<> FakeIslandHost::dispose() {
    if (state() == IslandHostState::disposed)
        co_return;
    setState(IslandHostState::disposed);
    closeEvents();
    label_.dispose();
}

} // namespace quorlan::island
