#pragma once

#include "uikit/theme/lucide_icon.h"

#include <QMargins>
#include <QWidget>
#include <optional>

namespace quorlan {

// A small rounded label with an optional dot or icon. One line (a line
// break in the label starts a second, at most two), cut with an ellipsis.
class StatusBadge : public QWidget {
    Q_OBJECT

public:
    struct Look {
        QRgb foreground = 0;
        QRgb background = 0;
        std::optional<QRgb> dot{};
        std::optional<LucideIcon> icon{};
        double fontSize = 11;
        int fontWeight = 800;
        QMargins padding{8, 3, 8, 3};
        double radius = 999;
        double dotSize = 6;
        double gap = 5; // after the dot and the icon
    };

    StatusBadge(const QString &label, Look look, QWidget *parent = nullptr);

    QString label() const { return label_; }
    const Look &look() const { return look_; }
    // The lines as drawn in the current width.
    QStringList drawnLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;
    double leadWidth() const;
    QStringList lines() const;

    QString label_;
    Look look_;
};

} // namespace quorlan
