#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QPlainTextEdit;

namespace quorlan {
class ExamSession;
}

namespace quorlan::sitting {

class FloatingPanel;

// The body of the notes panel: one multi-line field whose text is the
// attempt's notes. Each change is handed to the session at once; text that
// reaches the session from elsewhere is shown with the caret at its end.
// The field's own changes, announced back by the session, move nothing and
// are not written again.
class NotesPanelBody : public QWidget {
    Q_OBJECT

public:
    NotesPanelBody(ExamSession &session, QWidget *parent = nullptr);

    QPlainTextEdit *field() const { return field_; }
    bool fieldFocused() const { return focused_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onFieldChanged();
    void onSession();

    QPointer<ExamSession> session_;
    QPlainTextEdit *field_;
    bool focused_ = false;
    bool showingSession_ = false;
};

// The floating "Notes" panel around the body, placed in `overlay`.
FloatingPanel *makeNotesPanel(ExamSession &session, std::function<void()> onClose,
                              QWidget *overlay);

} // namespace quorlan::sitting
