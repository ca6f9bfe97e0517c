#pragma once

#include "features/midterm/midterm_card.h"

#include <QWidget>

class QScrollArea;

namespace quorlan {

class MidtermPage;

// The card page of the midterm flow: a MidtermPage whose body scrolls and
// holds one card, at most `maxWidth` wide (the card's own box, padding
// included), centred in an area at least as tall as the page less 32 pixels
// above and below, so a short card stands in the middle of the window.
class MidtermFrame : public QWidget {
    Q_OBJECT

public:
    MidtermFrame(QWidget *content, int maxWidth, bool showStrip,
                 const MidtermCardStyle &cardStyle = MidtermCardStyle::page(),
                 QWidget *parent = nullptr);

    MidtermCard *card() const { return card_; }
    MidtermPage *page() const { return page_; }
    QScrollArea *scrollArea() const { return scroll_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitCard();

    int maxWidth_;
    QScrollArea *scroll_;
    QWidget *body_;
    MidtermCard *card_;
    MidtermPage *page_;
};

} // namespace quorlan
