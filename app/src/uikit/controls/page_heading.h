#pragma once

#include "uikit/theme/app_palette.h"

#include <QRgb>
#include <QWidget>

namespace quorlan {

class StyledLabel;

// The eyebrow and title at the top of a page; announced as a heading.
class PageHeading : public QWidget {
    Q_OBJECT

public:
    struct Look {
        double eyebrowSpacing = 0.18; // in units of the eyebrow's size
        QRgb eyebrowColour = palette::kFaint;
        double gap = 6;
        double titleSize = 38;
        double titleSpacing = -0.03; // in units of the title's size
        double titleHeight = 1.05;
    };

    PageHeading(const QString &eyebrow, const QString &title, const Look &look,
                QWidget *parent = nullptr);

    StyledLabel *eyebrowLabel() const { return eyebrow_; }
    StyledLabel *titleLabel() const { return title_; }

private:
    StyledLabel *eyebrow_;
    StyledLabel *title_;
};

} // namespace quorlan
