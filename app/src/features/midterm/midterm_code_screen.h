#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace quorlan {

class AccessCodeField;
class MidtermButton;
class MidtermLinkButton;
class MidtermText;

// The page on which the student types the six-digit access code the teacher
// reads out. It knows nothing of the server: "Verify & begin" (or Enter in
// the field) runs the submit action with the code, and a failure becomes
// one of two sentences: the connection's, for a failure worth trying again,
// or the wrong code's. The digits stay and the field takes the focus again;
// the sentence goes at the next change of the code.
class MidtermCodeScreen : public QWidget {
    Q_OBJECT

public:
    using SubmitAction = std::function<QCoro::Task<>(QString code)>;

    MidtermCodeScreen(SubmitAction submit, std::function<void()> back, QWidget *parent = nullptr);

    bool isBusy() const { return busy_; }
    const std::optional<QString> &errorText() const { return error_; }
    AccessCodeField *field() const { return field_; }

    // What the button and Enter do: nothing unless six digits are typed and
    // no submission runs.
    void submit();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> runSubmit(QString code);
    bool canSubmit() const;
    void refresh();

    SubmitAction submit_;
    bool busy_ = false;
    std::optional<QString> error_;
    bool shownOnce_ = false;

    AccessCodeField *field_;
    MidtermText *errorText_;
    MidtermButton *submitButton_;
    MidtermLinkButton *backButton_;
};

} // namespace quorlan
