#pragma once

#include "core/ui/filter_option.h"
#include "core/ui/pressable.h"

namespace quorlan {

// One segment of a SegmentedFilter: muted text that darkens on hover, or
// white on the brand blue when selected.
class FilterSegment : public Pressable {
    Q_OBJECT

public:
    static constexpr double kRadius = 8;

    FilterSegment(FilterOption option, bool selected, TapHandler onTap, QWidget *parent = nullptr);

    const FilterOption &option() const { return option_; }
    QRgb textColour() const;
    std::optional<QRgb> background() const;

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const PressableState &state) override;

private:
    QFont labelFont() const;
    QFont countFont() const;

    FilterOption option_;
};

} // namespace quorlan
