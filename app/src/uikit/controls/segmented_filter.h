#pragma once

#include "uikit/controls/filter_option.h"

#include <QRgb>
#include <QWidget>
#include <functional>
#include <vector>

namespace quorlan {

class FilterSegment;
class StyledLabel;

// A row of mutually exclusive segments on a track. It keeps no choice of
// its own: a tap calls the change handler (also for the selected segment)
// and the screen passes the new current value back.
class SegmentedFilter : public QWidget {
    Q_OBJECT

public:
    using ChangeHandler = std::function<void(const QVariant &)>;

    SegmentedFilter(const QString &label, std::vector<FilterOption> options, QVariant current,
                    ChangeHandler onChange, QRgb trackColour, QWidget *parent = nullptr);

    void setCurrent(const QVariant &current);
    QVariant current() const { return current_; }
    const std::vector<FilterSegment *> &segments() const { return segments_; }
    StyledLabel *labelWidget() const { return label_; } // null for an empty label

private:
    QVariant current_;
    ChangeHandler onChange_;
    StyledLabel *label_ = nullptr;
    std::vector<FilterSegment *> segments_;
};

} // namespace quorlan
