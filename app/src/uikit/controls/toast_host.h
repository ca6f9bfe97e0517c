#pragma once

#include "uikit/controls/toast.h"
#include "uikit/controls/toast_style.h"

#include <QWidget>

namespace quorlan {

class ToastCard;
class ToastController;

// The application with the current toast over it, near the top right
// corner, min(0.92 x width, 420) wide. One card is made on the first toast
// and then updated in place whenever the controller changes (hidden while
// nothing is shown); it has no close button and no tap action.
class ToastHost : public QWidget {
    Q_OBJECT

public:
    ToastHost(ToastController &controller, QWidget *content,
              const ToastStyle &style = ToastStyle::standard(), QWidget *parent = nullptr);

    QWidget *content() const { return content_; }
    // The card, or null while nothing is shown.
    QWidget *card() const;
    int cardWidth() const;

    // The title a tone's card carries: "Error" for errors, else "Notice".
    static QString titleFor(ToastTone tone);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void place();

    ToastController &controller_;
    const ToastStyle &style_;
    QWidget *content_;
    ToastCard *card_ = nullptr;
};

} // namespace quorlan
