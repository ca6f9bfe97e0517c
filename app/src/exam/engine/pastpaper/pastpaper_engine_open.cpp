/*
 * Puts a practice attempt on screen from two sources: the local store first, then the server's
 * bundle laid over whatever the local pass restored. open() sends the hashes of the content it has
 * and hands the reply to applyBundle(), which queues it for the store, reconciles the answers and
 * picks the module and phase to stand on. During a sitting reopen() makes the same request but
 * takes only missing questions and the attempt's state. Coroutines that touch the engine after a
 * co_await check a guard token first, since the engine may be gone by then. Queued writes capture
 * their values by copy, so later changes to the engine don't alter them.
 */
#include "core/api/v1_api.h"
#include "core/async/detached.h"
#include "core/async/failure.h"
#include "core/clock/clock.h"
#include "core/clock/monotonic_clock.h"
#include "core/http/api_exception.h"
#include "core/models/json_reader.h"
#include "exam/engine/outbox/outbox_sender.h"
#include "exam/engine/pastpaper/pastpaper_engine.h"
#include "exam/engine/pastpaper/pastpaper_texts.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

namespace quorlan {

using std::chrono::microseconds;
namespace texts = pastpaper_texts;

namespace {

// A module as the attempt row describes it: no questions.
std::vector<ModuleContent> describedModules(const std::vector<std::int64_t> &ids,
                                            const std::map<std::int64_t, ModuleContent> &known) {
    // Follows `ids`, not the map, so the result keeps the attempt's module order. An id with no
    // known content is skipped: ids 7, 8, 9 with 7 and 9 known give two entries.
    std::vector<ModuleContent> described;
    for (const std::int64_t id : ids) {
        const auto found = known.find(id);
        if (found == known.end())
            continue;
        ModuleContent meta = found->second;
        // Questions are stored apart under their content hash; resumeLocal() joins the two again.
        meta.questions.reset();
        described.push_back(std::move(meta));
    }
    return described;
}

} // namespace

// --- Opening -------------------------------------------------------------------------

QCoro::Task<> PastpaperEngine::retryOpen() {
    if (isDisposed())
        co_return;
    clearProblem();
    // Has to be cleared first, because open() returns at once while it is set.
    opened_ = false;
    auto opening = open();
    co_await std::move(opening);
}

QCoro::Task<> PastpaperEngine::retrySending() {
    if (isDisposed())
        co_return;
    clearProblem();
    // A shared pointer of its own keeps the sender alive across the co_await, even if the engine
    // lets go of it meanwhile.
    const std::shared_ptr<OutboxSender> parked = sender();
    if (!parked)
        co_return;
    auto retrying = parked->retryParked();
    co_await std::move(retrying);
}

QCoro::Task<> PastpaperEngine::open() {
    if (opened_ || isDisposed())
        co_return;
    // Set before the first co_await, so a second call made while this one is suspended does
    // nothing.
    opened_ = true;
    auto alive = guard_.token();
    showPhase(ExamPhase::loading);
    notifyChanged();

    bool resumed = false;
    std::optional<AttemptRecord> row;
    std::exception_ptr readFailure;
    try {
        row = co_await deps().store.latestOpenPractice(practiceTestId_);
    } catch (...) {
        // Kept for after the handler, so that one guard check covers both outcomes before the
        // engine is touched.
        readFailure = std::current_exception();
    }
    if (!alive)
        co_return;
    if (readFailure) {
        // An unreadable store does not end the opening: the server is still asked, with `resumed`
        // false.
        raise(EngineProblemKind::storageFailed, texts::kStorageUnreadable, false,
              describeFailure(readFailure));
    } else if (row) {
        resumed = co_await resumeLocal(std::move(*row));
        if (!alive)
            co_return;
    }

    // Taken before the request and paired with `received`, so the timing code knows the span in
    // which the server's figure was read.
    const microseconds sent = deps().clock.now();
    PastpaperOpenRequest request;
    request.have = loadedHashes();
    std::optional<ExamBundle> bundle;
    try {
        auto call = deps().api.pastpaperOpen(practiceTestId_, std::move(request));
        bundle = co_await std::move(call);
    } catch (const NetworkError &) {
        if (!alive)
            co_return;
        markOnline(false);
        // With a sitting restored from this computer, being offline is no problem to show; without
        // one there is nothing to work on.
        if (!resumed)
            raise(EngineProblemKind::loadFailed, texts::kNeedsConnection, true);
    } catch (const UpdateRequired &) {
        if (!alive)
            co_return;
        raise(EngineProblemKind::updateRequired, texts::kUpdateRequired, false);
    } catch (const ApiError &error) {
        if (!alive)
            co_return;
        markOnline(true);
        // Raised even over a resumed sitting, unlike the other API errors, which a local sitting
        // outlasts.
        if (error.status() == 404)
            raise(EngineProblemKind::notAvailable, texts::kNotAvailable, false);
        else if (!resumed)
            raise(EngineProblemKind::loadFailed, texts::kOpenFailed, true, error.toString());
    } catch (const JsonFormatError &) {
        if (!alive)
            co_return;
        if (!resumed)
            raise(EngineProblemKind::loadFailed, texts::kOpenFailed, true);
    }
    // The failures handled above leave `bundle` empty and end here, with any resumed sitting still
    // standing.
    if (!alive || !bundle)
        co_return;
    markOnline(true);
    const microseconds received = deps().clock.now();
    co_await applyBundle(std::move(*bundle), resumed, sent, received);
}

// --- Resuming from this computer ---------------------------------------------------------

QCoro::Task<bool> PastpaperEngine::resumeLocal(AttemptRecord row) {
    // Returns true when local data alone is enough to stand on a module or on the submitting step.
    // On false open() treats the load as fresh, though content read so far stays loaded. `row` is
    // a by-value parameter, so references into it hold across the co_awaits.
    auto alive = guard_.token();
    adoptAttempt(row.id, row.moduleIds, row.test);
    for (ModuleContent &meta : row.moduleMeta) {
        const auto hash = row.contentHashes.find(meta.id);
        if (hash != row.contentHashes.end()) {
            auto read = deps().store.content(hash->second);
            auto questions = co_await std::move(read);
            if (!alive)
                co_return false;
            if (questions) {
                // The flags describe a reply that came without questions; once the store supplies
                // them they no longer apply. If the store has none, the module goes in without
                // questions and the hasQuestions() check below decides.
                meta.questions = std::move(*questions);
                meta.unchanged = false;
                meta.deferred = false;
            }
        }
        putModuleContent(std::move(meta));
    }
    for (const auto &[moduleId, seq] : row.ackedSeq)
        acknowledgeSeq(moduleId, seq);
    co_await loadStoredWork(true);
    if (!alive)
        co_return false;
    co_await restoreTools();
    if (!alive)
        co_return false;

    const auto &ids = moduleIds();
    const std::optional<std::int64_t> first =
        ids.empty() ? std::nullopt : std::optional<std::int64_t>(ids.front());
    // Relies on loadStoredWork() having filled submitted_. With modules 11, 12, 13, an active 11
    // that is already handed in gives 12. A row without an active module starts from the first.
    const auto target = firstOpenFrom(row.activeModuleId ? row.activeModuleId : first);
    if (!ids.empty() && !target) {
        // Everything was handed in here; the outbox still owes the server.
        standOn(ids.back(), ExamPhase::submitting, microseconds::zero());
        attachSender();
        notifyChanged();
        co_return true;
    }
    // Without its questions the module can't be shown from here, so the server's reply has to
    // bring them.
    if (!target || !hasQuestions(*target))
        co_return false;

    // A row with no saved remaining time has no running clock to restore, so it stands at the
    // welcome step with the full limit.
    if (row.localPhase == kWelcome || !row.remainingMsAtTick) {
        standOn(*target, ExamPhase::welcome, timeLimitOf(*target));
        attachSender();
        notifyChanged();
        co_return true;
    }
    std::int64_t remainingMs = *row.remainingMsAtTick;
    const std::int64_t now = wallMs();
    // Example: 600,000 ms left at wall time 1,000,000 and now 1,090,000 gives 510,000 ms. A long
    // absence can make the figure negative, and it is passed on as it is. A paused row, or a wall
    // clock now behind the saved tick, keeps the saved figure.
    if (!row.paused && row.tickWallMs && now > *row.tickWallMs) {
        // The clock ran on while this computer was off.
        remainingMs = *row.tickWallMs + *row.remainingMsAtTick - now;
    }
    // Any stored phase other than review comes back as running at this point.
    const ExamPhase phase = row.localPhase == kReview ? ExamPhase::review : ExamPhase::running;
    runModule(*target, std::chrono::milliseconds{remainingMs}, row.paused, phase);
    attachSender();
    notifyChanged();
    co_return true;
}

QCoro::Task<> PastpaperEngine::loadStoredWork(bool withAnswers) {
    auto alive = guard_.token();
    const std::int64_t attempt = attemptId();
    auto maxSeq = deps().store.maxJournalSeq(attempt);
    const std::int64_t seq = co_await std::move(maxSeq);
    if (!alive)
        co_return;
    // New journal entries must not reuse a stored number: with 41 as the highest, numbering goes
    // on after 41.
    continueJournalAfter(seq);
    auto handedIn = deps().store.submittedModules(attempt);
    auto submitted = co_await std::move(handedIn);
    if (!alive)
        co_return;
    // Merged rather than assigned, so modules already marked as handed in here stay marked.
    submitted_.insert(submitted.begin(), submitted.end());
    // applyBundle() stops here because its reconcile step deals with the answers module by module.
    if (!withAnswers)
        co_return;
    // A copy, since the engine's own list may change while a module's state is being awaited.
    const std::vector<std::int64_t> ids = moduleIds();
    for (const std::int64_t moduleId : ids) {
        co_await loadModuleState(moduleId);
        if (!alive)
            co_return;
    }
}

void PastpaperEngine::resetLoaded() {
    ChangeBatch batch(*this);
    // Timers stop before the attempt is emptied, so none of them acts on attempt 0. The caller
    // adopts the new attempt right after.
    stopTimers();
    cancelSyncTimers();
    submitted_.clear();
    adoptAttempt(0, {}, std::nullopt);
    showPhase(ExamPhase::loading);
}

// --- Applying an opened paper ----------------------------------------------------------

QCoro::Task<> PastpaperEngine::applyBundle(ExamBundle bundle, bool resumed, microseconds sent,
                                           microseconds received) {
    auto alive = guard_.token();
    const std::int64_t nowMs = wallMs();
    if (resumed && bundle.attempt.id != attemptId()) {
        // The server began a new attempt: the local one is over.
        enqueueWrite([&store = deps().store, old = attemptId(), nowMs] {
            // `old` was captured before resetLoaded() sets the attempt id to 0, so the write
            // reaches the old row whenever it runs.
            return store.markTerminal(old, nowMs);
        });
        resetLoaded();
        // From here on the new attempt counts as freshly opened: its stored work and tools are
        // loaded and its first images are waited for.
        resumed = false;
    }
    const AttemptLite attempt = bundle.attempt;
    adoptAttempt(attempt.id, attempt.moduleIds, bundle.test);
    keepServerAttempt(attempt);

    std::map<std::int64_t, std::string> hashes;
    std::map<std::int64_t, ModuleContent> known;
    for (ModuleContent &content : bundle.modules) {
        // Three cases: questions that came are queued for the store, unchanged ones are refilled
        // from memory or the store, and the rest go in without questions until moduleArrived()
        // brings them.
        if (content.questions) {
            enqueueWrite([&store = deps().store, hash = content.contentHash, id = content.id,
                          questions = *content.questions,
                          nowMs] { return store.saveContent(hash, id, questions, nowMs); });
        } else if (content.unchanged) {
            const ModuleContent *loaded = moduleContent(content.id);
            if (loaded && loaded->questions) {
                content.questions = loaded->questions;
            } else {
                auto read = deps().store.content(content.contentHash);
                content.questions = co_await std::move(read);
                if (!alive)
                    co_return;
            }
            // Cleared only when the questions were really found. Otherwise the module keeps its
            // flags and gets no entry in `hashes`.
            if (content.questions) {
                content.unchanged = false;
                content.deferred = false;
            }
        }
        // The row names a hash only for content that is in the store or already queued for it,
        // which is what resumeLocal() looks up later.
        if (content.questions)
            hashes[content.id] = content.contentHash;
        // The copy has to come before `content` is moved from on the next line.
        known[content.id] = content;
        putModuleContent(std::move(content));
    }

    AttemptRecord record;
    record.id = attempt.id;
    record.kind = AttemptKind::pastpaper;
    record.refId = practiceTestId_;
    record.serverState = attempt.state;
    record.serverVersion = attempt.version;
    record.moduleIds = attempt.moduleIds;
    if (attempt.module)
        record.activeModuleId = attempt.module->id;
    // Only a starting value: the paths below that stand on a loaded module write the phase they
    // reach.
    record.localPhase = kWelcome;
    record.contentHashes = hashes;
    record.test = bundle.test;
    record.moduleMeta = describedModules(attempt.moduleIds, known);
    record.updatedWallMs = nowMs;
    // Queued ahead of the next two writes, which address this row by its id.
    enqueueWrite([&store = deps().store, record] { return store.upsertAttempt(record); });
    enqueueWrite([&store = deps().store, id = attempt.id, hashes] {
        return store.setContentHashes(id, hashes);
    });
    enqueueWrite([&store = deps().store, id = attempt.id, state = attempt.state,
                  version = attempt.version] { return store.setServerState(id, state, version); });

    // resumeLocal() has already done this for a resumed attempt. For a fresh one it must come
    // before firstOpenFrom() below, which skips the modules in submitted_.
    if (!resumed) {
        co_await loadStoredWork(false);
        if (!alive)
            co_return;
        co_await restoreTools();
        if (!alive)
            co_return;
    }

    // No module is left to sit, so the answers are not reconciled. The sender is attached all the
    // same, for rows still in the outbox.
    if (attempt.state == AttemptState::scoring || attempt.state == AttemptState::completed) {
        attachSender();
        finishAttempt(attempt);
        co_return;
    }

    const auto &ids = moduleIds();
    std::optional<std::int64_t> target =
        attempt.module ? std::optional<std::int64_t>(attempt.module->id)
                       : (ids.empty() ? std::nullopt : std::optional<std::int64_t>(ids.front()));
    // The server can lag behind work done offline. If it stands on the first module while the
    // second is current here, the second stays the target, and firstOpenFrom() then moves past it
    // if it was handed in.
    if (const auto current = currentModuleId(); current && target &&
                                                phase() != ExamPhase::loading &&
                                                moduleOrderOf(*current) > moduleOrderOf(*target)) {
        target = current; // never back to an earlier module
    }
    target = firstOpenFrom(target);

    // The server's copy of each module meets the answers journalled here.
    bool syncWanted = false;
    const std::vector<std::int64_t> reconciled = moduleIds();
    for (const std::int64_t moduleId : reconciled) {
        const auto *answers = bundle.answers.find(moduleId);
        const auto *flagged = bundle.flagged.find(moduleId);
        // A module the server sent nothing for is reconciled against empty sets, so it takes the
        // same path as the others.
        auto merge =
            reconcile(moduleId, answers ? *answers : OrderedMap<std::int64_t, std::string>{},
                      flagged ? *flagged : std::vector<std::int64_t>{});
        const bool changed = co_await std::move(merge);
        if (!alive)
            co_return;
        // Only the module the server stands on, and only if not handed in, asks for a sync. The
        // request waits in syncWanted until the module runs at the end.
        if (changed && serverOn(attempt, moduleId) && !submitted_.contains(moduleId))
            syncWanted = true;
    }
    restoreAnnotations(bundle.annotations);
    attachSender();

    if (!target) {
        if (!ids.empty())
            standOn(ids.back(), ExamPhase::submitting, microseconds::zero());
        else
            showPhase(ExamPhase::submitting);
        notifyChanged();
        co_return;
    }

    // The images of the first module come before the sitting shows; the
    // rest follow in the background.
    std::set<std::string> firstKeys;
    if (const ModuleContent *content = moduleContent(*target); content && content->questions) {
        for (const Question &question : *content->questions) {
            for (std::string &key : question.mediaKeys())
                firstKeys.insert(std::move(key));
        }
    }
    // Only a fresh sitting waits for its images. A resumed one is already on screen, so it gets
    // the same keys ahead of the others in the background download instead.
    if (!resumed && deps().fetchMedia) {
        std::vector<MediaRef> firstRefs;
        for (const MediaRef &ref : bundle.media) {
            if (firstKeys.contains(ref.key))
                firstRefs.push_back(ref);
        }
        if (!firstRefs.empty()) {
            const std::size_t total = firstRefs.size();
            mediaProgress_.set(MediaLoadProgress{0, total});
            auto done = std::make_shared<std::size_t>(0);
            // The counter sits behind a shared_ptr so that copies of the callback count together.
            // min() keeps the figure in range: with 3 images a fourth report still shows 3 of 3.
            auto progress = [this, alive, done, total](MediaProgress) {
                if (alive)
                    mediaProgress_.set(MediaLoadProgress{std::min(++*done, total), total});
            };
            auto loading = downloader_.download(std::move(firstRefs), {}, std::move(progress));
            co_await std::move(loading);
            if (!alive)
                co_return;
        }
    }
    downloadMedia(bundle.media, firstKeys);

    // Opened after the last co_await, so the batch is not held across a suspension.
    ChangeBatch batch(*this);
    // The questions have not come yet, so the sitting waits between modules: for the module of
    // order 2 the transition goes from 1 to 2.
    if (!hasQuestions(*target)) {
        const std::int64_t order = moduleOrderOf(*target);
        standOn(*target, ExamPhase::loading, microseconds::zero());
        toTransition(order - 1, order);
        notifyChanged();
        co_return;
    }

    const bool serverHere = serverOn(attempt, *target);
    // The server may still say "not started" although the student began here offline; a clock
    // already running for the module therefore rules out the welcome step.
    if (attempt.state == AttemptState::notStarted && !clockRunsFor(*target)) {
        standOn(*target, ExamPhase::welcome, timeLimitOf(*target));
        writeLocalPhase(kWelcome, *target);
        notifyChanged();
        co_return;
    }
    // A clock that already runs here is corrected, not restarted. Server timing for another module
    // must not touch it, hence the serverHere check.
    if (clockRunsFor(*target)) {
        if (serverHere)
            adoptServerTiming(attempt, sent, received);
        else
            forceAnchorFor(*target);
        startTicker();
        startHeartbeat();
    } else {
        // The server's figure counts only when it is about this module. If it reports 300,000 ms
        // left on an earlier module, this one still gets its own full limit.
        const microseconds remaining = serverHere && attempt.timing.remainingMs
                                           ? std::chrono::milliseconds{*attempt.timing.remainingMs}
                                           : timeLimitOf(*target);
        const bool paused = serverHere && attempt.timing.paused;
        runModule(*target, remaining, paused);
        if (!serverHere)
            forceAnchorFor(*target);
    }
    // A resumed sitting may stand in review, and showing the running phase would take the student
    // out of it.
    const bool inReview = phase() == ExamPhase::review;
    if (!inReview)
        showPhase(ExamPhase::running);
    writeLocalPhase(inReview ? kReview : kRunning, *target);
    if (syncWanted)
        queueSync();
    notifyChanged();
}

// --- Content arriving later ------------------------------------------------------------

QCoro::Task<> PastpaperEngine::reopen() {
    // One request at a time; calls made while it is in flight return without asking.
    if (reopening_ || isDisposed())
        co_return;
    reopening_ = true;
    auto alive = guard_.token();
    const microseconds sent = deps().clock.now();
    PastpaperOpenRequest request;
    request.have = loadedHashes();
    std::optional<ExamBundle> bundle;
    try {
        auto call = deps().api.pastpaperOpen(practiceTestId_, std::move(request));
        bundle = co_await std::move(call);
    } catch (const NetworkError &) {
        if (alive)
            markOnline(false);
    } catch (const ApiException &) {
        // The next heartbeat asks again.
    } catch (const JsonFormatError &) {
    }
    if (!alive)
        co_return;
    // The failures handled above pass through here as well, so the next call can ask again.
    reopening_ = false;
    // Unlike applyBundle(), this does not switch attempts in the middle of a sitting.
    if (!bundle || bundle->attempt.id != attemptId())
        co_return;
    markOnline(true);
    const microseconds received = deps().clock.now();
    ChangeBatch batch(*this);
    for (ModuleContent &content : bundle->modules) {
        // Questions already loaded are left alone, so the module being worked on does not change
        // under the student. The media list is copied because several modules may arrive in one
        // reply.
        if (content.questions && !hasQuestions(content.id))
            moduleArrived(std::move(content), bundle->media);
    }
    // Comes last, so the attempt's state is applied with the new questions already in place.
    applyAttempt(bundle->attempt, sent, received);
}

void PastpaperEngine::moduleArrived(ModuleContent content, std::vector<MediaRef> media) {
    if (!content.questions || isDisposed())
        return;
    const std::int64_t nowMs = wallMs();
    enqueueWrite([&store = deps().store, hash = content.contentHash, id = content.id,
                  questions = *content.questions,
                  nowMs] { return store.saveContent(hash, id, questions, nowMs); });
    // The write above copied hash, id and questions, so `content` may be moved from here.
    putModuleContent(std::move(content));
    // The row's module list is written as a whole, so it is rebuilt from all loaded modules and
    // not just the new one.
    std::map<std::int64_t, ModuleContent> known;
    for (const std::int64_t id : moduleIds()) {
        if (const ModuleContent *loaded = moduleContent(id))
            known[id] = *loaded;
    }
    std::map<std::int64_t, std::string> hashes;
    for (const auto &[id, hash] : loadedHashes())
        hashes[id] = hash;
    enqueueWrite([&store = deps().store, attempt = attemptId(),
                  meta = describedModules(moduleIds(), known)] {
        return store.setModuleMeta(attempt, meta);
    });
    // Queued after the content itself, so the hash in the row points to questions saved before it.
    // A later resumeLocal() needs both.
    enqueueWrite([&store = deps().store, attempt = attemptId(), hashes] {
        return store.setContentHashes(attempt, hashes);
    });
    downloadMedia(std::move(media), {});
}

void PastpaperEngine::downloadMedia(std::vector<MediaRef> refs, std::set<std::string> first) {
    if (refs.empty() || !deps().fetchMedia || isDisposed())
        return;
    // Runs detached: a failed image download is logged and does not interrupt the sitting.
    startDetached(downloader_.download(std::move(refs), std::move(first)),
                  logFailure("media download"));
}

} // namespace quorlan
