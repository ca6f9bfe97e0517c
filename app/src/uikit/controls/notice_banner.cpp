/*
 * Lays out an icon, a column of texts and an optional button in a row on a tinted rounded panel.
 * The tone picks the colours: the constructor gives them to the child widgets, and paintEvent
 * looks them up again for the panel. The constructor also joins the texts into the accessible
 * name, which is in place before showEvent raises the alert.
 */
#include "uikit/controls/notice_banner.h"

#include "uikit/controls/app_button.h"
#include "uikit/controls/icon_view.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quorlan {

NoticeBanner::NoticeBanner(NoticeTone tone, const QString &title, const QString &message,
                           std::optional<QString> actionLabel, Pressable::TapHandler onAction,
                           bool actionBusy, std::optional<LucideIcon> icon, QWidget *parent)
    : QWidget(parent)
    , style_(NoticeBannerStyle::standard())
    , tone_(tone)
    , icon_(icon.value_or(NoticeColours::of(tone).icon)) {
    setObjectName(QStringLiteral("kit.noticeBanner"));
    const NoticeColours &colours = NoticeColours::of(tone);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(style_.padding);
    row->setSpacing(style_.spacing);
    // Aligned to the top so that the icon stays beside the first line when the texts wrap.
    row->addWidget(new IconView(icon_, style_.iconSize, colours.foreground), 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(style_.lineSpacing);
    title_ = new StyledLabel(
        title, AppText::body().withWeight(style_.titleWeight).withColour(colours.foreground));
    title_->setObjectName(QStringLiteral("kit.noticeBanner.title"));
    title_->setWordWrap(true);
    column->addWidget(title_);
    // An empty message gets no label at all, which avoids a blank line and its spacing under the
    // title.
    if (!message.isEmpty()) {
        QColor faded = QColor::fromRgba(colours.foreground);
        faded.setAlphaF(style_.messageOpacity);
        // rgba() carries the alpha set above; rgb() would drop it and the message would look as
        // strong as the title.
        message_ = new StyledLabel(
            message, AppText::small().withWeight(style_.messageWeight).withColour(faded.rgba()));
        message_->setObjectName(QStringLiteral("kit.noticeBanner.message"));
        message_->setWordWrap(true);
        column->addWidget(message_);
    }
    // The stretch gives the texts all the spare width and pushes the button to the far end.
    row->addLayout(column, 1);

    if (actionLabel) {
        // The handler is used only together with a label; without one there is no button to call
        // it.
        action_ = new AppButton(*actionLabel, std::move(onAction),
                                tone == NoticeTone::info ? AppButtonTone::primary
                                                         : AppButtonTone::secondary,
                                AppButtonSize::small);
        action_->setObjectName(QStringLiteral("kit.noticeBanner.action"));
        action_->setBusy(actionBusy);
        row->addWidget(action_, 0, Qt::AlignTop);
    }
    setAccessibleName(message.isEmpty() ? title : title + QLatin1Char('\n') + message);
}

void NoticeBanner::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Sent on every show event, so a banner that is hidden and shown again is announced again.
    QAccessibleEvent announce(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&announce);
}

void NoticeBanner::paintEvent(QPaintEvent *) {
    const NoticeColours &colours = NoticeColours::of(tone_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(colours.border), 1));
    painter.setBrush(QColor::fromRgba(colours.background));
    // The half-pixel inset keeps the 1-wide border sharp and inside the widget: at a width of 300
    // the path runs from 0.5 to 299.5 and the stroke covers 0 to 300.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style_.radius,
                            style_.radius);
}

} // namespace quorlan
