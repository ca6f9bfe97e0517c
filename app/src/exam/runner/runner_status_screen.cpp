/*
 * Builds a status screen once, in its constructor, from a content record: a column of mark, texts
 * and optional action, held in the middle by stretches on all four sides. After that only the
 * column's width changes, following the window in the resize handler. The factory functions at the
 * end pair each content builder with this layout; one of them also adds a button. Widgets made
 * here belong to their Qt parents, so deleting the screen deletes them too.
 */
#include "exam/runner/runner_status_screen.h"

#include "exam/runner/runner_icons_view.h"
#include "exam/runner/runner_status_home_button.h"
#include "exam/runner/runner_style_palette.h"
#include "exam/runner/runner_style_spinner.h"
#include "exam/runner/runner_style_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace quorlan::sitting {
namespace {

constexpr int kMaxWidth = 448;
constexpr int kPageMargin = 24;
constexpr int kGlyphSize = 40;
constexpr int kAfterMark = 24;
constexpr int kBodyAfterTitle = 8;
constexpr int kBodyWithoutTitle = 20;
constexpr int kExtraGap = 8;
constexpr int kActionGap = 24;

// Makes a wrapped, centred text whose object name is its key. The parent owns the label.
QLabel *textLabel(const QString &key, const QString &text, const RunnerTextStyle &style,
                  QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(key);
    label->setFont(style.font());
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    // A label draws plain text in the palette's WindowText colour, so the style's colour has to be
    // set there as well as its font.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(style.colour));
    label->setPalette(palette);
    return label;
}

} // namespace

StatusScreen::StatusScreen(const StatusScreenContent &content, QWidget *action, QWidget *parent)
    : QWidget(parent)
    , content_(content) {
    setObjectName(content.key);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    outer->addStretch(1);

    auto *column = new QWidget(this);
    column->setFixedWidth(kMaxWidth);
    column_ = column;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    // With no default spacing, the gaps are exactly the ones added by hand below.
    layout->setSpacing(0);

    QWidget *mark = nullptr;
    // Busy wins over a glyph when both are set. With neither, there is no mark and the column
    // starts with the texts.
    if (content.busy)
        mark = new BorderSpinner(RunnerSpinnerStyle::statusScreen(content.accent), column);
    else if (content.glyph)
        mark = new LucideIcon(*content.glyph, kGlyphSize, runner_palette::kSlate500, std::nullopt,
                              column);
    if (mark)
        layout->addWidget(mark, 0, Qt::AlignHCenter);

    if (content.title) {
        // The gap belongs between mark and title, so a title without a mark starts at the top of
        // the column.
        if (mark)
            layout->addSpacing(kAfterMark);
        layout->addWidget(textLabel(QStringLiteral("status.title"), *content.title,
                                    runnerText(20, {.height = 1.4, .weight = 700}), column));
    }
    // The gap above the body depends on the title alone: 8 under a title, otherwise 20, whether or
    // not a mark stands above it.
    layout->addSpacing(content.title ? kBodyAfterTitle : kBodyWithoutTitle);
    layout->addWidget(textLabel(QStringLiteral("status.body"), content.body,
                                runnerText(16, {.colour = runner_palette::kSlate500}), column));
    if (content.extra) {
        layout->addSpacing(kExtraGap);
        layout->addWidget(textLabel(QStringLiteral("status.extra"), *content.extra,
                                    runnerText(14, {.colour = runner_palette::kSlate400}), column));
    }
    if (action) {
        layout->addSpacing(kActionGap);
        // Hands the action to the column, which from here on owns and deletes it, whatever parent
        // it came with.
        action->setParent(column);
        layout->addWidget(action, 0, Qt::AlignHCenter);
    }
    // Stretches rather than an alignment: an aligned widget would be given
    // its size hint, and the wrapped texts need their height for the width.
    auto *centred = new QHBoxLayout();
    centred->addStretch(1);
    centred->addWidget(column);
    centred->addStretch(1);
    outer->addLayout(centred);
    outer->addStretch(1);
}

void StatusScreen::resizeEvent(QResizeEvent *) {
    // Keeps the page margin on both sides until the column reaches its widest: a screen 400 wide
    // gives 400 - 48 = 352, one 600 wide gives 448. The lower bound stops a screen narrower than
    // its margins from asking for a negative width.
    column_->setFixedWidth(std::clamp(width() - 2 * kPageMargin, 0, kMaxWidth));
}

void StatusScreen::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(runner_palette::kWhite));
}

StatusScreen *makeLoadingScreen(const QString &message, const QString &key, QWidget *parent) {
    return new StatusScreen(loadingScreenContent(message, key), nullptr, parent);
}

StatusScreen *makeModuleTransitionScreen(std::int64_t nextModule, const QString &body,
                                         bool announced, bool online, QWidget *parent) {
    return new StatusScreen(moduleTransitionScreenContent(nextModule, body, announced, online),
                            nullptr, parent);
}

StatusScreen *makeSubmittingScreen(bool online, QWidget *parent) {
    return new StatusScreen(submittingScreenContent(online), nullptr, parent);
}

StatusScreen *makeOfflineWaitingScreen(QWidget *parent) {
    return new StatusScreen(offlineWaitingScreenContent(), nullptr, parent);
}

StatusScreen *makeSavedOfflineExitScreen(std::function<void()> onContinue, QWidget *parent) {
    // The button is made without a parent because the screen does not exist yet; the screen's
    // constructor adopts it.
    return new StatusScreen(savedOfflineExitScreenContent(),
                            new StatusHomeButton(std::move(onContinue)), parent);
}

} // namespace quorlan::sitting
