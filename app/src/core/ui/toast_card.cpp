/*
 * Shows a message as a rounded card with a shadow and alerts assistive technology to it. The two
 * labels hold the text, while the card paints its own background from toast_.tone, so setToast()
 * has to refresh both along with the accessible name. Announcements come from showEvent() when the
 * card appears and from setToast() when it is already visible.
 */
#include "core/ui/toast_card.h"

#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_text.h"
#include "core/theme/styled_label.h"
#include "core/ui/box_shadow.h"

#include <QAccessible>
#include <QPainter>
#include <QVBoxLayout>

namespace quorlan {

namespace {
const std::vector<BoxShadow> kShadow{{0x1F0F172A, {0, 6}, 16, -4}};
} // namespace

ToastCard::Look ToastCard::lookOf(ToastTone tone) {
    switch (tone) {
    case ToastTone::success:
        return {0xFFF0F6FF, 0x662A68C0};
    case ToastTone::error:
        return {0xFFFEF2F2, 0x66DC2626};
    case ToastTone::info:
        // Info leaves the switch and takes the neutral look below it.
        break;
    }
    return {palette::kWhite, palette::kHairline};
}

ToastCard::ToastCard(const Toast &toast, const QString &title, QWidget *parent)
    : QWidget(parent)
    , toast_(toast) {
    setObjectName(QStringLiteral("kit.toast"));
    // The card sets the default text style for what it holds.
    setFont(AppText::defaultStyle().font([] {
        QFont font;
        font.setFamilies(AppFonts::familyWithFallbacks());
        return font;
    }()));
    auto *column = new QVBoxLayout(this);
    // The margins add the shadow's room to the padding, on the sides where paintEvent() insets the
    // box. Change both together, or the text shifts inside the card.
    column->setContentsMargins(16 + kShadowRoom, 12 + kShadowRoom / 2, 16 + kShadowRoom,
                               14 + kShadowRoom);
    column->setSpacing(2);
    title_ = new StyledLabel(title, AppText::body().withWeight(800).withColour(palette::kInk));
    title_->setObjectName(QStringLiteral("kit.toast.title"));
    message_ =
        new StyledLabel(toast.message, AppText::body().withWeight(400).withColour(palette::kMuted));
    message_->setObjectName(QStringLiteral("kit.toast.message"));
    message_->setWordWrap(true);
    column->addWidget(title_);
    column->addWidget(message_);
    setAccessibleName(title + QLatin1Char('\n') + toast.message);
}

void ToastCard::setToast(const Toast &toast, const QString &title) {
    toast_ = toast;
    title_->setText(title);
    message_->setText(toast.message);
    setAccessibleName(title + QLatin1Char('\n') + toast.message);
    update();
    // A hidden card stays quiet here, as showEvent() announces it later. The accessible name is
    // set before the alert, so whoever reacts to it reads the new text.
    if (isVisible())
        announce();
}

void ToastCard::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    announce();
}

void ToastCard::announce() {
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void ToastCard::paintEvent(QPaintEvent *) {
    const Look look = lookOf(toast_.tone);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box =
        QRectF(rect()).adjusted(kShadowRoom, kShadowRoom / 2.0, -kShadowRoom, -kShadowRoom);
    BoxShadow::paint(painter, kShadow, box, kRadius);
    painter.setPen(QPen(QColor::fromRgba(look.border), 1));
    painter.setBrush(QColor::fromRgba(look.fill));
    // A 1-pixel pen is centred on its path, so the half-pixel inset keeps the border inside the
    // box: a left edge at 10 gives a stroke from 10 to 11.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

} // namespace quorlan
