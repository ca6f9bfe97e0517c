/*
 * Shows one paper's finished sittings in a modal list and carries the chosen one on to its result.
 * showHistoryDialog() starts a detached coroutine that builds the dialog through a builder, waits
 * for it to close and takes an optional attempt id from it. A row does not open the result itself:
 * its tap closes the dialog with the id as the value, while the modal's own close callback passes
 * none. The coroutine then decides whether anything is left to open.
 */
#include "features/library/history_dialog.h"

#include "core/async/detached.h"
#include "core/models/paper_subject.h"
#include "features/library/library_style.h"
#include "features/library/paper_card_texts.h"
#include "features/library/paper_date.h"
#include "features/services/app_services.h"
#include "uikit/controls/app_dialog_route.h"
#include "uikit/controls/icon_view.h"
#include "uikit/controls/status_badge.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QStringList>
#include <QVBoxLayout>

namespace quorlan {

namespace {

// The three parts are joined without a check, so an empty label would still leave its separator
// behind.
QString subtitleOf(const PastpaperRow &row) {
    return QStringList{QString::fromStdString(row.displayTitle()),
                       QString::fromStdString(paperSubjectLabel(row.subject)),
                       QString::fromStdString(paperDateLabel(row.practiceDate))}
        .join(QStringLiteral(" · "));
}

// The body is returned without a parent for the modal to take in. Widgets added to the column
// become children of the body, which is what lets HistoryDialog find the rows again.
QWidget *historyBody(const PastpaperRow &row, const LibraryStyle &style) {
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style.historyRowGap);
    if (row.history.empty()) {
        auto *none =
            new StyledLabel(QStringLiteral("No finished sittings yet."), AppText::bodyMuted());
        none->setObjectName(QStringLiteral("library.history.none"));
        column->addWidget(none);
        return body;
    }
    const int count = static_cast<int>(row.history.size());
    // Nothing is sorted here: the history is taken to be newest first, so the numbers run down.
    // With three sittings, index 0 becomes "Attempt 3" with the latest mark and index 2 becomes
    // "Attempt 1".
    for (int i = 0; i < count; ++i) {
        auto *entry =
            new HistoryRow(count - i, i == 0, row.history[static_cast<std::size_t>(i)], style);
        column->addWidget(entry);
    }
    return body;
}

// The row and the guarded pointer are taken by value because they must live in the coroutine
// across the wait. The services are only referenced, so they have to outlive the dialog.
QCoro::Task<> runHistoryDialog(AppServices &services, QPointer<QWidget> context, PastpaperRow row) {
    const LibraryStyle &style = LibraryStyle::standard();
    AppDialogRoute::Builder builder = [row, &style] { return new HistoryDialog(row, style); };
    QCoro::Task<std::optional<qint64>> shown =
        showAppDialog<qint64>(context.data(), std::move(builder));
    const std::optional<qint64> chosen = co_await std::move(shown);
    // The card that asked may have gone while the dialog was open.
    if (!chosen || !context || !context->isVisible() || !services.openPastpaperResult)
        co_return;
    // No suspension lies between the checks above and this call, so the context is still there
    // when its raw pointer is passed.
    QCoro::Task<> opening = services.openPastpaperResult(context.data(), *chosen, row);
    co_await std::move(opening);
}

} // namespace

HistoryRow::HistoryRow(int number, bool latest, const HistoryEntry &entry,
                       const LibraryStyle &style, QWidget *parent)
    : Pressable(parent)
    , style_(style)
    , attemptId_(entry.attemptId) {
    // The name carries the attempt's number as shown, not its id.
    setObjectName(QStringLiteral("library.history.attempt.%1").arg(number));
    setFocusRingRadius(style_.historyRowRadius);
    const QString score = entry.score ? QString::number(*entry.score) : QStringLiteral("pending");
    setSemanticLabel(QStringLiteral("Attempt %1, score %2").arg(number).arg(score));

    auto *row = new QHBoxLayout(this);
    const QMargins pad = style_.historyRowPadding;
    row->setContentsMargins(pad);
    row->setSpacing(style_.badgeGap * 2);
    // The inner layouts start without a widget. Their labels become children of this row once the
    // layouts are added to the outer one.
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(style_.badgeGap);
    titleRow->addWidget(
        new StyledLabel(QStringLiteral("Attempt %1").arg(number), AppText::cardTitle()));
    if (latest) {
        auto *badge = new StatusBadge(QStringLiteral("Latest"), {.foreground = style_.latestText,
                                                                 .background = style_.latestFill});
        badge->setObjectName(QStringLiteral("library.history.latest"));
        titleRow->addWidget(badge);
    }
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    // The caption is made even when the completion time is absent; its text is then empty.
    texts->addWidget(new StyledLabel(
        entry.completedAt ? shortDateText(*entry.completedAt) : QString(), AppText::caption()));
    // The texts take all the spare width, which pushes the score and the chevron to the right
    // edge.
    row->addLayout(texts, 1);
    row->addWidget(
        new StyledLabel(scoreText(entry.score) + QStringLiteral(" / 800"), AppText::cardTitle()));
    row->addWidget(new IconView(style_.chevronIcon, style_.iconSize + 2, palette::kFaint));
    // The value is wrapped explicitly as qint64, the type runHistoryDialog() asks for. On some
    // platforms std::int64_t is a different type of the same size, and QVariant tells the two
    // apart.
    setOnTap([this] { AppDialogRoute::close(this, QVariant::fromValue<qint64>(attemptId_)); });
}

void HistoryRow::paintContent(QPainter &painter, const PressableState &state) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(
        QColor::fromRgba(state.hovered ? style_.historyRowHover : style_.historyRowFill));
    painter.drawRoundedRect(QRectF(rect()), style_.historyRowRadius, style_.historyRowRadius);
}

HistoryDialog::HistoryDialog(const PastpaperRow &row, const LibraryStyle &style, QWidget *parent)
    : AppModal(
          QStringLiteral("History"), historyBody(row, style),
          [this] { AppDialogRoute::close(this); },
          {.subtitle = subtitleOf(row),
           .icon = style.historyIcon,
           .danger = false,
           .actions = {},
           .maxWidth = 512,
           .maxHeight = std::nullopt},
          parent) {
    setObjectName(QStringLiteral("library.history"));
    // The rows are made in historyBody() before the modal itself is constructed, so they are
    // collected from the body afterwards. The list holds plain pointers to widgets the body owns,
    // and stays empty for a paper without sittings.
    const QList<HistoryRow *> made = body()->findChildren<HistoryRow *>();
    rows_.assign(made.begin(), made.end());
}

// Returns without waiting for the dialog. The row is copied into the coroutine, so the caller's
// reference need not last beyond this call.
void showHistoryDialog(AppServices &services, QWidget *context, const PastpaperRow &row) {
    startDetached(runHistoryDialog(services, QPointer<QWidget>(context), row), {});
}

} // namespace quorlan
