#pragma once

#include "uikit/theme/lucide_icon.h"

#include <QRgb>
#include <QWidget>

namespace quorlan {

// One Lucide glyph at a fixed size, for the bars and cards of the status
// pages. Decoration: transparent to the pointer, hidden from readers.
class MidtermStatusGlyph : public QWidget {
    Q_OBJECT

public:
    MidtermStatusGlyph(LucideIcon icon, int size, QRgb colour, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LucideIcon icon_;
    int size_;
    QRgb colour_;
};

} // namespace quorlan
