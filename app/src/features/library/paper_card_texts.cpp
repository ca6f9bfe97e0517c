/*
 * Builds the strings a paper card shows from its row and normalised state, keeping nothing between
 * calls. The status decides the badge and the caption, and together with the number of sittings
 * whether score and history appear. Wording and month names are fixed English, while an instant is
 * first moved to the local time zone.
 */
#include "features/library/paper_card_texts.h"

#include "core/models/paper_subject.h"
#include "features/library/paper_date.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <chrono>

namespace quorlan {

QString paperCountText(int shown, int total) {
    // Equal counts take the short form, also when a filter is set but hides nothing: 12 of 12
    // reads "12 papers".
    if (shown == total)
        return QStringLiteral("%1 %2").arg(total).arg(total == 1 ? QStringLiteral("paper")
                                                                 : QStringLiteral("papers"));
    return QStringLiteral("%1 of %2 papers").arg(shown).arg(total);
}

QString statusBadgeText(PastpaperStatus status) {
    switch (status) {
    case PastpaperStatus::newPaper:
        return QStringLiteral("Not started");
    case PastpaperStatus::progress:
        return QStringLiteral("In progress");
    case PastpaperStatus::reopened:
        return QStringLiteral("Assigned again");
    case PastpaperStatus::completed:
        return QStringLiteral("Completed");
    }
    return {};
}

QString shortDateText(Instant instant) {
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
    // The zone is applied before the date is taken, so an instant shortly after midnight UTC shows
    // the day before in zones west of it.
    const QDate local = QDateTime::fromMSecsSinceEpoch(millis).toLocalTime().date();
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(local, QStringLiteral("MMM d, yyyy"));
}

QString scoreText(std::optional<std::int64_t> score) {
    return score ? QString::number(*score) : QStringLiteral("—");
}

std::optional<QString> historyLinkText(const PastpaperCardState &state) {
    // A completed paper needs a second sitting for the link, while a reopened or in-progress one
    // needs just one and then reads "History · 1 attempt".
    const bool shown = state.status == PastpaperStatus::completed
                           ? state.sittings > 1
                           : state.status != PastpaperStatus::newPaper && state.sittings > 0;
    if (!shown)
        return std::nullopt;
    return QStringLiteral("History · %1 %2")
        .arg(state.sittings)
        .arg(state.sittings == 1 ? QStringLiteral("attempt") : QStringLiteral("attempts"));
}

bool showsScore(const PastpaperCardState &state) {
    switch (state.status) {
    case PastpaperStatus::completed:
    case PastpaperStatus::reopened:
        return true;
    case PastpaperStatus::progress:
        return state.sittings > 0;
    case PastpaperStatus::newPaper:
        return false;
    }
    return false;
}

QString scoreCaption(PastpaperStatus status) {
    return status == PastpaperStatus::completed ? QStringLiteral("YOUR SCORE")
                                                : QStringLiteral("LAST SCORE");
}

QString cardSemanticLabel(const PaperItem &item) {
    return QStringList{QString::fromStdString(item.row.displayTitle()),
                       QString::fromStdString(paperSubjectLabel(item.row.subject)),
                       QString::fromStdString(paperDateLabel(item.row.practiceDate)),
                       statusBadgeText(item.state.status)}
        .join(QStringLiteral(", "));
}

} // namespace quorlan
