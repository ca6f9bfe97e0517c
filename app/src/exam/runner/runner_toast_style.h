#pragma once

#include "exam/runner/runner_style_palette.h"
#include "exam/runner/runner_toast_list.h"
#include "uikit/controls/box_shadow.h"

#include <QRgb>
#include <QString>
#include <vector>

namespace quorlan::sitting {

// How a toast of one tone looks.
struct ToastToneLook {
    QString title;
    QRgb background;
    QRgb border;
};

// The looks of the runner's toast column and remaining-time banner.
struct RunnerToastStyle {
    // Toast column: top right, newest at the top.
    double edgeMargin = 20;
    double spacing = 8;
    double widthShare = 0.92;
    double maxWidth = 420;
    // Toast card.
    double cardRadius = 16;
    double paddingX = 16;
    double paddingY = 12;
    double titleGap = 4;
    QRgb messageColour = runner_palette::kPanelBody;
    std::vector<BoxShadow> cardShadows = {{0x1A0F172A, {0, 8}, 24, -4}, {0x0D0F172A, {0, 2}, 6, 0}};
    // Room kept around a card for its shadow.
    double shadowRoom = 24;
    // Banner.
    double bannerTop = 80;
    double bannerRadius = 12;
    double bannerPaddingX = 20;
    double bannerPaddingY = 12;
    double bannerSideMargin = 20;
    QRgb bannerBackground = runner_palette::kSlate900;
    std::vector<BoxShadow> bannerShadows = {{0x330F172A, {0, 10}, 30, -6}};

    const ToastToneLook &look(ToastTone tone) const;

    static const RunnerToastStyle &standard();
};

} // namespace quorlan::sitting
