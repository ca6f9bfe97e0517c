#pragma once

#include "core/models/attempt_lite.h"
#include "core/models/wire_enum.h"

// The enumerations that cross the session contract. They are written by
// their member names (toWire gives the name), never sent to the backend.
namespace quorlan {

// Maps one to one onto AttemptKind.
enum class ExamKind { pastpaper, midterm };
template <> struct WireEnum<ExamKind> {
    static constexpr std::string_view typeName = "ExamKind";
    static constexpr EnumMember<ExamKind> members[] = {
        {ExamKind::pastpaper, "pastpaper", "pastpaper"},
        {ExamKind::midterm, "midterm", "midterm"},
    };
};

constexpr AttemptKind attemptKindOf(ExamKind kind) {
    return kind == ExamKind::midterm ? AttemptKind::midterm : AttemptKind::pastpaper;
}
constexpr ExamKind examKindOf(AttemptKind kind) {
    return kind == AttemptKind::midterm ? ExamKind::midterm : ExamKind::pastpaper;
}

// The runner picks its overlay by this order: keep it.
enum class ExamPhase {
    loading,
    welcome,
    running,
    review,
    transition,
    submitting,
    offlineWaiting,
    done
};
template <> struct WireEnum<ExamPhase> {
    static constexpr std::string_view typeName = "ExamPhase";
    static constexpr EnumMember<ExamPhase> members[] = {
        {ExamPhase::loading, "loading", "loading"},
        {ExamPhase::welcome, "welcome", "welcome"},
        {ExamPhase::running, "running", "running"},
        {ExamPhase::review, "review", "review"},
        {ExamPhase::transition, "transition", "transition"},
        {ExamPhase::submitting, "submitting", "submitting"},
        {ExamPhase::offlineWaiting, "offlineWaiting", "offlineWaiting"},
        {ExamPhase::done, "done", "done"},
    };
};

enum class ExamDoneReason { submitted, terminated, savedAndExited };
template <> struct WireEnum<ExamDoneReason> {
    static constexpr std::string_view typeName = "ExamDoneReason";
    static constexpr EnumMember<ExamDoneReason> members[] = {
        {ExamDoneReason::submitted, "submitted", "submitted"},
        {ExamDoneReason::terminated, "terminated", "terminated"},
        {ExamDoneReason::savedAndExited, "savedAndExited", "savedAndExited"},
    };
};

enum class ExamNoticeKind {
    pauseNeedsConnection,
    reportSent,
    reportDeduped,
    reportQueued,
    reconnecting,
    reconnected,
    savedOffline,
    timeUp,
};
template <> struct WireEnum<ExamNoticeKind> {
    static constexpr std::string_view typeName = "ExamNoticeKind";
    static constexpr EnumMember<ExamNoticeKind> members[] = {
        {ExamNoticeKind::pauseNeedsConnection, "pauseNeedsConnection", "pauseNeedsConnection"},
        {ExamNoticeKind::reportSent, "reportSent", "reportSent"},
        {ExamNoticeKind::reportDeduped, "reportDeduped", "reportDeduped"},
        {ExamNoticeKind::reportQueued, "reportQueued", "reportQueued"},
        {ExamNoticeKind::reconnecting, "reconnecting", "reconnecting"},
        {ExamNoticeKind::reconnected, "reconnected", "reconnected"},
        {ExamNoticeKind::savedOffline, "savedOffline", "savedOffline"},
        {ExamNoticeKind::timeUp, "timeUp", "timeUp"},
    };
};

enum class EngineProblemKind {
    loadFailed,     // the paper could not be opened (retryable)
    notAvailable,   // the paper is no longer available to the student
    sendRefused,    // the server refused part of the work
    sendStuck,      // the server could not take the answers just now (retryable)
    storageFailed,  // the local store could not be written or read
    updateRequired, // the application must be updated to continue
};
template <> struct WireEnum<EngineProblemKind> {
    static constexpr std::string_view typeName = "EngineProblemKind";
    static constexpr EnumMember<EngineProblemKind> members[] = {
        {EngineProblemKind::loadFailed, "loadFailed", "loadFailed"},
        {EngineProblemKind::notAvailable, "notAvailable", "notAvailable"},
        {EngineProblemKind::sendRefused, "sendRefused", "sendRefused"},
        {EngineProblemKind::sendStuck, "sendStuck", "sendStuck"},
        {EngineProblemKind::storageFailed, "storageFailed", "storageFailed"},
        {EngineProblemKind::updateRequired, "updateRequired", "updateRequired"},
    };
};

enum class ReportOutcome { sent, deduped, queued };
template <> struct WireEnum<ReportOutcome> {
    static constexpr std::string_view typeName = "ReportOutcome";
    static constexpr EnumMember<ReportOutcome> members[] = {
        {ReportOutcome::sent, "sent", "sent"},
        {ReportOutcome::deduped, "deduped", "deduped"},
        {ReportOutcome::queued, "queued", "queued"},
    };
};

} // namespace quorlan
