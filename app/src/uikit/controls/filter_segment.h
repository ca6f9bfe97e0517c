#pragma once

#include "uikit/controls/filter_option.h"
#include "uikit/controls/pressable.h"
#include "uikit/controls/segment_style.h"

namespace quorlan {

// One segment of a SegmentedFilter: muted text that darkens on hover, or
// white on the brand blue when selected.
// Its look is a SegmentStyle, kept by reference: a variant is another
// long-lived instance, never a temporary.
class FilterSegment : public Pressable {
    Q_OBJECT

public:
    FilterSegment(FilterOption option, bool selected, TapHandler onTap,
                  const SegmentStyle &style = SegmentStyle::standard(), QWidget *parent = nullptr);

    const FilterOption &option() const { return option_; }
    QRgb textColour() const;
    std::optional<QRgb> background() const;
    const SegmentStyle &style() const { return style_; }

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const PressableState &state) override;

private:
    const SegmentStyle &style_;
    QFont labelFont() const;
    QFont countFont() const;

    FilterOption option_;
};

} // namespace quorlan
