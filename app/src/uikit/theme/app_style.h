#pragma once

#include <QProxyStyle>

namespace quorlan {

// The platform style with the application's timings and metrics: tooltips
// after 600 ms of rest, thin scroll bars, no widget animations.
class AppStyle : public QProxyStyle {
    Q_OBJECT

public:
    static constexpr int kTooltipDelayMs = 600;
    static constexpr int kScrollBarThickness = 6;

    AppStyle();

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
};

} // namespace quorlan
