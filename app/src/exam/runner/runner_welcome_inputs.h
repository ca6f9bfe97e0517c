#pragma once

#include "exam/engine/session/exam_enums.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

namespace quorlan {
class ExamSession;
}

namespace quorlan::sitting {

// What the welcome screen shows before the first module starts.
struct WelcomeInputs {
    QString title{};
    QString subjectLabel{};
    std::function<void()> onStart{};
    QString kindLabel{};
    long minutes = 0;
    std::optional<long> questionCount = std::nullopt;
    bool starting = false;
    // The test runs in the lockdown and opens in full screen.
    bool fullScreen = false;
};

// Whole minutes of the module, rounded to the nearest, halves up: 29 s is
// 0, 30 s is 1, 90 s is 2.
long welcomeMinutes(std::chrono::seconds remaining);
QString welcomeKindLabel(ExamKind kind);
// The tiles' values: "—" where there is nothing worth showing.
QString welcomeMinutesValue(long minutes);
QString welcomeQuestionsValue(std::optional<long> count);
QString welcomeSubtitle(const QString &subjectLabel);
// The rules, one per line; the full-screen rule only for a locked test.
QStringList welcomeRules(bool fullScreen);

// The welcome inputs as the runner fills them from a session.
WelcomeInputs welcomeInputsFor(const ExamSession &session, bool starting, bool fullScreen,
                               std::function<void()> onStart);

} // namespace quorlan::sitting
