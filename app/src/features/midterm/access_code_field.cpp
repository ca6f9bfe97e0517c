/*
 * Takes an access code in a frameless, transparent line edit laid over a painted box. A user edit
 * first passes onEdited, which strips non-digits and limits the length, and then the change
 * handler, which reports the text. The two share accepted_, the last text taken over, and
 * announced_, whether listeners have heard of it, so that a filtered edit is reported once and a
 * refused one not at all.
 */
#include "features/midterm/access_code_field.h"

#include "features/midterm/midterm_kit_style.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace quorlan {
namespace {

constexpr int kBoxHeight = 76;
constexpr double kRadius = 14;
constexpr double kBorder = 2;
constexpr double kDigitSize = 30;
constexpr double kDigitSpacing = 15;
const QString kPlaceholder = QStringLiteral("••••••");

// Compares with '0' to '9' directly, so the digits of other scripts are dropped as well.
QString digitsOf(const QString &text) {
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

} // namespace

QString filterAccessCode(const QString &entered, const QString &before) {
    const QString digits = digitsOf(entered);
    if (digits.size() <= AccessCodeField::kLength)
        return digits;
    // A full field refuses an edit that would exceed the length; one with room takes what fits.
    // With a length of 6, "12" extended by a paste to "12345678" becomes "123456".
    if (before.size() >= AccessCodeField::kLength)
        return before;
    return digits.left(AccessCodeField::kLength);
}

AccessCodeField::AccessCodeField(QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("code.box"));
    setFixedHeight(kBoxHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    editor_ = new QLineEdit(this);
    editor_->setObjectName(QStringLiteral("code.field"));
    editor_->setAccessibleName(QStringLiteral("Access code"));
    editor_->setFrame(false);
    editor_->setAlignment(Qt::AlignCenter);
    editor_->setInputMethodHints(Qt::ImhDigitsOnly);
    // Tabular figures: Arial's digits are already of one width.
    const sitting::RunnerTextStyle digits =
        midtermText(kDigitSize, {.weight = 700, .tracking = kDigitSpacing / kDigitSize});
    editor_->setFont(digits.font());
    // Spacing follows every digit, the last one too: as much again on the
    // left keeps the code in the middle.
    editor_->setTextMargins(static_cast<int>(kDigitSpacing), 0, 0, 0);
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Text, QColor::fromRgba(midterm_palette::kInk));
    palette.setColor(QPalette::Base, Qt::transparent);
    editor_->setPalette(palette);
    editor_->setAutoFillBackground(false);
    editor_->installEventFilter(this);
    setFocusProxy(editor_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(editor_);

    connect(editor_, &QLineEdit::textEdited, this, &AccessCodeField::onEdited);
    // The editor's own text, not the signal's: a filtered edit is announced
    // with the text as typed after the filter has already replaced it.
    connect(editor_, &QLineEdit::textChanged, this, [this] {
        const QString now = editor_->text();
        // After a filtered edit the setText in onEdited has already come through here, so the
        // outer signal finds the same text already announced and stops.
        if (now == accepted_ && announced_)
            return;
        accepted_ = now;
        announced_ = true;
        update(); // the placeholder
        emit textChanged(now);
    });
    connect(editor_, &QLineEdit::returnPressed, this, &AccessCodeField::submitted);
}

QString AccessCodeField::text() const {
    return editor_->text();
}

QLineEdit *AccessCodeField::editor() const {
    return editor_;
}

void AccessCodeField::focusEditor() {
    editor_->setFocus(Qt::OtherFocusReason);
}

void AccessCodeField::onEdited(const QString &entered) {
    const QString kept = filterAccessCode(entered, accepted_);
    if (kept == entered)
        return;
    // Keep the caret after the digits it followed.
    const int caret = editor_->cursorPosition();
    const int digitsBeforeCaret = static_cast<int>(digitsOf(entered.left(caret)).size());
    // A digit typed into a full field is refused, so the caret steps back over it: 9 typed after
    // the "12" of "123456" leaves the caret at 3, and it returns to 2. A stripped letter needs no
    // such step, as only digits before the caret are counted.
    const bool restored = kept == accepted_ && digitsOf(entered).size() > kLength;
    const bool changed = kept != accepted_;
    // Both are set before setText, which runs the change handler at once: the handler then emits
    // only if the kept text differs from the one accepted before.
    accepted_ = kept;
    announced_ = !changed;
    editor_->setText(kept);
    editor_->setCursorPosition(restored
                                   ? std::min(caret - 1, static_cast<int>(kept.size()))
                                   : std::min(digitsBeforeCaret, static_cast<int>(kept.size())));
}

void AccessCodeField::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = editor_->hasFocus();
    const QRectF box =
        QRectF(rect()).adjusted(kBorder / 2, kBorder / 2, -kBorder / 2, -kBorder / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(shape, QColor::fromRgba(midterm_palette::kWhite));
    painter.setPen(
        QPen(QColor::fromRgba(focused ? midterm_palette::kBlue : midterm_palette::kLineStrong),
             kBorder));
    painter.drawPath(shape);

    // The placeholder lies under the transparent field, so clicks reach the
    // field; the field's own one would hide while it has the focus.
    if (!editor_->text().isEmpty())
        return;
    const sitting::RunnerTextStyle dots = placeholderText();
    // The shift repeats the editor's left text margin, so the dots are centred where the digits
    // will be.
    const QRectF field = QRectF(editor_->geometry()).adjusted(kDigitSpacing, 0, 0, 0);
    dots.paint(painter, field, Qt::AlignCenter, kPlaceholder);
}

sitting::RunnerTextStyle AccessCodeField::placeholderText() {
    // Size, weight and tracking equal those of the editor's font, so dots and digits keep the same
    // spacing. Tracking is given relative to the size: 15 / 30 = 0.5.
    return midtermText(
        kDigitSize,
        {.colour = midterm_palette::kFaint, .weight = 700, .tracking = kDigitSpacing / kDigitSize});
}

void AccessCodeField::mousePressEvent(QMouseEvent *event) {
    focusEditor();
    event->accept();
}

bool AccessCodeField::eventFilter(QObject *watched, QEvent *event) {
    // The border is painted by this widget while the focus belongs to the editor, so the editor's
    // focus changes have to trigger the repaint. The event is then passed on, so the editor still
    // handles it.
    if (watched == editor_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

} // namespace quorlan
