/*
 * Builds a bar of fixed height whose title label takes the spare width beside an exit button. The
 * whole title stays in title_, and elideTitle() works out the label's text from it after
 * construction and on each resize, so cut words come back when the bar grows.
 */
#include "exam/launch/pastpaper_review_header.h"

#include "exam/launch/pill_button.h"
#include "exam/runner/runner_style_text.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <cmath>

namespace quorlan::sitting {

PastpaperReviewHeader::PastpaperReviewHeader(const QString &title, std::function<void()> onExit,
                                             QWidget *parent, const PastpaperReviewStyle &style)
    : QWidget(parent)
    , style_(style)
    , title_(title) {
    // Rounded up, so a styled height of 56.5 gives 57 pixels and none of it is lost.
    setFixedHeight(static_cast<int>(std::ceil(style_.headerHeight)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    titleLabel_ = new QLabel(this);
    titleLabel_->setObjectName(QStringLiteral("qreview.title"));
    titleLabel_->setFont(runnerText(style_.textSize, {.weight = style_.titleWeight}).font());
    QPalette palette = titleLabel_->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(style_.ink));
    titleLabel_->setPalette(palette);
    // Assistive tools get the whole title even while the label's text is cut.
    titleLabel_->setAccessibleName(title_);
    // The label may shrink below its text; it is cut with an ellipsis then.
    titleLabel_->setMinimumWidth(0);
    // Ignored makes the layout disregard the label's size hint, so a long title can't force the
    // bar wider.
    titleLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    exitButton_ = new RunnerPillButton(QStringLiteral("Back to results"), std::move(onExit), false,
                                       QStringLiteral("qreview.exit"), this);

    auto *row = new QHBoxLayout(this);
    const int padding = static_cast<int>(style_.paddingX);
    row->setContentsMargins(padding, 0, padding, 0);
    row->setSpacing(static_cast<int>(style_.gap));
    row->addWidget(titleLabel_, 1);
    row->addWidget(exitButton_, 0, Qt::AlignVCenter);
    elideTitle();
}

QString PastpaperReviewHeader::shownTitle() const {
    return titleLabel_->text();
}

void PastpaperReviewHeader::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(style_.background));
}

void PastpaperReviewHeader::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Qt lets the layout place the children before this handler runs, so the label already has its
    // new width.
    elideTitle();
}

void PastpaperReviewHeader::elideTitle() {
    // Before the first layout the label has no width yet: show it whole.
    const int width = titleLabel_->width();
    // Cut from title_, not from the label's present text, which may have lost words already.
    const QString shown =
        width <= 0 ? title_
                   : QFontMetrics(titleLabel_->font()).elidedText(title_, Qt::ElideRight, width);
    if (shown != titleLabel_->text())
        titleLabel_->setText(shown);
}

} // namespace quorlan::sitting
