/*
 * Runs the calculator page behind an island host and turns its messages into a status, saved state
 * and callbacks. open() makes the host and starts a load timer; the page then reports that it is
 * ready for messages, gets its mode and saved state, and reports the calculator ready. Host events
 * go through a queue, so onEvent only stores them and drainEvents does the work on a later turn.
 * dispose() sets a flag that the operations and the queue test before they act.
 */
#include "exam/tools/desmos_controller.h"

#include "core/async/detached.h"
#include "core/async/failure.h"
#include "core/clock/timer_scheduler.h"
#include "exam/engine/session/exam_session.h"
#include "island_messages.h"

#include <exception>
#include <utility>

namespace quorlan::sitting {

namespace {

using island::IslandEvent;
using island::IslandHost;
using island::IslandMessage;

// The page's name for the calculator a tab shows.
std::string modeOf(CalculatorTab tab) {
    return tab == CalculatorTab::scientific ? "scientific" : "graphing";
}

// The disposal outlives the controller when the host's takes a while; the
// host lives as long as its own disposal runs.
QCoro::Task<> disposeHost(std::shared_ptr<IslandHost> host) {
    auto disposing = host->dispose();
    co_await std::move(disposing);
}

} // namespace

DesmosController::DesmosController(Deps deps, QObject *parent)
    : QObject(parent)
    , deps_(std::move(deps)) {}

DesmosController::~DesmosController() {
    dispose();
}

QCoro::Task<> DesmosController::open(CalculatorTab tab) {
    if (disposed_)
        co_return;
    // The host is kept after a failure, so another open() then only switches the mode and does not
    // start a new load.
    if (host_) {
        setMode(tab);
        co_return;
    }
    mode_ = modeOf(tab);
    host_ = deps_.hostFactory(island::IslandKind::desmos);
    // Connected before the host opens, so events emitted during the opening are queued as well.
    subscription_ =
        connect(host_.get(), &IslandHost::eventEmitted, this, &DesmosController::onEvent);
    setStatus(DesmosStatus::loading);
    startLoadTimer();
    const auto alive = guard_.token();
    const std::shared_ptr<IslandHost> host = host_;
    std::exception_ptr failure;
    try {
        auto opening = host->open();
        co_await std::move(opening);
    } catch (...) {
        failure = std::current_exception();
    }
    // The controller may be gone after the await, so alive has to be tested before the member
    // disposed_ is read. Success changes no status here: that waits for the page's own report.
    if (!failure || !alive || disposed_)
        co_return;
    log("desmos", "open failed: " + describeFailure(failure));
    fail();
}

void DesmosController::setMode(CalculatorTab tab) {
    if (disposed_)
        return;
    std::string mode = modeOf(tab);
    // A repeated mode posts nothing, so callers may pass the current tab on any change.
    if (mode == mode_)
        return;
    mode_ = std::move(mode);
    if (status_ == DesmosStatus::ready && host_)
        post(std::make_shared<island::DesmosModeMessage>(mode_));
}

QCoro::Task<> DesmosController::setVisible(bool visible) {
    if (disposed_ || !host_)
        co_return;
    // Held here: a dispose meanwhile must not pull the host away mid-call.
    const std::shared_ptr<IslandHost> host = host_;
    auto showing = host->setVisible(visible);
    co_await std::move(showing);
}

void DesmosController::dispose() {
    if (disposed_)
        return;
    // Set before the rest, so that nothing triggered by the steps below can change the status or
    // emit changed().
    disposed_ = true;
    loadTimer_.cancel();
    eventTurn_.cancel();
    events_.clear();
    disconnect(subscription_);
    guard_.invalidate();
    if (host_) {
        // Copied because the disposal can finish after the controller and its deps_ are gone.
        Log log = deps_.log;
        startDetached(disposeHost(host_), [log](std::exception_ptr failure) {
            if (log)
                log("desmos", "dispose failed: " + describeFailure(failure));
        });
    }
    disconnect(this, &DesmosController::changed, nullptr, nullptr);
}

void DesmosController::onEvent(const IslandEvent &event) {
    if (disposed_)
        return;
    events_.push_back(event);
    // Only an event that finds the queue empty schedules a turn; later ones are picked up by the
    // turn already due.
    if (events_.size() == 1)
        eventTurn_ = deps_.timers.schedule(std::chrono::microseconds{0}, [this] { drainEvents(); });
}

void DesmosController::drainEvents() {
    // Events that arrive while one is handled (a page answering a post at
    // once) queue behind it and are handled in this same turn, in order.
    while (!disposed_ && !events_.empty()) {
        // The event stays at the front while it is handled. One that arrives meanwhile makes the
        // size 2, so onEvent schedules no second turn.
        const IslandEvent event = events_.front();
        handle(event);
        // A handler may have called dispose(), which empties the queue, and popping from an empty
        // deque is undefined.
        if (!events_.empty())
            events_.pop_front();
    }
}

void DesmosController::handle(const IslandEvent &event) {
    switch (event.kind()) {
    case IslandEvent::Kind::crashed:
        log("desmos", "crashed: " + event.reason());
        // A web-view host restarts its page by itself; wait for it again.
        if (status_ != DesmosStatus::failed) {
            setStatus(DesmosStatus::loading);
            // The restarted page gets the full time-out again, counted from the crash.
            startLoadTimer();
        }
        return;
    case IslandEvent::Kind::dropped:
        log("desmos", "dropped message: " + event.reason());
        return;
    case IslandEvent::Kind::message:
        handleMessage(*event.message());
        return;
    }
}

void DesmosController::handleMessage(const IslandMessage &message) {
    const std::string_view type = message.type();
    // The page can take messages now but has no calculator yet, so the status stays as it is until
    // DesmosReadyMessage comes.
    if (type == island::ReadyMessage::kType) {
        if (host_)
            post(std::make_shared<island::DesmosInitMessage>(mode_, deps_.engine.desmosState()));
    } else if (type == island::DesmosReadyMessage::kType) {
        // Also after a time-out: a late page still brings the calculator.
        loadTimer_.cancel();
        setStatus(DesmosStatus::ready);
    } else if (type == island::DesmosFailedMessage::kType) {
        fail();
    } else if (type == island::DesmosChangedMessage::kType) {
        // The change report only prompts a request for the state. The first change asks with
        // number 1; its answer removes 1 from the set and saves, and a second answer to 1 finds
        // nothing to remove.
        ++lastRequest_;
        pendingRequests_.insert(lastRequest_);
        if (host_)
            post(std::make_shared<island::DesmosGetStateMessage>(lastRequest_));
    } else if (const auto *state = dynamic_cast<const island::DesmosStateMessage *>(&message)) {
        // An old or repeated answer saves nothing: one save per change.
        if (pendingRequests_.erase(state->req()) == 1)
            deps_.engine.saveDesmosState(state->state());
    } else if (const auto *error = dynamic_cast<const island::ErrorMessage *>(&message)) {
        log("desmos:" + error->where(), error->message());
    } else if (const auto *focus = dynamic_cast<const island::FocusMessage *>(&message)) {
        if (deps_.onFocus)
            deps_.onFocus(focus->inIsland());
    } else if (const auto *key = dynamic_cast<const island::KeyMessage *>(&message)) {
        if (deps_.onKey)
            deps_.onKey(key->key());
    }
}

// Callers check host_ first, since it is used here without a test.
void DesmosController::post(std::shared_ptr<const IslandMessage> message) {
    try {
        host_->post(std::move(message));
    } catch (const std::exception &error) {
        // A state the writer cannot write must not end the sitting.
        log("desmos", std::string("post failed: ") + error.what());
    }
}

void DesmosController::startLoadTimer() {
    loadTimer_ = deps_.timers.schedule(kOpenTimeout, [this] {
        // A run that comes after the status has moved on must not turn a ready calculator into a
        // failed one.
        if (status_ == DesmosStatus::loading)
            fail();
    });
}

// The host stays open and connected, which is what lets a late ready report still end the failure.
void DesmosController::fail() {
    loadTimer_.cancel();
    setStatus(DesmosStatus::failed);
}

void DesmosController::setStatus(DesmosStatus status) {
    // Setting the same status emits nothing, so a crash during loading restarts the timer without
    // a change for listeners.
    if (disposed_ || status == status_)
        return;
    status_ = status;
    emit changed();
}

void DesmosController::log(const std::string &category, const std::string &message) const {
    if (deps_.log)
        deps_.log(category, message);
}

} // namespace quorlan::sitting
