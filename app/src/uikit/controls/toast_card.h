#pragma once

#include "uikit/controls/toast.h"
#include "uikit/controls/toast_style.h"

#include <QWidget>

namespace quorlan {

class StyledLabel;

// The card of one toast: title and message in the tone's look. A live
// region: assistive technology announces it when it appears and whenever
// it is given a new toast while on show.
class ToastCard : public QWidget {
    Q_OBJECT

public:
    ToastCard(const Toast &toast, const QString &title,
              const ToastStyle &style = ToastStyle::standard(), QWidget *parent = nullptr);

    // Shows another toast in this card: texts, look and announcement change
    // in place, so the card keeps its place in the widget tree.
    void setToast(const Toast &toast, const QString &title);

    const Toast &toast() const { return toast_; }
    const ToastStyle &style() const { return style_; }
    // The fill and border of the card's current tone.
    const ToastStyle::Tone &tone() const;
    StyledLabel *titleLabel() const { return title_; }
    StyledLabel *messageLabel() const { return message_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void announce();

    const ToastStyle &style_;
    Toast toast_;
    StyledLabel *title_;
    StyledLabel *message_;
};

} // namespace quorlan
