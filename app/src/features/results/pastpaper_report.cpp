/*
 * Lays out the report of a finished practice test from one result; a different result needs a new
 * widget, and the download error is the part updated afterwards. The constructor stacks the score
 * card, the tiles, the modules, the question grid and, when the paper is known and has sittings,
 * its history. Clicks leave through the callbacks in actions_, which are copied into the button
 * handlers, so the report itself does no navigation.
 */
#include "features/results/pastpaper_report.h"

#include "features/results/question_grid.h"
#include "features/results/result_downloads.h"
#include "features/results/result_style.h"
#include "features/results/result_texts.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/app_card.h"
#include "uikit/controls/icon_view.h"
#include "uikit/controls/status_badge.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace quorlan {

namespace {

// The ceiling is fixed here, not read from the result, and serves both the main score and the
// history rows.
const QString kOutOf = QStringLiteral("/ 800");

// Labels given no key keep an empty object name; those with one can be found by it.
StyledLabel *label(const QString &text, const TextStyle &style, const QString &key = {}) {
    auto *shown = new StyledLabel(text, style);
    if (!key.isEmpty()) {
        shown->setObjectName(key);
    }
    return shown;
}

// A section's capitalised title over its card.
QWidget *section(const QString &title, QWidget *body, const QString &key) {
    const ResultStyle &style = ResultStyle::standard();
    auto *block = new QWidget;
    block->setObjectName(key);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    // One and a half line gaps: a gap of 8 gives 8 + 4 = 12.
    column->setSpacing(style.lineGap + style.lineGap / 2);
    column->addWidget(label(title, AppText::groupLabel()));
    column->addWidget(new AppCard(body, style.cardPadding, style.cardRadius, style.cardBorder));
    return block;
}

// The score and its suffix on one baseline.
QHBoxLayout *scoreRow(const QString &score, const TextStyle &look, int suffixLift,
                      const QString &key, bool trailingStretch = true) {
    // The layout is returned without a parent, so the caller must add it to another layout, which
    // then takes over the labels in it.
    auto *row = new QHBoxLayout;
    row->setSpacing(ResultStyle::standard().lineGap);
    row->addWidget(label(score, look, key), 0, Qt::AlignBottom);
    auto *suffix = label(kOutOf, AppText::scoreSuffix());
    // Bottom alignment alone would set the small suffix lower than the score's baseline; the
    // margin lifts it, by an amount the caller picks for the score's size.
    suffix->setContentsMargins(0, 0, 0, suffixLift);
    row->addWidget(suffix, 0, Qt::AlignBottom);
    // History rows pass false, because they go on to add badges, a date and buttons and place a
    // stretch of their own.
    if (trailingStretch) {
        row->addStretch(1);
    }
    return row;
}

} // namespace

// The actions are moved into the member first, so the helpers below must read actions_; the
// parameter is empty by then. No reference to the paper is kept, so the caller may pass a
// temporary.
PastpaperReport::PastpaperReport(AppServices &services, const PastpaperResult &result,
                                 const std::optional<PastpaperRow> &paper, Actions actions,
                                 QWidget *parent)
    : QWidget(parent)
    , actions_(std::move(actions)) {
    const ResultStyle &style = ResultStyle::standard();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style.sectionGap);
    column->addWidget(scoreCard(services, result, paper));
    column->addWidget(tiles(result));
    column->addWidget(
        section(QStringLiteral("MODULES"), modules(result), QStringLiteral("resultModules")));

    // The handler captures a copy of the callback instead of this. It is tested before use because
    // calling an empty std::function throws.
    const auto review = actions_.review;
    grid_ = new QuestionGrid(result, [review](const QuestionResult &question) {
        if (review) {
            review(question.id);
        }
    });
    column->addWidget(
        section(QStringLiteral("QUESTIONS"), grid_, QStringLiteral("resultQuestions")));
    // An unknown paper or an empty history leaves out the whole section, title included.
    if (paper && !paper->history.empty()) {
        column->addWidget(section(QStringLiteral("HISTORY"), history(services, result, *paper),
                                  QStringLiteral("resultHistory")));
    }
}

// Relies on scoreCard having created the label, which the constructor guarantees. No text clears
// and hides it.
void PastpaperReport::showDownloadError(const std::optional<QString> &text) {
    downloadError_->setText(text.value_or(QString()));
    downloadError_->setVisible(text.has_value());
}

// Also creates downloadError_, so it must run before showDownloadError can be called.
QWidget *PastpaperReport::scoreCard(AppServices &services, const PastpaperResult &result,
                                    const std::optional<PastpaperRow> &paper) {
    const ResultStyle &style = ResultStyle::standard();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style.lineGap);
    column->addWidget(
        label(pastpaperEyebrow(paper), AppText::eyebrow(), QStringLiteral("resultEyebrow")));
    column->addLayout(scoreRow(scoreText(result.score), AppText::scoreLarge(),
                               style.largeSuffixLift, QStringLiteral("resultScore")));

    const ScoreChange change = scoreChangeText(result);
    // Only a rise gets its own colour. A fall shares the quiet colour with the remaining looks and
    // is told apart by its arrow, which those do not have.
    const QRgb changeColour =
        change.look == ScoreChangeLook::rising ? style.changeRising : style.changeQuiet;
    auto *changeRow = new QHBoxLayout;
    changeRow->setSpacing(style.legendGap);
    if (change.look == ScoreChangeLook::rising || change.look == ScoreChangeLook::falling) {
        const LucideIcon arrow =
            change.look == ScoreChangeLook::rising ? style.risingIcon : style.fallingIcon;
        changeRow->addWidget(new IconView(arrow, style.changeIconSize, changeColour));
    }
    changeRow->addWidget(label(change.text, AppText::body().withColour(changeColour),
                               QStringLiteral("resultChange")));
    changeRow->addStretch(1);
    column->addLayout(changeRow);
    if (result.completedAt) {
        column->addWidget(label(QStringLiteral("Completed ") + localDateText(*result.completedAt),
                                AppText::small(), QStringLiteral("resultCompleted")));
    }

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(style.buttonGap);
    const auto review = actions_.review;
    // Passes no question id, so the review opens at its start; the grid's handler passes the id of
    // the chosen question.
    auto *reviewAll = new AppButton(QStringLiteral("Review questions"), [review] {
        if (review) {
            review(std::nullopt);
        }
    });
    reviewAll->setObjectName(QStringLiteral("resultReviewQuestions"));
    buttons->addWidget(reviewAll);
    // An attempt without a score gets no certificate button.
    if (result.score) {
        buttons->addWidget(result_downloads::pastpaperCertificate(services, result.attemptId,
                                                                  actions_.onDownloadError));
    }
    const ResultTotals totals = result.totals.value_or(ResultTotals{});
    // The report is offered only when something was missed: 3 incorrect and 2 skipped make 5 and
    // show the button, while a fully correct attempt has none. Absent totals fall back to the
    // default ones.
    if (totals.incorrect + totals.skipped > 0) {
        buttons->addWidget(result_downloads::pastpaperReport(services, result.attemptId,
                                                             actions_.onDownloadError));
    }
    buttons->addStretch(1);
    column->addSpacing(style.lineGap);
    column->addLayout(buttons);

    downloadError_ = label(QString(), AppText::small().withColour(style.errorText),
                           QStringLiteral("resultDownloadError"));
    downloadError_->setWordWrap(true);
    // Hidden until an error arrives. Downloads started from the history rows report to this same
    // line.
    downloadError_->hide();
    column->addWidget(downloadError_);
    auto *card = new AppCard(body, style.cardPadding, style.cardRadius, style.cardBorder);
    card->setObjectName(QStringLiteral("resultScoreCard"));
    return card;
}

QWidget *PastpaperReport::tiles(const PastpaperResult &result) {
    const ResultStyle &style = ResultStyle::standard();
    const ResultTotals totals = result.totals.value_or(ResultTotals{});
    // When no percentage can be given, the tile reads "0%" instead of staying blank.
    const std::int64_t accuracy = roundedPercent(totals.correct, totals.questions).value_or(0);
    struct Tile {
        QString label;
        QString value;
        QString key;
    };
    // Skipped questions count as ones to review, so 3 incorrect and 2 skipped show 5, the same sum
    // that decides on the report button in scoreCard.
    const Tile shown[] = {
        {QStringLiteral("Correct"), QString::number(totals.correct),
         QStringLiteral("resultTileCorrect")},
        {QStringLiteral("To review"), QString::number(totals.incorrect + totals.skipped),
         QStringLiteral("resultTileToReview")},
        {QStringLiteral("Accuracy"), QStringLiteral("%1%").arg(accuracy),
         QStringLiteral("resultTileAccuracy")},
    };
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style.buttonGap + style.lineGap);
    for (const Tile &tile : shown) {
        auto *body = new QWidget;
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(style.lineGap / 2);
        column->addWidget(label(tile.label.toUpper(), AppText::eyebrow()));
        column->addWidget(label(tile.value, AppText::score(), tile.key));
        // Equal stretch factors let the three tiles share the width evenly, whatever their
        // numbers.
        layout->addWidget(new AppCard(body, style.tilePadding, style.tileRadius, style.cardBorder),
                          1);
    }
    return row;
}

QWidget *PastpaperReport::modules(const PastpaperResult &result) {
    const ResultStyle &style = ResultStyle::standard();
    std::vector<ModuleScore> modules = result.modules;
    // Sorts a copy, as the result is const. Modules arriving as 2, 1 are listed 1, 2, and those
    // with equal order keep the order of the reply.
    std::ranges::stable_sort(modules, {}, &ModuleScore::order);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style.lineGap + style.lineGap / 2);
    for (const ModuleScore &module : modules) {
        auto *row = new QHBoxLayout;
        // The number comes from the module's order field, not its place in the list: orders 1 and
        // 3 read "Module 1" and "Module 3". The percent label's object name uses the same number.
        row->addWidget(label(QStringLiteral("Module %1").arg(module.order), AppText::cardTitle()));
        row->addStretch(1);
        row->addWidget(
            label(QStringLiteral("%1 / %2 correct").arg(module.correct).arg(module.total),
                  AppText::bodyMuted()));
        row->addSpacing(style.sectionGap);
        row->addWidget(label(percentText(module.correct, module.total), AppText::cardTitle(),
                             QStringLiteral("resultModulePercent-%1").arg(module.order)));
        column->addLayout(row);
    }
    return body;
}

// Rows follow the order of paper.history without sorting. Each pairs a sitting's score and date
// with the actions that make sense for it.
QWidget *PastpaperReport::history(AppServices &services, const PastpaperResult &result,
                                  const PastpaperRow &paper) {
    const ResultStyle &style = ResultStyle::standard();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style.lineGap);
    bool first = true;
    for (const HistoryEntry &entry : paper.history) {
        // Compared by attempt id. The sitting on display gets a badge in place of a Report button,
        // since its report is already open.
        const bool thisReport = entry.attemptId == result.attemptId;
        auto *rowWidget = new QWidget;
        rowWidget->setObjectName(QStringLiteral("resultHistory-%1").arg(entry.attemptId));
        auto *row = new QHBoxLayout(rowWidget);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(style.buttonGap);
        row->addLayout(
            scoreRow(scoreText(entry.score), AppText::score(), style.suffixLift, {}, false));
        // The badge goes by position, not by date, so the history must come newest first. One row
        // can carry both badges when the newest sitting is the one on display.
        if (first) {
            row->addWidget(new StatusBadge(QStringLiteral("Latest"), style.latestTag), 0,
                           Qt::AlignVCenter);
        }
        if (thisReport) {
            row->addWidget(new StatusBadge(QStringLiteral("This report"), style.thisReportTag), 0,
                           Qt::AlignVCenter);
        }
        row->addSpacing(style.sectionGap);
        // A sitting without a completion time shows a dash, so the column is not left empty.
        row->addWidget(
            label(entry.completedAt ? localDateText(*entry.completedAt) : QStringLiteral("—"),
                  AppText::bodyMuted()),
            0, Qt::AlignVCenter);
        row->addStretch(1);
        if (!thisReport) {
            // The callback and the id are copied because the click comes after this loop, when
            // entry no longer refers to anything valid.
            const auto open = actions_.openReport;
            const std::int64_t attemptId = entry.attemptId;
            auto *report = new AppButton(
                QStringLiteral("Report"),
                [open, attemptId] {
                    if (open) {
                        open(attemptId);
                    }
                },
                AppButtonTone::line, AppButtonSize::small);
            report->setObjectName(QStringLiteral("resultHistoryReport-%1").arg(entry.attemptId));
            row->addWidget(report, 0, Qt::AlignVCenter);
        }
        // Uses the entry's own attempt, so each scored sitting has its own certificate, including
        // the one on display.
        if (entry.score) {
            auto *certificate = result_downloads::pastpaperCertificate(
                services, entry.attemptId, actions_.onDownloadError, AppButtonTone::soft,
                AppButtonSize::small);
            // Naming it by attempt id tells this button apart from those of the other rows.
            certificate->setObjectName(
                QStringLiteral("resultHistoryCertificate-%1").arg(entry.attemptId));
            row->addWidget(certificate, 0, Qt::AlignVCenter);
        }
        column->addWidget(rowWidget);
        first = false;
    }
    return body;
}

} // namespace quorlan
