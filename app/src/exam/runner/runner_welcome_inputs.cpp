/*
 * Turns an exam session into the texts and numbers of the welcome screen. The inputs are a
 * snapshot: minutes and question count are read when they are built and don't follow the session
 * afterwards. The value helpers then turn those numbers into display text, with a dash for
 * anything below one.
 */
#include "exam/runner/runner_welcome_inputs.h"

#include "exam/engine/session/exam_session.h"

#include <cmath>

namespace quorlan::sitting {

long welcomeMinutes(std::chrono::seconds remaining) {
    // Dividing as double keeps the fraction for the rounding: 89 s is about 1.48 and gives 1,
    // where 90 s gives 2.
    return std::lround(static_cast<double>(remaining.count()) / 60.0);
}

QString welcomeKindLabel(ExamKind kind) {
    // Every kind other than midterm gets the second label, including any added later.
    return kind == ExamKind::midterm ? QStringLiteral("Midterm") : QStringLiteral("Past Paper");
}

QString welcomeMinutesValue(long minutes) {
    // Takes minutes already rounded, so 29 s arrives as 0 and shows the dash, while 30 s shows "1
    // min".
    return minutes < 1 ? QStringLiteral("—") : QStringLiteral("%1 min").arg(minutes);
}

QString welcomeQuestionsValue(std::optional<long> count) {
    return !count || *count < 1 ? QStringLiteral("—") : QString::number(*count);
}

QString welcomeSubtitle(const QString &subjectLabel) {
    return QStringLiteral("When you’re ready, start the ") + subjectLabel +
           QStringLiteral(" module below.");
}

QStringList welcomeRules(bool fullScreen) {
    QStringList rules = {
        QStringLiteral("The timer starts when you press Start and cannot be reset."),
        QStringLiteral("You can flag questions for review and return to them before submitting."),
        QStringLiteral("Your answers save automatically as you go."),
    };
    if (fullScreen)
        rules << QStringLiteral(
            "The test opens in full screen — stay in full screen until you finish.");
    return rules;
}

WelcomeInputs welcomeInputsFor(const ExamSession &session, bool starting, bool fullScreen,
                               std::function<void()> onStart) {
    const auto count = static_cast<long>(session.questions().size());
    // Designated initializers must follow the order in which WelcomeInputs declares its fields.
    return {.title = QString::fromStdString(session.title()),
            .subjectLabel = QString::fromStdString(session.subjectLabel()),
            .onStart = std::move(onStart),
            .kindLabel = welcomeKindLabel(session.kind()),
            .minutes = welcomeMinutes(session.remainingTime().value()),
            .questionCount = count > 0 ? std::optional<long>(count) : std::nullopt,
            .starting = starting,
            .fullScreen = fullScreen};
}

} // namespace quorlan::sitting
