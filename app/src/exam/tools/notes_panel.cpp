/*
 * Shows the session's notes in a plain text field and keeps the two in step. An edit goes from the
 * field to the session; a change signalled by the session comes back and is compared with the
 * field, which is rewritten only if the texts differ. The flag showingSession_ stops that rewrite
 * from being sent back as an edit. The body also draws the border round the field, and a factory
 * wraps it in a floating panel.
 */
#include "exam/tools/notes_panel.h"

#include "exam/engine/session/exam_session.h"
#include "exam/runner/runner_style_palette.h"
#include "exam/runner/runner_style_text.h"
#include "exam/tools/floating_panel.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace quorlan::sitting {

namespace {

constexpr int kMargin = 12;
constexpr int kPadding = 12;
constexpr double kRadius = 8;
constexpr QRgb kBorder = runner_palette::kSlate200;
constexpr QRgb kBorderFocused = runner_palette::kFocusBlue;
constexpr QRgb kInk = runner_palette::kSlate800;
const QString kHint =
    QStringLiteral("Scratch notes (saved locally on this device, never submitted)\u2026");

} // namespace

NotesPanelBody::NotesPanelBody(ExamSession &session, QWidget *parent)
    : QWidget(parent)
    , session_(&session) {
    field_ = new QPlainTextEdit(this);
    field_->setObjectName(QStringLiteral("notes.field"));
    field_->setAccessibleName(QStringLiteral("Notes"));
    field_->setFrameShape(QFrame::NoFrame);
    field_->setPlaceholderText(kHint);
    // Tab moves to the next control rather than typing a tab character, so the keyboard can leave
    // the field.
    field_->setTabChangesFocus(true);
    const RunnerTextStyle text = runnerText(14, {.colour = kInk, .height = 1.625});
    field_->setFont(text.font());
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, QColor::fromRgba(kInk));
    QColor hint = QColor::fromRgba(kInk);
    hint.setAlphaF(0.5);
    palette.setColor(QPalette::PlaceholderText, hint);
    field_->setPalette(palette);
    field_->setCursorWidth(1);
    field_->document()->setDocumentMargin(0);
    // Filled before the signals are connected, so the initial text is not written back to the
    // session.
    field_->setPlainText(QString::fromStdString(session.notesText()));
    field_->installEventFilter(this);
    connect(field_, &QPlainTextEdit::textChanged, this, &NotesPanelBody::onFieldChanged);
    connect(&session, &ExamSession::changed, this, &NotesPanelBody::onSession);
}

void NotesPanelBody::onFieldChanged() {
    // session_ is a QPointer and turns null when the session is destroyed; the panel may outlive
    // it, and edits then stay in the field.
    if (showingSession_ || !session_) {
        return;
    }
    session_->setNotes(field_->toPlainText().toStdString());
}

void NotesPanelBody::onSession() {
    if (!session_) {
        return;
    }
    const QString notes = QString::fromStdString(session_->notesText());
    // Returning here matters while typing: setPlainText would drop the undo history and move the
    // caret.
    if (notes == field_->toPlainText()) {
        return; // the field's own edit, or nothing of the notes changed
    }
    // textChanged fires inside setPlainText, so the flag has to be up around the call.
    showingSession_ = true;
    field_->setPlainText(notes);
    QTextCursor cursor = field_->textCursor();
    cursor.movePosition(QTextCursor::End);
    // textCursor() returned a copy, so the move takes effect only once it is set back.
    field_->setTextCursor(cursor);
    showingSession_ = false;
}

// Focus events go to the field, not to this widget, which draws the border; hence the filter.
// Passing the event to the base class lets the field still handle it.
bool NotesPanelBody::eventFilter(QObject *watched, QEvent *event) {
    if (watched == field_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        focused_ = event->type() == QEvent::FocusIn;
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void NotesPanelBody::resizeEvent(QResizeEvent *) {
    // Margin, border line and padding make 12 + 1 + 12 = 25 on each side, so a body 358 wide holds
    // a field 308 wide.
    const int inset = kMargin + 1 + kPadding;
    field_->setGeometry(rect().adjusted(inset, inset, -inset, -inset));
}

void NotesPanelBody::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // At 12.5 the 1 px pen covers exactly the pixel that the field's inset reserves for it. No
    // brush is set, so the panel's background shows through.
    box.addRoundedRect(
        QRectF(rect()).adjusted(kMargin + 0.5, kMargin + 0.5, -kMargin - 0.5, -kMargin - 0.5),
        kRadius, kRadius);
    painter.setPen(QPen(QColor::fromRgba(focused_ ? kBorderFocused : kBorder), 1));
    painter.drawPath(box);
}

// The panel takes over the body, and `overlay` owns the panel as its parent. It opens at (260,
// 130) with 360 by 420 and can be shrunk by its grip to 260 by 220.
FloatingPanel *makeNotesPanel(ExamSession &session, std::function<void()> onClose,
                              QWidget *overlay) {
    FloatingPanelConfig config;
    config.title = QStringLiteral("Notes");
    config.onClose = std::move(onClose);
    config.initialRect = QRectF(260, 130, 360, 420);
    config.minSize = QSizeF(260, 220);
    config.panelKey = QStringLiteral("panel.notes");
    return new FloatingPanel(std::move(config), new NotesPanelBody(session), overlay);
}

} // namespace quorlan::sitting
