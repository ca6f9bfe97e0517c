#include "uikit/controls/toast_card.h"

#include "uikit/controls/box_shadow.h"
#include "uikit/theme/app_fonts.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QAccessible>
#include <QPainter>
#include <QVBoxLayout>

namespace quorlan {

namespace {

// A path or a link has no blank to wrap at, and a label lets such a run
// pass the card's edge, where it is cut off. Past this many characters an
// unbroken run may break anywhere: a zero-width space, which nobody sees,
// follows each of its characters.
constexpr int kLongestUnbrokenRun = 24;

QString wrappable(const QString &text) {
    QString shown;
    shown.reserve(text.size() * 2);
    int run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        shown.append(c);
        run = c.isSpace() ? 0 : run + 1;
        const bool moreFollows = i + 1 < text.size() && !text[i + 1].isSpace();
        if (run >= kLongestUnbrokenRun && moreFollows && !c.isHighSurrogate())
            shown.append(QChar(0x200B));
    }
    return shown;
}

} // namespace

const ToastStyle::Tone &ToastCard::tone() const {
    switch (toast_.tone) {
    case ToastTone::success:
        return style_.success;
    case ToastTone::error:
        return style_.error;
    case ToastTone::info:
        break;
    }
    return style_.info;
}

ToastCard::ToastCard(const Toast &toast, const QString &title, const ToastStyle &style,
                     QWidget *parent)
    : QWidget(parent)
    , style_(style)
    , toast_(toast) {
    setObjectName(QStringLiteral("kit.toast"));
    // The card sets the default text style for what it holds.
    setFont(AppText::defaultStyle().font([] {
        QFont font;
        font.setFamilies(AppFonts::familyWithFallbacks());
        return font;
    }()));
    auto *column = new QVBoxLayout(this);
    // The drawn card leaves room for its shadow, less above it.
    const int room = style_.shadowRoom;
    column->setContentsMargins(style_.padding + QMargins(room, room / 2, room, room));
    column->setSpacing(style_.lineSpacing);
    title_ = new StyledLabel(
        title, AppText::body().withWeight(style_.titleWeight).withColour(style_.title));
    title_->setObjectName(QStringLiteral("kit.toast.title"));
    message_ = new StyledLabel(
        wrappable(toast.message),
        AppText::body().withWeight(style_.messageWeight).withColour(style_.message));
    message_->setObjectName(QStringLiteral("kit.toast.message"));
    message_->setWordWrap(true);
    column->addWidget(title_);
    column->addWidget(message_);
    setAccessibleName(title + QLatin1Char('\n') + toast.message);
}

void ToastCard::setToast(const Toast &toast, const QString &title) {
    toast_ = toast;
    title_->setText(title);
    message_->setText(wrappable(toast.message));
    setAccessibleName(title + QLatin1Char('\n') + toast.message);
    update();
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
    const ToastStyle::Tone &look = tone();
    const double room = style_.shadowRoom;
    const double radius = style_.radius;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(room, room / 2, -room, -room);
    BoxShadow::paint(painter, style_.shadow, box, radius);
    painter.setPen(QPen(QColor::fromRgba(look.border), 1));
    painter.setBrush(QColor::fromRgba(look.fill));
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

} // namespace quorlan
