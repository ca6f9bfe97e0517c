#pragma once

#include <QFont>
#include <QLineEdit>
#include <QRgb>

namespace quorlan {

// A one-line editor that draws its hint in a font and colour of its own:
// the kit's hint is lighter than the text (weight 400 against 500). The
// hint stays the editor's placeholder text, so it is announced as before;
// only its drawing moves here.
class HintedLineEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit HintedLineEdit(QWidget *parent = nullptr);

    void setHintLook(const QFont &font, QRgb colour);
    const QFont &hintFont() const { return hintFont_; }
    QRgb hintColour() const { return hintColour_; }
    // Whether the hint is drawn now: no text and nothing being composed.
    bool showsHint() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    bool composing_ = false;
    QFont hintFont_;
    QRgb hintColour_ = 0;
};

} // namespace quorlan
