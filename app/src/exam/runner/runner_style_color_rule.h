#pragma once

#include "exam/runner/runner_style_metrics.h"

#include <QRectF>
#include <QRgb>
#include <QWidget>
#include <vector>

class QPainter;

namespace quorlan::sitting {

// The multicoloured strip under the runner's header and above its footer: as
// wide as it is given, as tall as its style, crisp segments in turn of the
// style's four colours with unpainted gaps, the last one cut at the right.
// Decoration only: hidden from assistive technology.
class ZuvColorRule : public QWidget {
    Q_OBJECT

public:
    struct Segment {
        QRectF rect;
        QRgb colour;
        bool operator==(const Segment &) const = default;
    };

    explicit ZuvColorRule(QWidget *parent = nullptr,
                          const ColorRuleStyle &style = ColorRuleStyle::standard());

    // The segments of a strip `width` wide, left to right.
    static std::vector<Segment> segments(double width,
                                         const ColorRuleStyle &style = ColorRuleStyle::standard());
    static void paint(QPainter &painter, const QRectF &box,
                      const ColorRuleStyle &style = ColorRuleStyle::standard());

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ColorRuleStyle &style_;
};

} // namespace quorlan::sitting
