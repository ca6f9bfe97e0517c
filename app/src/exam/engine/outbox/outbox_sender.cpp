/*
 * Works through the stored rows lane by lane: drain lets one run per lane through, drainLoop reads
 * the head row and either sends it or sets a timer for it, and send builds the request and writes
 * the outcome back. Each step is stored before the listener hears of it. The lanes share the hold,
 * the closed flag and the wall clock offset, and since these can change during any wait, the loop
 * reads the flags again before it goes on. A run ends when its lane is empty, held, closed or not
 * yet due.
 */
#include "exam/engine/outbox/outbox_sender.h"

#include "core/api/v1_api.h"
#include "core/async/detached.h"
#include "core/models/json_reader.h"
#include "exam/engine/store/exam_store.h"

#include <QDebug>
#include <cstdlib>

namespace quorlan {

namespace {

// A wall clock that moved by less than this against the monotonic one is
// ordinary drift, not a clock that was set.
constexpr std::int64_t kWallClockSlackMs = 1000;

// The refusal sent instead of a midterm request that has no desktop session.
ApiError desktopRequired() {
    // decideRetry needs both the reason and desktopRequired to hold the sender. No code is set, so
    // the reason becomes the row's last error.
    ApiErrorBody body;
    body.detail = "This midterm can only be taken in the Quorlan app for Linux.";
    body.reason = "desktop_required";
    body.desktopRequired = true;
    return ApiError(403, std::move(body));
}

// A stored payload or a reply that did not match its model counts as a
// server error: retried, and for a practice attempt a server failure.
ApiError malformed(const std::string &message) {
    ApiErrorBody body;
    body.detail = message;
    return ApiError(502, std::move(body));
}

// A JsonFormatError thrown here reaches send, which turns it into the 502 of malformed.
template <class Request> Request payloadAs(const OutboxItem &row) {
    return Request::fromJson(JsonReader::of(row.payload));
}

// The reply of a started call as the sender's one reply type. Takes the
// task by reference: a task built inside a co_await expression would be
// destroyed twice by GCC 12.
template <class Reply> QCoro::Task<OutboxReply> replyOf(QCoro::Task<Reply> &&call) {
    // The parameter refers to a task in the caller's frame, so the caller must keep that task
    // until this one ends, as requestFor does by awaiting it at once.
    Reply reply = co_await std::move(call);
    co_return OutboxReply{std::move(reply)};
}

// drain catches what its loop throws, so this hears only of exceptions raised outside that try
// block.
void logLaneFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        qWarning() << "outbox lane run failed:" << error.what();
    }
}

} // namespace

// A practice attempt is limited to six server failures, any other kind has no limit. The offset
// read here is the baseline for followWallClock, so a clock set before construction goes
// unnoticed.
OutboxSender::OutboxSender(ExamStore &store, V1Api &api, OutboxClocks clocks,
                           std::int64_t attemptId, AttemptKind kind,
                           std::shared_ptr<std::mt19937_64> random)
    : store_(store)
    , api_(api)
    , clocks_(clocks)
    , attemptId_(attemptId)
    , kind_(kind)
    , random_(std::move(random))
    , serverFailureLimit_(kind == AttemptKind::pastpaper
                              ? std::optional<std::int64_t>(kPracticeServerFailureLimit)
                              : std::nullopt)
    , wallOffsetMs_(clocks_.wallMs() - clocks_.monotonicMs()) {}

// The detached run needs no owner here: drain takes its own shared_ptr before its first wait.
void OutboxSender::startDrain(OutboxLane which) {
    startDetached(drain(which), logLaneFailure);
}

void OutboxSender::kickAll() {
    startDrain(OutboxLane::exam);
    startDrain(OutboxLane::low);
    startDrain(OutboxLane::urgent);
}

// The timer holds a weak pointer, so a lane that only waits does not keep the sender alive, and a
// wake after the sender's end does nothing.
void OutboxSender::wakeAfter(OutboxLane which, std::chrono::milliseconds wait) {
    std::weak_ptr<OutboxSender> weak = weak_from_this();
    lane(which).timer = clocks_.timers.schedule(wait, [weak, which] {
        if (const auto self = weak.lock())
            self->startDrain(which);
    });
}

QCoro::Task<> OutboxSender::drain(OutboxLane which) {
    if (closed_)
        co_return;
    Lane &state = lane(which);
    if (state.running) {
        state.again = true;
        co_return;
    }
    // The run keeps the sender alive: a send in flight must reach its row.
    const auto self = shared_from_this();
    // No wait lies between the check of running and this line, so on the one UI thread a lane
    // cannot get two runs. A pending wake is dropped, as this run does its work.
    state.running = true;
    state.timer.cancel();
    bool failed = false;
    try {
        co_await drainLoop(which);
    } catch (const std::exception &error) {
        qWarning() << "outbox lane" << detail::enumEntry(which).name.data()
                   << "failed, retrying in 1 s:" << error.what();
        failed = true;
    }
    // After an exception no row may say when to look again, so the lane sets its own wake, one
    // second each time without growing. A closed sender gets no new timer, because close has
    // already cancelled them.
    if (failed && !closed_) {
        state.timer.cancel();
        wakeAfter(which, kRetrySteps.front());
    }
    // running falls and the slot is emptied before the waiters resume, so a waiter that continues
    // at once sees an idle lane, and the next run gets a new completion.
    state.running = false;
    if (auto idle = std::exchange(state.idle, nullptr)) {
        Outcome<void> done;
        done.setValue();
        idle->settle(std::move(done));
    }
}

QCoro::Task<> OutboxSender::drainLoop(OutboxLane which) {
    Lane &state = lane(which);
    while (!closed_) {
        // Cleared before the read, not after: a drain call that comes while nextPending waits sets
        // it again, and an empty result is then read once more instead of missing the new row.
        state.again = false;
        // A hold stops the exam and urgent lanes; annotations and reports go on.
        if (held_ && which != OutboxLane::low)
            co_return;
        const std::optional<OutboxItem> row = co_await store_.nextPending(attemptId_, which);
        if (closed_)
            co_return;
        if (!row) {
            if (state.again)
                continue;
            if (listener_)
                listener_->refreshPending();
            co_return;
        }
        if (co_await followWallClock())
            continue; // the rows moved: read the head again
        if (closed_)
            co_return;
        // The head row decides for the whole lane, so rows behind it wait too and the order is
        // kept. With a next-at of 12000 and a wall clock of 11200 the lane sleeps 800 ms.
        const std::int64_t wait = row->nextAtMs - clocks_.wallMs();
        if (wait <= 0) {
            auto sending = send(*row);
            co_await std::move(sending);
            continue;
        }
        wakeAfter(which, std::chrono::milliseconds{wait});
        co_return;
    }
}

QCoro::Task<bool> OutboxSender::followWallClock() {
    const std::int64_t offset = clocks_.wallMs() - clocks_.monotonicMs();
    // Setting the wall clock 5000 ms forward gives a shift of 5000, and moving the rows by it
    // leaves their remaining wait as it was. A shift within the slack does not update the stored
    // offset, so slow drift adds up until it passes the slack.
    const std::int64_t shift = offset - wallOffsetMs_;
    if (std::llabs(shift) <= kWallClockSlackMs)
        co_return false;
    // Taken before the wait, so that only one lane moves the rows.
    wallOffsetMs_ = offset;
    co_await store_.shiftRetryTimes(attemptId_, shift);
    co_return true;
}

// The row is taken by value because the coroutine must own it across its waits. Only the listener
// calls depend on closed_; the store writes do not.
QCoro::Task<> OutboxSender::send(OutboxItem row) {
    co_await store_.markInflight(row.id);
    if (!closed_ && listener_)
        listener_->onItemSending(row);
    const auto sentAt = clocks_.monotonic.now();
    std::optional<OutboxReply> reply;
    // A handler cannot contain co_await, so the failure is carried out of the try block and dealt
    // with below. Exceptions of other types go up to drain.
    std::exception_ptr failure;
    try {
        auto request = requestFor(row);
        reply = co_await std::move(request);
    } catch (const ApiException &) {
        failure = std::current_exception();
    } catch (const JsonFormatError &error) {
        failure = std::make_exception_ptr(malformed(error.what()));
    }
    // Read before the store is written, so that the write does not lengthen the measured round
    // trip.
    const auto receivedAt = clocks_.monotonic.now();
    if (failure) {
        auto classified = onFailure(row, failure, sentAt, receivedAt);
        co_await std::move(classified);
        co_return;
    }
    const ReplyFacts facts = replyFacts(*reply);
    auto marked = store_.markSent(row, facts.applied, facts.attempt);
    co_await std::move(marked);
    if (!closed_ && listener_)
        listener_->onItemSent(row, *reply, sentAt, receivedAt);
}

// No source, no token and an empty token all count as having no session. Unless the session is
// optional this throws before any request is made, and send passes the refusal on like one from
// the server.
std::string OutboxSender::sessionToken() const {
    if (sessionTokens_) {
        if (auto token = sessionTokens_(); token && !token->empty())
            return *token;
    }
    if (!sessionOptional_)
        throw desktopRequired();
    return {};
}

QCoro::Task<OutboxReply> OutboxSender::requestFor(const OutboxItem &row) {
    const bool midterm = kind_ == AttemptKind::midterm;
    const std::int64_t id = row.attemptId;
    // Read from the row, not made per call, so a second send of the same row repeats it.
    const std::string key = row.idemKey;
    // Each call's task is named before it is awaited (see replyOf).
    switch (row.kind) {
    case OutboxKind::start: {
        auto call = api_.pastpaperStart(id, key);
        co_return co_await replyOf(std::move(call));
    }
    case OutboxKind::sync: {
        SyncRequest request = payloadAs<SyncRequest>(row);
        if (midterm) {
            const std::string token = sessionToken();
            auto call = api_.midtermSync(id, std::move(request), key, token);
            co_return co_await replyOf(std::move(call));
        }
        auto call = api_.pastpaperSync(id, std::move(request), key);
        co_return co_await replyOf(std::move(call));
    }
    case OutboxKind::submit: {
        SyncRequest request = payloadAs<SyncRequest>(row);
        if (midterm) {
            const std::string token = sessionToken();
            auto call = api_.midtermSubmit(id, std::move(request), key, token);
            co_return co_await replyOf(std::move(call));
        }
        auto call = api_.pastpaperSubmit(id, std::move(request), key);
        co_return co_await replyOf(std::move(call));
    }
    case OutboxKind::offscreen: {
        OffscreenRequest request = payloadAs<OffscreenRequest>(row);
        const std::string token = sessionToken();
        auto call = api_.midtermOffscreen(id, std::move(request), key, token);
        co_return co_await replyOf(std::move(call));
    }
    case OutboxKind::annotation: {
        AnnotationWriteRequest request = payloadAs<AnnotationWriteRequest>(row);
        auto call = api_.annotationWrite(std::move(request));
        co_await std::move(call);
        co_return OutboxReply{true};
    }
    case OutboxKind::report: {
        QuestionReportRequest request = payloadAs<QuestionReportRequest>(row);
        auto call = api_.questionReport(std::move(request), key);
        co_return co_await replyOf(std::move(call));
    }
    }
    // send turns this into a 502 as well, so a practice row of unknown kind is parked at its sixth
    // server failure.
    throw JsonFormatError("Unknown outbox kind");
}

std::chrono::milliseconds OutboxSender::backoff(std::int64_t tries) {
    return retryBackoff(tries, *random_);
}

QCoro::Task<> OutboxSender::onFailure(OutboxItem row, std::exception_ptr error,
                                      std::chrono::microseconds sentAt,
                                      std::chrono::microseconds receivedAt) {
    // The pointer stays valid after the handler because the error parameter still owns the
    // exception, which the listener reads after the store waits.
    const ApiException *failure = nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &caught) {
        failure = &caught;
    }
    const RetryDecision decision =
        decideRetry(*failure, row, kind_, serverFailureLimit_, clocks_.wallMs(),
                    [this](std::int64_t tries) { return backoff(tries); });
    // Set before the store write waits, so a lane that takes its next turn meanwhile already sees
    // the hold.
    if (decision.holds)
        held_ = true;
    switch (decision.state) {
    case OutboxState::parked:
        co_await store_.markParked(row.id, decision.lastError, decision.serverFailures,
                                   decision.tries);
        break;
    case OutboxState::dead:
        co_await store_.markDead(row.id, decision.lastError);
        break;
    // A held row comes here too, with a next-at of 0 and unchanged counts, so it is due as soon as
    // the hold is cleared.
    default:
        co_await store_.markRetry(row.id, decision.lastError, decision.nextAtMs,
                                  decision.serverFailures, decision.tries);
        break;
    }
    if (!closed_ && listener_)
        listener_->onItemFailed(row, *failure, decision.failure, sentAt, receivedAt);
}

QCoro::Task<> OutboxSender::retryNow() {
    if (closed_)
        co_return;
    const auto self = shared_from_this();
    // A failed reset is only logged, because rows that are already due can still be sent.
    try {
        co_await store_.resetRetryDelays(attemptId_);
    } catch (const std::exception &error) {
        qWarning() << "outbox: resetting retry delays failed:" << error.what();
    }
    if (!closed_)
        kickAll();
}

// Unlike in retryNow, a store failure goes to the caller. The kick needs no check of closed_, as
// drain returns at once on a closed sender.
QCoro::Task<> OutboxSender::retryParked() {
    const auto self = shared_from_this();
    co_await store_.requeueParked(attemptId_);
    kickAll();
}

void OutboxSender::clearHold() {
    held_ = false;
    kickAll();
}

// Each lane is looked at once, in turn; calling close first keeps a lane already passed from
// starting again.
QCoro::Task<> OutboxSender::whenIdle() {
    const auto self = shared_from_this();
    for (const OutboxLane which : {OutboxLane::exam, OutboxLane::low, OutboxLane::urgent}) {
        Lane &state = lane(which);
        if (!state.running)
            continue;
        if (!state.idle)
            state.idle = std::make_shared<Completion<void>>();
        // This copy keeps the completion alive, since drain empties the lane's slot before
        // settling it.
        const auto idle = state.idle;
        co_await *idle;
    }
}

void OutboxSender::close() {
    closed_ = true;
    for (Lane &state : lanes_)
        state.timer.cancel();
}

} // namespace quorlan
