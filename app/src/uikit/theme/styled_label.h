#pragma once

#include "uikit/theme/text_style.h"

#include <QLabel>

namespace quorlan {

// A label in one text style: size, weight, spacing and colour from the
// style, the family from wherever it is placed.
class StyledLabel : public QLabel {
    Q_OBJECT

public:
    StyledLabel(const QString &text, const TextStyle &style, QWidget *parent = nullptr);

    const TextStyle &textStyle() const { return style_; }
    void setTextStyle(const TextStyle &style);

private:
    TextStyle style_;
};

} // namespace quorlan
