#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>

namespace quorlan::sitting {

// What the runner knows when it opens the directions.
struct DirectionsInputs {
    double top = 84;            // the header block's bottom edge
    double widthFraction = 0.5; // 0.5 for Math, else the passage split
    bool math = false;
    bool calculatorAllowed = false;
};

// The card's box in an area of `area`: from the left edge, 6 under the
// header, its share of the width plus 44 (at most the width), down to 150
// above the bottom (never negative).
QRectF directionsCardBox(const DirectionsInputs &inputs, QSizeF area);

// The two paragraphs as rich text, the bold phrases marked.
QString directionsFirstParagraph(const DirectionsInputs &inputs);
QString directionsSecondParagraph(const DirectionsInputs &inputs);

// The section's directions in a card hanging from the header, with a small
// pointer toward the header's toggle and a Close pill. It covers the exam
// area but takes the pointer only on its card. Stateless: the runner builds
// it while its directions flag is set.
class DirectionsOverlay : public QWidget {
    Q_OBJECT

public:
    DirectionsOverlay(const DirectionsInputs &inputs, std::function<void()> onClose,
                      QWidget *parent = nullptr);

    QWidget *card() const { return card_; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void place();

    DirectionsInputs inputs_;
    std::function<void()> onClose_;
    QWidget *card_;
};

} // namespace quorlan::sitting
