#pragma once

#include "core/api/v1_api.h"
#include "core/http/api_exception.h"
#include "features/results/save_location_picker.h"

#include <QByteArray>
#include <QString>
#include <deque>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <vector>

namespace quorlan::test {

// The file dialog, answered by the test: every pick gives `answer`.
class ScriptedPicker final : public SaveLocationPicker {
public:
    std::optional<QString> answer;
    std::vector<QString> suggestions;

    QCoro::Task<std::optional<QString>> pick(QString suggestedName) override {
        suggestions.push_back(suggestedName);
        // A copy: a member named in co_return may be moved from.
        std::optional<QString> chosen = answer;
        co_return chosen;
    }
};

inline QCoro::Task<QByteArray> bytesNow(QByteArray bytes) {
    co_return bytes;
}

inline QCoro::Task<QByteArray> networkFailureNow() {
    throw NetworkError(NetworkError::kNoConnection);
    co_return QByteArray();
}

// A backend whose midterm results the test writes: each poll takes the next
// reply (the last one stays). Answers at once; nothing else is called.
class ScriptedMidtermApi final : public V1Api {
public:
    std::deque<MidtermResult> replies;
    int polls = 0;

    QCoro::Task<MidtermResult> midtermResult(std::int64_t) override {
        ++polls;
        MidtermResult reply = replies.front();
        if (replies.size() > 1) {
            replies.pop_front();
        }
        co_return reply;
    }
    QCoro::Task<QByteArray> midtermCertificatePdf(std::string) override {
        co_return QByteArray("%PDF certificate");
    }
    QCoro::Task<QByteArray> midtermErrorReportPdf(std::int64_t) override {
        co_return QByteArray("%PDF report");
    }

    // clang-format off
    QCoro::Task<AuthTokens> authLogin(AuthLoginRequest) override { unused(); }
    QCoro::Task<AuthTokens> authRefresh(RefreshRequest) override { unused(); }
    QCoro::Task<HomeFetch> home(std::optional<std::string>) override { unused(); }
    QCoro::Task<ExamBundle> pastpaperOpen(std::int64_t, PastpaperOpenRequest) override { unused(); }
    QCoro::Task<AttemptEnvelope> pastpaperStart(std::int64_t, std::string) override { unused(); }
    QCoro::Task<WriteOutcome> pastpaperSync(std::int64_t, SyncRequest, std::string) override { unused(); }
    QCoro::Task<SubmitOutcome> pastpaperSubmit(std::int64_t, SyncRequest, std::string) override { unused(); }
    QCoro::Task<AttemptEnvelope> pastpaperPause(std::int64_t) override { unused(); }
    QCoro::Task<AttemptEnvelope> pastpaperResume(std::int64_t) override { unused(); }
    QCoro::Task<PastpaperResult> pastpaperResult(std::int64_t, ContentHashes) override { unused(); }
    QCoro::Task<QByteArray> pastpaperReportPdf(std::int64_t) override { unused(); }
    QCoro::Task<QByteArray> pastpaperCertificatePdf(std::int64_t) override { unused(); }
    QCoro::Task<MidtermPrepareResponse> midtermPrepare(std::int64_t, MidtermPrepareRequest) override { unused(); }
    QCoro::Task<LockdownChallenge> midtermChallenge(std::int64_t) override { unused(); }
    QCoro::Task<LockdownSession> midtermSession(std::int64_t, LockdownSessionRequest) override { unused(); }
    QCoro::Task<ExamBundle> midtermOpen(std::int64_t, MidtermOpenRequest, std::string) override { unused(); }
    QCoro::Task<WriteOutcome> midtermSync(std::int64_t, SyncRequest, std::string, std::string) override { unused(); }
    QCoro::Task<SubmitOutcome> midtermSubmit(std::int64_t, SyncRequest, std::string, std::string) override { unused(); }
    QCoro::Task<OffscreenOutcome> midtermOffscreen(std::int64_t, OffscreenRequest, std::string, std::string) override { unused(); }
    QCoro::Task<void> annotationWrite(AnnotationWriteRequest) override { unused(); }
    QCoro::Task<QuestionReportResponse> questionReport(QuestionReportRequest, std::string) override { unused(); }
    QCoro::Task<MediaResponse> media(AttemptKind, std::int64_t, std::optional<std::string>) override { unused(); }
    // clang-format on

private:
    [[noreturn]] static void unused() {
        throw std::logic_error("the midterm result page calls only its result and PDFs");
    }
};

} // namespace quorlan::test
