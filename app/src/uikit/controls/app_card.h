/*
 * Declares a widget that frames a single content widget; its look is fixed at construction, as
 * there are no setters.
 */
#pragma once

#include "uikit/controls/box_shadow.h"
#include "uikit/theme/app_palette.h"

#include <QMargins>
#include <QWidget>
#include <vector>

namespace quorlan {

// The white rounded card that groups content on every page.
class AppCard : public QWidget {
    Q_OBJECT

public:
    // Takes over content as a child widget, so the caller must not delete it separately while the
    // card owns it.
    AppCard(QWidget *content, QMargins padding, double radius,
            QRgb borderColour = palette::kHairline, std::vector<BoxShadow> shadows = {},
            QWidget *parent = nullptr);

    QWidget *content() const { return content_; }
    double radius() const { return radius_; }
    QRgb borderColour() const { return border_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // A plain pointer, since ownership runs through Qt's parent and child tree.
    QWidget *content_;
    double radius_;
    QRgb border_;
    std::vector<BoxShadow> shadows_;
};

} // namespace quorlan
