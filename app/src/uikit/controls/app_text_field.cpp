/*
 * Wraps a frameless line edit in a painted box with an icon and an optional trailing control. The
 * constructor configures the editor from the options and connects its signals to the callbacks. An
 * event filter on the editor and the other child widgets follows the editor's focus and catches
 * Escape. The focus flag it keeps selects the border, halo and shadow at the next paint, and the
 * editor itself holds the text.
 */
#include "uikit/controls/app_text_field.h"

#include "uikit/controls/app_icon_button.h"
#include "uikit/controls/box_shadow.h"
#include "uikit/controls/hinted_line_edit.h"
#include "uikit/controls/icon_view.h"
#include "uikit/theme/app_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace quorlan {

AppTextField::AppTextField(Options options, QWidget *parent)
    : QWidget(parent)
    , style_(TextFieldStyle::standard())
    , options_(std::move(options))
    , editor_(new HintedLineEdit) {
    setObjectName(QStringLiteral("kit.textField"));
    const FieldLookValues &look = FieldLookValues::of(options_.look);
    setFixedHeight(static_cast<int>(look.height));
    setCursor(Qt::IBeamCursor);

    editor_->setObjectName(QStringLiteral("kit.textField.editor"));
    editor_->setFrame(false);
    editor_->setPlaceholderText(options_.hint);
    editor_->setAccessibleName(options_.semanticLabel);
    editor_->setEchoMode(options_.obscure ? QLineEdit::Password : QLineEdit::Normal);
    // Automatic capitals are off for each field. Prediction is off unless autocorrect is asked
    // for, and an obscured field turns it off even then, and also marks its content as hidden and
    // sensitive for input methods.
    Qt::InputMethodHints hints = Qt::ImhNoAutoUppercase;
    if (!options_.autocorrect || options_.obscure)
        hints |= Qt::ImhNoPredictiveText;
    if (options_.obscure)
        hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData;
    editor_->setInputMethodHints(hints);
    // Text in the body style at the look's size, the hint lighter; the
    // family stays ambient.
    QFont font;
    font.setPixelSize(qRound(look.fontSize));
    font.setWeight(static_cast<QFont::Weight>(AppText::body().weight));
    editor_->setFont(font);
    QFont hintFont = font;
    hintFont.setWeight(static_cast<QFont::Weight>(look.hintWeight));
    editor_->setHintLook(hintFont, look.iconAndHint);
    QPalette colours = editor_->palette();
    // A transparent base lets the fill painted by the field show behind the text.
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, QColor::fromRgba(style_.text));
    colours.setColor(QPalette::Highlight, QColor::fromRgba(style_.selection));
    colours.setColor(QPalette::HighlightedText, QColor::fromRgba(style_.text));
    editor_->setPalette(colours);
    editor_->installEventFilter(this);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(style_.padding);
    row->setSpacing(style_.spacing);
    row->addWidget(new IconView(options_.icon, style_.iconSize, look.iconAndHint));
    row->addWidget(editor_, 1);
    // A trailing widget takes precedence: with one given, no clear button is made even if onClear
    // is set.
    if (options_.trailing != nullptr) {
        row->addWidget(options_.trailing);
    } else if (options_.onClear) {
        // A tap runs just the onClear callback; the text changes only if that callback changes it.
        clear_ =
            new AppIconButton(LucideIcon{LucideIcon::kClose}, options_.onClear,
                              QStringLiteral("Clear search"), style_.clearSide, look.iconAndHint);
        clear_->setObjectName(QStringLiteral("kit.textField.clear"));
        row->addWidget(clear_);
    }
    // Focus given to the field as a whole goes on to the editor.
    setFocusProxy(editor_);
    // Escape belongs to the whole field: the trailing controls take focus
    // too, and a key they leave unused must not pass by the handler.
    for (QWidget *inside : findChildren<QWidget *>())
        if (inside != editor_)
            inside->installEventFilter(this);

    // textChanged also fires for changes made in code, so setText() with a different text reaches
    // onChanged as typing does. The clear button is updated first, so the callback finds it in its
    // new state.
    connect(editor_, &QLineEdit::textChanged, this, [this](const QString &text) {
        refreshTrailing();
        if (options_.onChanged)
            options_.onChanged(text);
    });
    // For the next action the focus moves on before onSubmit runs, so the callback may still set
    // the focus elsewhere. onSubmit does not depend on the action.
    connect(editor_, &QLineEdit::returnPressed, this, [this] {
        if (options_.inputAction == InputAction::next)
            focusNextChild();
        if (options_.onSubmit)
            options_.onSubmit(editor_->text());
    });
    // Nothing has been typed yet and no signal has fired, so the clear button gets its first
    // visibility here.
    refreshTrailing();
}

QString AppTextField::text() const {
    return editor_->text();
}

void AppTextField::setText(const QString &text) {
    editor_->setText(text);
}

QRgb AppTextField::currentBorder() const {
    return focused_ ? style_.focusBorder : FieldLookValues::of(options_.look).border;
}

bool AppTextField::showsShadow() const {
    return !focused_ && FieldLookValues::of(options_.look).shadow;
}

void AppTextField::refreshTrailing() {
    if (clear_ != nullptr)
        clear_->setVisible(!editor_->text().isEmpty());
}

// Autofocus applies to the first show alone; hiding and showing the field again does not pull the
// focus back to it.
void AppTextField::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        if (options_.autofocus)
            editor_->setFocus(Qt::OtherFocusReason);
    }
}

bool AppTextField::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // Only the editor counts as focus, so moving to the clear button drops the halo. The
        // comparison skips repaints when the state is already right.
        if (watched == editor_ && focused_ != (event->type() == QEvent::FocusIn)) {
            focused_ = event->type() == QEvent::FocusIn;
            update();
        }
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Escape is consumed only when pressed without modifiers and with a handler set. Otherwise
        // it goes on to the widget that has the focus.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier &&
            options_.onEscape) {
            options_.onEscape();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void AppTextField::paintEvent(QPaintEvent *) {
    const FieldLookValues &look = FieldLookValues::of(options_.look);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double halo = style_.halo;
    const double radius = style_.radius;
    // The box leaves a band as wide as the halo on each side, as a widget cannot paint beyond its
    // own bounds.
    const QRectF box = QRectF(rect()).adjusted(halo, halo, -halo, -halo);
    if (focused_) {
        painter.setPen(QPen(QColor::fromRgba(style_.focusHalo), halo));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the path lies half a halo outside the box. With a halo
        // of 3 the box starts at 3, the path runs at 1.5 and the stroke fills 0 to 3.
        const double out = halo / 2;
        painter.drawRoundedRect(box.adjusted(-out, -out, out, out), radius + out, radius + out);
    } else if (look.shadow) {
        BoxShadow::paint(painter, style_.restShadow, box, radius);
    }
    painter.setPen(QPen(QColor::fromRgba(currentBorder()),
                        focused_ ? style_.focusBorderWidth : style_.borderWidth));
    painter.setBrush(QColor::fromRgba(look.fill));
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

} // namespace quorlan
