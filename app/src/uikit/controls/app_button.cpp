/*
 * Lays out and paints a button as one centred row: a spinner or leading icon, the label, then a
 * trailing icon. Setters that change a length or the shown text end in relayout, which fixes the
 * height, places the spinner child and asks for a repaint. Measuring and painting use the same
 * width rules, so the spinner lands in the gap that painting leaves for it. The busy flag swaps
 * the label, hides both icons and withholds the tap handler from the base class.
 */
#include "uikit/controls/app_button.h"

#include "uikit/controls/app_spinner.h"
#include "uikit/theme/app_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace quorlan {

// The spinner's initialiser reads tone_ through colours(), which works because spinner_ is
// declared after tone_ and so is initialised later.
AppButton::AppButton(const QString &label, TapHandler onTap, AppButtonTone tone, AppButtonSize size,
                     QWidget *parent)
    : Pressable(parent)
    , label_(label)
    , tone_(tone)
    , size_(size)
    , spinner_(new AppSpinner(ButtonMetrics::of(size).spinnerSize, colours().text, this)) {
    setFocusRingRadius(metrics().radius);
    spinner_->hide();
    setExcludeSemantics(true);
    setSemanticLabel(label);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    AppButton::setOnTap(std::move(onTap));
}

// Keeps the handler here even while busy, when the base class gets an empty one; setBusy(false)
// then passes the kept handler back to it.
void AppButton::setOnTap(TapHandler handler) {
    handler_ = std::move(handler);
    hasHandler_ = static_cast<bool>(handler_);
    // A busy button cannot be pressed.
    Pressable::setOnTap(busy_ ? TapHandler{} : handler_);
    update();
}

void AppButton::setLabel(const QString &label) {
    label_ = label;
    // While a busy label is shown, the new label is only stored, and the semantic label keeps
    // matching the text on screen.
    setSemanticLabel(shownLabel());
    relayout();
}

void AppButton::setLeadingIcon(std::optional<LucideIcon> icon) {
    leading_ = icon;
    relayout();
}

void AppButton::setTrailingIcon(std::optional<LucideIcon> icon) {
    trailing_ = icon;
    relayout();
}

// A tone holds colours and no lengths, so a repaint is enough.
void AppButton::setTone(AppButtonTone tone) {
    tone_ = tone;
    spinner_->setColour(colours().text);
    update();
}

void AppButton::setSize(AppButtonSize size) {
    size_ = size;
    // The spinner's size is given at construction, so a new one is made. A pointer taken earlier
    // from spinner() must not be used after this; relayout places the new spinner and shows it if
    // busy.
    delete spinner_;
    spinner_ = new AppSpinner(metrics().spinnerSize, colours().text, this);
    setFocusRingRadius(metrics().radius);
    relayout();
}

void AppButton::setBusy(bool busy) {
    if (busy_ == busy)
        return;
    busy_ = busy;
    // Goes through setOnTap to apply the new busy_ value, so busy_ must be set first. The handler
    // is passed by value, so moving it back into handler_ works on a copy.
    setOnTap(handler_);
    setSemanticLabel(shownLabel());
    relayout();
}

void AppButton::setBusyLabel(std::optional<QString> label) {
    busyLabel_ = std::move(label);
    setSemanticLabel(shownLabel());
    relayout();
}

void AppButton::setFullWidth(bool fullWidth) {
    fullWidth_ = fullWidth;
    // With Maximum a layout does not stretch the button beyond its size hint; Expanding lets it
    // take the spare width.
    setSizePolicy(fullWidth ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    relayout();
}

QString AppButton::shownLabel() const {
    return busy_ && busyLabel_ ? *busyLabel_ : label_;
}

QRgb AppButton::currentFill() const {
    const PressableState now = state();
    // Pressed is tested before hovered, since both can hold at once while the pointer is down on
    // the button.
    if (now.pressed)
        return colours().pressedFill;
    if (now.hovered)
        return colours().hoverFill;
    return colours().fill;
}

std::optional<QRgb> AppButton::currentBorder() const {
    if (state().hovered && colours().hoverBorder)
        return colours().hoverBorder;
    return colours().border;
}

QFont AppButton::labelFont() const {
    return AppText::button().withSize(metrics().fontSize).withWeight(metrics().weight).font(font());
}

double AppButton::labelWidth() const {
    return QFontMetricsF(labelFont()).horizontalAdvance(shownLabel());
}

namespace {

// Width taken before the label, gap included. At medium size that is 16 + 8 = 24 when busy, 18 + 8
// = 26 with a leading icon, and 0 with neither.
double leadWidth(const ButtonMetrics &m, bool busy, bool hasLeading) {
    if (busy)
        return m.spinnerSize + m.gap;
    return hasLeading ? m.iconSize + m.gap : 0;
}

double trailWidth(const ButtonMetrics &m, bool busy, bool hasTrailing) {
    return !busy && hasTrailing ? m.trailingGap + m.trailingIconSize : 0;
}

} // namespace

double AppButton::contentWidth() const {
    const ButtonMetrics &m = metrics();
    return leadWidth(m, busy_, leading_.has_value()) + labelWidth() +
           trailWidth(m, busy_, trailing_.has_value());
}

QString AppButton::drawnLabel() const {
    const ButtonMetrics &m = metrics();
    // A medium button 200 wide with only a leading icon leaves 200 - 32 - 26 = 142 for the text. A
    // very narrow button would give a negative room, which is raised to 0.
    const double room = width() - 2 * m.padding - leadWidth(m, busy_, leading_.has_value()) -
                        trailWidth(m, busy_, trailing_.has_value());
    return QFontMetricsF(labelFont()).elidedText(shownLabel(), Qt::ElideRight, std::max(0.0, room));
}

QRectF AppButton::contentRect() const {
    const ButtonMetrics &m = metrics();
    const double drawn = leadWidth(m, busy_, leading_.has_value()) +
                         QFontMetricsF(labelFont()).horizontalAdvance(drawnLabel()) +
                         trailWidth(m, busy_, trailing_.has_value());
    // Centres the row but never starts it inside the left padding: 100 drawn in a width of 200
    // starts at 50, while a row too wide for the button starts at the padding.
    const double left = std::max(m.padding, (width() - drawn) / 2);
    return {left, 0, drawn, m.height};
}

QSize AppButton::sizeHint() const {
    // Rounded up, because a width even a fraction short of the content would make drawnLabel cut
    // the label.
    return {static_cast<int>(std::ceil(2 * metrics().padding + contentWidth())),
            static_cast<int>(metrics().height)};
}

QSize AppButton::minimumSizeHint() const {
    // Leaves out the label, so a layout may squeeze the button to its padding and one icon, 2 * 16
    // + 18 = 50 at medium; the label is then elided.
    return {static_cast<int>(2 * metrics().padding + metrics().iconSize),
            static_cast<int>(metrics().height)};
}

void AppButton::relayout() {
    // resizeEvent calls relayout again, but setting the height the button already has changes
    // nothing, so this does not loop.
    setFixedHeight(static_cast<int>(metrics().height));
    updateGeometry();
    const QRectF content = contentRect();
    const double side = metrics().spinnerSize;
    spinner_->move(static_cast<int>(std::round(content.left())),
                   static_cast<int>(std::round((metrics().height - side) / 2)));
    spinner_->setVisible(busy_);
    update();
}

void AppButton::resizeEvent(QResizeEvent *event) {
    Pressable::resizeEvent(event);
    // The row is centred in the width, so the spinner must move with each resize.
    relayout();
}

void AppButton::paintContent(QPainter &painter, const PressableState &) {
    const ButtonMetrics &m = metrics();
    const ToneColours &c = colours();
    const QRectF box(0, 0, width(), m.height);
    // Set before anything is drawn, so the fade covers the fill, border, icons and text alike.
    painter.setOpacity(opacity());
    if (isLive())
        BoxShadow::paint(painter, c.shadows, box, m.radius);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(currentFill()));
    if (const std::optional<QRgb> border = currentBorder()) {
        painter.setPen(QPen(QColor::fromRgba(*border), 1));
        // A pen 1 wide is centred on its path, so the half-pixel inset keeps the whole line inside
        // the box. The radius shrinks by the same half to keep the corners parallel.
        const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(inner, m.radius - 0.5, m.radius - 0.5);
    } else {
        painter.drawRoundedRect(box, m.radius, m.radius);
    }

    const QRectF content = contentRect();
    double x = content.left();
    if (busy_) {
        x += m.spinnerSize + m.gap; // the spinner child sits here
    } else if (leading_) {
        leading_->paint(painter, QRectF(x, 0, m.iconSize, m.height), m.iconSize, c.text);
        x += m.iconSize + m.gap;
    }
    const QString text = drawnLabel();
    const double textWidth = QFontMetricsF(labelFont()).horizontalAdvance(text);
    painter.setFont(labelFont());
    painter.setPen(QColor::fromRgba(c.text));
    // The extra 1 gives the text some slack, so that rounding does not clip its last glyph.
    painter.drawText(QRectF(x, 0, textWidth + 1, m.height), Qt::AlignLeft | Qt::AlignVCenter, text);
    x += textWidth;
    if (!busy_ && trailing_) {
        x += m.trailingGap;
        trailing_->paint(painter, QRectF(x, 0, m.trailingIconSize, m.height), m.trailingIconSize,
                         c.text);
    }
}

} // namespace quorlan
