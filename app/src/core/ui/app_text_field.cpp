/*
 * Builds a framed one-line text field around a HintedLineEdit, with an icon before it and an
 * optional trailing control. The editor itself has no frame: paintEvent() draws the box, and
 * eventFilter() watches the editor's focus to keep focused_, which picks border, halo and shadow.
 * Text changes and Return reach the caller's callbacks through the editor's signals, while Escape
 * is caught in eventFilter(). The clear button, when there is one, is shown only while the editor
 * holds text.
 */
#include "core/ui/app_text_field.h"

#include "core/theme/app_palette.h"
#include "core/theme/app_text.h"
#include "core/ui/app_icon_button.h"
#include "core/ui/box_shadow.h"
#include "core/ui/hinted_line_edit.h"
#include "core/ui/icon_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace quorlan {

namespace {
const std::vector<BoxShadow> kRestShadow{{0x0A0F172A, {0, 1}, 2, 0}};
constexpr double kIconSize = 18;
} // namespace

// The options are moved into options_ first, so the body must read options_ and not the emptied
// parameter.
AppTextField::AppTextField(Options options, QWidget *parent)
    : QWidget(parent)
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
    Qt::InputMethodHints hints = Qt::ImhNoAutoUppercase;
    // An obscured field turns prediction off even when autocorrect is on, so that typed secrets
    // are not offered as suggestions.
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
    // A transparent base lets the fill drawn by paintEvent() show through the editor.
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, QColor::fromRgba(palette::kInk));
    colours.setColor(QPalette::Highlight, QColor::fromRgba(palette::kSelection));
    colours.setColor(QPalette::HighlightedText, QColor::fromRgba(palette::kInk));
    editor_->setPalette(colours);
    // Focus events go to the editor, not to this widget, so the filter is how the field learns of
    // them.
    editor_->installEventFilter(this);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 8, 0);
    row->setSpacing(10);
    row->addWidget(new IconView(options_.icon, kIconSize, look.iconAndHint));
    row->addWidget(editor_, 1);
    // A trailing widget from the caller takes the place of the clear button, even when onClear is
    // set.
    if (options_.trailing != nullptr) {
        row->addWidget(options_.trailing);
    } else if (options_.onClear) {
        // The button only calls onClear; emptying the text is left to that handler.
        clear_ = new AppIconButton(LucideIcon{LucideIcon::kClose}, options_.onClear,
                                   QStringLiteral("Clear search"), 28, look.iconAndHint);
        clear_->setObjectName(QStringLiteral("kit.textField.clear"));
        row->addWidget(clear_);
    }
    // Focus given to the field lands in the editor. The loop below reaches only the children that
    // exist by now, so it has to come after the row is filled.
    setFocusProxy(editor_);
    // Escape belongs to the whole field: the trailing controls take focus
    // too, and a key they leave unused must not pass by the handler.
    for (QWidget *inside : findChildren<QWidget *>())
        if (inside != editor_)
            inside->installEventFilter(this);

    // This signal also fires when setText() changes the text, so onChanged hears changes made by
    // the program as well as typing.
    connect(editor_, &QLineEdit::textChanged, this, [this](const QString &text) {
        refreshTrailing();
        if (options_.onChanged)
            options_.onChanged(text);
    });
    connect(editor_, &QLineEdit::returnPressed, this, [this] {
        // With the next action the focus moves on first, and onSubmit still runs after it.
        if (options_.inputAction == InputAction::next)
            focusNextChild();
        if (options_.onSubmit)
            options_.onSubmit(editor_->text());
    });
    // No textChanged has fired yet, so this call is what hides the clear button of a field that
    // starts empty.
    refreshTrailing();
}

QString AppTextField::text() const {
    return editor_->text();
}

void AppTextField::setText(const QString &text) {
    editor_->setText(text);
}

QRgb AppTextField::currentBorder() const {
    return focused_ ? kFocusColour : FieldLookValues::of(options_.look).border;
}

bool AppTextField::showsShadow() const {
    return !focused_ && FieldLookValues::of(options_.look).shadow;
}

void AppTextField::refreshTrailing() {
    if (clear_ != nullptr)
        clear_->setVisible(!editor_->text().isEmpty());
}

void AppTextField::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Autofocus acts on the first show only; hiding and showing the field again does not pull the
    // focus back.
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
        // The trailing controls send their focus events here too, but only the editor's count. The
        // second test skips a repaint when the state stays the same.
        if (watched == editor_ && focused_ != (event->type() == QEvent::FocusIn)) {
            focused_ = event->type() == QEvent::FocusIn;
            update();
        }
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only a bare Escape with a handler set is consumed. With a modifier, or without a
        // handler, the key goes on to the watched widget.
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
    // The box is inset by the halo's width, leaving room for the ring inside the widget.
    const QRectF box = QRectF(rect()).adjusted(kHalo, kHalo, -kHalo, -kHalo);
    if (focused_) {
        painter.setPen(QPen(QColor::fromRgba(kHaloColour), kHalo));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so moving out by half its width sets the ring against the
        // box. With a halo of 4 the path lies 2 outside and covers 0 to 4.
        const double out = kHalo / 2;
        painter.drawRoundedRect(box.adjusted(-out, -out, out, out), kRadius + out, kRadius + out);
    } else if (look.shadow) {
        BoxShadow::paint(painter, kRestShadow, box, kRadius);
    }
    painter.setPen(QPen(QColor::fromRgba(currentBorder()), focused_ ? 1.5 : 1));
    painter.setBrush(QColor::fromRgba(look.fill));
    // Half a pixel inwards, a border 1 wide stays inside the box's edge; the focused one, 1.5
    // wide, reaches 0.25 beyond it.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

} // namespace quorlan
