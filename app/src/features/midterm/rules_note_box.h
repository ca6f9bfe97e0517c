#pragma once

#include "features/midterm/midterm_text.h"
#include "features/midterm/rules_style.h"

#include <QWidget>
#include <vector>

namespace quorlan {

// A coloured note of the rules page: an icon and a sentence with bold
// runs, on a pale box with a border of the same tone.
class RulesNoteBox : public QWidget {
    Q_OBJECT

public:
    RulesNoteBox(const QString &key, std::vector<MidtermSpan> text, const RulesStyle::Tone &tone,
                 QWidget *parent = nullptr);

    MidtermText *text() const { return text_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RulesStyle::Tone tone_;
    MidtermText *text_;
};

} // namespace quorlan
