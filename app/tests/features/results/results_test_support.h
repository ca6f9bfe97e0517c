#pragma once

#include "core/http/api_exception.h"
#include "features/results/save_location_picker.h"
#include "unused_v1_api.h"

#include <QByteArray>
#include <QString>
#include <deque>
#include <optional>
#include <qcoro/qcorotask.h>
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
class ScriptedMidtermApi final : public UnusedV1Api {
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
};

} // namespace quorlan::test
