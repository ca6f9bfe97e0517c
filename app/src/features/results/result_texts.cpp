/*
 * Turns the figures and answers of a sitting into the strings a result page shows: the change
 * line, percentages, scores, dates, the eyebrow and the texts of a question cell. The functions
 * keep no state, so they can be called in any order. Missing figures end in a dash or a fallback
 * phrase rather than in an error. Model strings pass through fromUtf8 before they are joined with
 * the literals here.
 */
#include "features/results/result_texts.h"

#include "core/models/paper_subject.h"
#include "features/library/paper_date.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <cstdlib>

namespace quorlan {

namespace {

QString fromUtf8(const std::string &text) {
    return QString::fromStdString(text);
}

QString joinedAnswers(const QuestionResult &question) {
    QStringList answers;
    for (const std::string &answer : question.correctAnswerList()) {
        answers << fromUtf8(answer);
    }
    return answers.join(QStringLiteral(" or "));
}

} // namespace

// A delta without a previous score still reads as a first sitting, because the second test asks
// for both. With 1250 now, 1200 before and no delta, the change is 50 and the text "+50 since your
// last sitting".
ScoreChange scoreChangeText(const PastpaperResult &result) {
    std::optional<std::int64_t> change = result.scoreDelta;
    if (!change && result.score && result.previousScore) {
        change = *result.score - *result.previousScore;
    }
    if (!result.previousScore || !change) {
        return {QStringLiteral("Your first sitting of this paper"), ScoreChangeLook::first};
    }
    if (*change > 0) {
        return {QStringLiteral("+%1 since your last sitting").arg(*change),
                ScoreChangeLook::rising};
    }
    if (*change < 0) {
        // The sign is dropped because the words carry it: a change of -30 reads "30 below your
        // last sitting".
        return {QStringLiteral("%1 below your last sitting").arg(-*change),
                ScoreChangeLook::falling};
    }
    return {QStringLiteral("The same as your last sitting"), ScoreChangeLook::same};
}

std::optional<std::int64_t> roundedPercent(std::int64_t part, std::int64_t whole) {
    if (whole == 0) {
        return std::nullopt;
    }
    // Integer rounding, halves away from zero, without a detour through
    // floating point.
    const std::int64_t scaled = part * 100;
    // Division truncates towards zero, so the remainder decides whether to go one step further
    // out. For 2 of 3, 200 / 3 gives 66 with remainder 2, and 4 >= 3 lifts it to 67; for 1 of 3,
    // remainder 1 gives 2 < 3 and 33 stays.
    const std::int64_t quotient = scaled / whole;
    const std::int64_t remainder = scaled % whole;
    if (2 * std::llabs(remainder) >= std::llabs(whole)) {
        // The sign comes from the operands, not from the quotient, which may be 0 and then has
        // none.
        return quotient + ((scaled < 0) != (whole < 0) ? -1 : 1);
    }
    return quotient;
}

QString percentText(std::int64_t part, std::int64_t whole) {
    const std::optional<std::int64_t> percent = roundedPercent(part, whole);
    return percent ? QStringLiteral("%1%").arg(*percent) : QStringLiteral("—");
}

QString scoreText(const std::optional<std::int64_t> &score) {
    return score ? QString::number(*score) : QStringLiteral("—");
}

QString localDateText(Instant instant) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
    const QDate date = QDateTime::fromMSecsSinceEpoch(ms).toLocalTime().date();
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(date, QStringLiteral("MMM d, yyyy"));
}

QString pastpaperEyebrow(const std::optional<PastpaperRow> &paper) {
    if (!paper) {
        return QStringLiteral("PAST PAPER");
    }
    const QStringList parts{fromUtf8(paper->displayTitle()),
                            fromUtf8(paperSubjectLabel(paper->subject)),
                            fromUtf8(paperDateLabel(paper->practiceDate))};
    return parts.join(QStringLiteral(" · ")).toUpper();
}

QString questionTooltip(const QuestionResult &question) {
    const QString answer = fromUtf8(question.studentAnswer.value_or(""));
    switch (question.outcome()) {
    case QuestionOutcome::correct:
        return QStringLiteral("Your answer ") + answer;
    case QuestionOutcome::incorrect:
        return QStringLiteral("You put ") + answer + QStringLiteral(" · correct ") +
               joinedAnswers(question);
    case QuestionOutcome::skipped:
        // Leaves the switch for the skipped text below, which also serves a value outside the
        // enumerators.
        break;
    }
    return QStringLiteral("Skipped · correct ") + joinedAnswers(question);
}

QString questionAccessibleLabel(const QuestionResult &question) {
    QString label = QStringLiteral("Question %1, ").arg(question.order);
    switch (question.outcome()) {
    case QuestionOutcome::correct:
        label += QStringLiteral("correct");
        break;
    case QuestionOutcome::incorrect:
        label += QStringLiteral("to review");
        break;
    case QuestionOutcome::skipped:
        label += QStringLiteral("skipped");
        break;
    }
    if (question.wasFlagged) {
        label += QStringLiteral(", marked for review");
    }
    return label;
}

} // namespace quorlan
