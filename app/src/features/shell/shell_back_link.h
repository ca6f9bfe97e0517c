#pragma once

#include "uikit/controls/pressable.h"

namespace quorlan {

struct ShellStyle;

// A leftward chevron and a label that runs its action: the way back from a
// page inside the frame. The chevron is 2 px larger than the text.
// Focusable, with the kit's focus ring.
class ShellBackLink : public Pressable {
    Q_OBJECT

public:
    ShellBackLink(const QString &label, TapHandler action, double textSize = 14,
                  QWidget *parent = nullptr);

    QString label() const { return label_; }
    double textSize() const { return textSize_; }
    double iconSize() const { return textSize_ + 2; }

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const PressableState &state) override;

private:
    QFont labelFont() const;

    const ShellStyle &style_;
    QString label_;
    double textSize_;
};

} // namespace quorlan
