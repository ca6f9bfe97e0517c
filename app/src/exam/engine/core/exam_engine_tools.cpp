// The tools state of an attempt: annotations (stored at once, sent after a
// quiet time), zoom, split, highlighter, notes and the calculator's state.
#include "exam/engine/core/exam_engine.h"
#include "exam/engine/media/media_store.h"
#include "exam/engine/outbox/outbox_sender.h"
#include "exam/engine/store/exam_store.h"

#include <QDebug>
#include <algorithm>
#include <cmath>
#include <utility>

namespace quorlan {

namespace {

// After dispose nobody hears the send in flight settle: the change waits for
// the sender to go idle instead, a few times at most.
QCoro::Task<> storeOnceSenderIdle(ExamStore &store, std::shared_ptr<OutboxSender> sender,
                                  OutboxItem item) {
    // Works only on its parameters, never on the engine. The item is passed to the store as a
    // copy, because a refusal means it is needed again in the next round.
    constexpr int kTries = 3;
    for (int tries = 0; tries < kTries; ++tries) {
        auto storing = store.enqueue(item);
        if (co_await std::move(storing)) {
            if (sender)
                sender->kickAll();
            co_return;
        }
        // Without an open sender there is no idle moment to wait for, so the change is given up
        // with the warning below.
        if (!sender || sender->closed())
            break;
        auto idle = sender->whenIdle();
        co_await std::move(idle);
    }
    qWarning() << "exam engine: annotation left unsent after its send in flight:"
               << item.idemKey.c_str();
}

} // namespace

// --- Annotations ----------------------------------------------------------------------

std::string ExamEngine::annotationKey(std::int64_t questionId,
                                      AnnotationContainer container) const {
    // The key names the container and not the change, so every change of one container shares it.
    // It identifies the quiet timer, the outbox row and the change waiting behind a send, which is
    // how a newer change finds and replaces an older one.
    return "annot." + attemptRef() + "." + std::to_string(questionId) + "." +
           std::string(toWire(container));
}

OutboxItem ExamEngine::annotationItem(std::int64_t questionId,
                                      AnnotationContainer container) const {
    // Carries the container's whole list as it is now, not a single change, so the last item sent
    // is enough on its own.
    AnnotationWriteRequest request;
    request.ref = attemptRef();
    request.targetId = questionId;
    request.container = container;
    request.data = annotationsFor(questionId)[container];
    return newItem(OutboxLane::low, OutboxKind::annotation, annotationKey(questionId, container),
                   request.toJson());
}

void ExamEngine::setAnnotations(std::int64_t questionId, AnnotationContainer container,
                                std::vector<Annotation> annotations) {
    // Updates memory, then the stored row, then the timer, so the change survives even if the
    // quiet time never ends. The list is copied here because the write job below takes the
    // original.
    annotations_[questionId][container] = annotations;
    enqueueWrite([&store = deps_.store, ref = attemptRef(), questionId, container,
                  annotations = std::move(annotations)] {
        // The last argument is true because the change is still owed to the server;
        // restoreAnnotations passes false for data that came from there.
        return store.writeAnnotations(ref, questionId, container, annotations, true);
    });
    // One send per container after its last change.
    const std::string key = annotationKey(questionId, container);
    // Changes within the quiet time share this entry, and each puts its own timer in place of the
    // one before. The callback holds a copy of the key, as the local one ends with this call.
    QuietAnnotation &quiet = annotationTimers_[key];
    quiet.questionId = questionId;
    quiet.container = container;
    quiet.timer = deps_.timers.schedule(deps_.timings.annotationQuiet,
                                        [this, key] { onAnnotationQuiet(key); });
    notifyChanged();
}

// Taking the entry out first lets a change made from now on start a quiet time of its own. No
// entry means queueAnnotationsLeftAtDispose has already taken it over.
void ExamEngine::onAnnotationQuiet(const std::string &key) {
    auto quiet = annotationTimers_.extract(key);
    if (!quiet || disposed_)
        return;
    // Built when the timer fires, so it holds everything changed during the quiet time.
    OutboxItem item = annotationItem(quiet.mapped().questionId, quiet.mapped().container);
    enqueueWrite([this, item = std::move(item)] { return storeAnnotationItem(item); });
}

// Tries to store the item and, if refused, parks it until afterAnnotationSettled brings it back.
// The store gets a copy, since a refused item is still needed.
QCoro::Task<> ExamEngine::storeAnnotationItem(OutboxItem item) {
    auto alive = guard_.token();
    ExamStore &store = deps_.store;
    const std::shared_ptr<OutboxSender> sender = sender_;
    auto storing = store.enqueue(item);
    if (co_await std::move(storing)) {
        if (sender)
            sender->kickAll();
        co_return;
    }
    // Refused: the previous send of this container is in flight. The change
    // goes after it, and replaces any change already waiting there.
    if (alive) {
        // The key is read before the item is emptied: std::move is only a cast, and the assignment
        // that moves runs after the lookup.
        annotationsBehindSend_[item.idemKey] = std::move(item);
        co_return;
    }
    // With the engine gone no report would ever take the item out of annotationsBehindSend_, so it
    // waits on the sender itself.
    auto later = storeOnceSenderIdle(store, sender, std::move(item));
    co_await std::move(later);
}

// Called after a send succeeded or failed. The waiting item goes through storeAnnotationItem once
// more and may be parked again if another send of the same key is in flight.
void ExamEngine::afterAnnotationSettled(const OutboxItem &settled) {
    auto waiting = annotationsBehindSend_.extract(settled.idemKey);
    if (!waiting)
        return;
    enqueueWrite([this, item = std::move(waiting.mapped())] { return storeAnnotationItem(item); });
}

// Collects the changes whose quiet time is still running and those parked behind a send. The
// exchange empties both maps, so neither a timer nor a settled send can queue the same change
// again.
void ExamEngine::queueAnnotationsLeftAtDispose() {
    std::vector<OutboxItem> owed;
    // The items are built here, while annotations_ can still be read, and not inside the jobs.
    for (auto &[key, quiet] : std::exchange(annotationTimers_, {}))
        owed.push_back(annotationItem(quiet.questionId, quiet.container));
    for (auto &[key, item] : std::exchange(annotationsBehindSend_, {}))
        owed.push_back(std::move(item));
    // These jobs may run after the engine is gone: they hold only what the
    // runtime owns.
    for (OutboxItem &item : owed) {
        enqueueWrite([&store = deps_.store, sender = sender_, item = std::move(item)] {
            return storeOnceSenderIdle(store, sender, item);
        });
    }
}

void ExamEngine::restoreAnnotations(const std::vector<AnnotationRow> &rows) {
    for (const AnnotationRow &row : rows) {
        auto &containers = annotations_[row.targetId];
        // Annotations made here are newer than the server's copy.
        if (containers.contains(row.container))
            continue;
        // A container cleared here counts as present too, because setAnnotations keeps an entry
        // with an empty list; the server's copy cannot bring removed annotations back.
        containers[row.container] = row.data;
        enqueueWrite([&store = deps_.store, ref = attemptRef(), row] {
            return store.writeAnnotations(ref, row.targetId, row.container, row.data, false);
        });
    }
}

// --- View state, notes and calculator -------------------------------------------------

void ExamEngine::setZoom(double zoom) {
    // Steps of a tenth, halves rounded away from zero.
    const double value = std::round(std::clamp(zoom, kMinZoom, kMaxZoom) * 10) / 10;
    // Compared after rounding. Within the limits, 1.24 becomes 1.2 and changes nothing if zoom_ is
    // 1.2, while 1.25 becomes 1.3 and is stored.
    if (value == zoom_)
        return;
    zoom_ = value;
    persistViewState();
    notifyChanged();
}

void ExamEngine::setSplit(double split) {
    // Only limited, not rounded, so even a tiny move is a change and is written.
    const double value = std::clamp(split, kMinSplit, kMaxSplit);
    if (value == split_)
        return;
    split_ = value;
    persistViewState();
    notifyChanged();
}

void ExamEngine::toggleHighlighter() {
    highlighterOn_ = !highlighterOn_;
    persistViewState();
    notifyChanged();
}

// Writes all three values whichever one changed. Without an attempt they stay in memory only.
void ExamEngine::persistViewState() {
    if (attemptId_ == 0)
        return;
    enqueueWrite([&store = deps_.store, ref = attemptRef(), zoom = zoom_, split = split_,
                  highlighter = highlighterOn_] {
        return store.writeViewState(ref, zoom, split, highlighter);
    });
}

void ExamEngine::setNotes(const std::string &text) {
    notesText_ = text;
    enqueueWrite(
        [&store = deps_.store, ref = attemptRef(), text] { return store.writeNotes(ref, text); });
    notifyChanged();
}

// An absent state is stored as well, replacing the earlier one. Unlike setNotes this does not call
// notifyChanged.
void ExamEngine::saveDesmosState(std::optional<Json> state) {
    desmosState_ = state;
    enqueueWrite([&store = deps_.store, ref = attemptRef(), state = std::move(state)] {
        return store.writeDesmosState(ref, state);
    });
}

// Reads one part after another and checks `alive` after each wait before touching a member, so a
// dispose midway stops it with the rest unread. It writes nothing back and notifies nobody.
QCoro::Task<> ExamEngine::restoreTools() {
    auto alive = guard_.token();
    ExamStore &store = deps_.store;
    const std::string ref = attemptRef();
    auto readingAnnotations = store.readAnnotations(ref);
    const std::vector<AnnotationRow> rows = co_await std::move(readingAnnotations);
    if (!alive)
        co_return;
    for (const AnnotationRow &row : rows)
        annotations_[row.targetId][row.container] = row.data;
    auto readingNotes = store.readNotes(ref);
    std::string notes = co_await std::move(readingNotes);
    if (!alive)
        co_return;
    notesText_ = std::move(notes);
    auto readingDesmos = store.readDesmosState(ref);
    std::optional<Json> desmos = co_await std::move(readingDesmos);
    if (!alive)
        co_return;
    desmosState_ = std::move(desmos);
    auto readingView = store.readViewState(ref);
    const std::optional<ViewState> view = co_await std::move(readingView);
    // Without a stored view state, zoom, split and highlighter keep their present values.
    if (!alive || !view)
        co_return;
    // As stored: the values were clamped when they were set.
    zoom_ = view->zoom;
    split_ = view->split;
    highlighterOn_ = view->highlighter;
}

// --- Media ----------------------------------------------------------------------------

QCoro::Task<std::optional<MediaBlob>> ExamEngine::mediaFor(std::string key) {
    auto reading = mediaStore().get(std::move(key));
    co_return co_await std::move(reading);
}

} // namespace quorlan
