/*
 * Lays out an optional label above a rounded track holding one segment for each option, and marks
 * those whose value equals the current one. A tap only reports the value through onChange_; the
 * marks move when the owner calls setCurrent(), which compares every segment again. Both places
 * use the same equality test, so options with equal values are marked together, and a current
 * value that matches none leaves the row unmarked.
 */
#include "uikit/controls/segmented_filter.h"

#include "uikit/controls/filter_segment.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quorlan {

namespace {

// Paints only the background; the segments are its children and so appear on top of it.
class Track : public QWidget {
public:
    Track(QRgb colour, double radius)
        : colour_(colour)
        , radius_(radius) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colour_));
        painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
    }

private:
    QRgb colour_;
    double radius_;
};

} // namespace

SegmentedFilter::SegmentedFilter(const QString &label, std::vector<FilterOption> options,
                                 QVariant current, ChangeHandler onChange, QRgb trackColour,
                                 QWidget *parent)
    : QWidget(parent)
    , current_(std::move(current))
    , onChange_(std::move(onChange)) {
    setObjectName(QStringLiteral("kit.segmentedFilter"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const SegmentStyle &style = SegmentStyle::standard();
    column->setSpacing(style.labelSpacing);
    if (!label.isEmpty()) {
        label_ = new StyledLabel(label, AppText::filterLabel());
        column->addWidget(label_);
    }
    auto *track = new Track(trackColour, style.trackRadius);
    auto *row = new QHBoxLayout(track);
    row->setContentsMargins(style.trackPadding);
    row->setSpacing(style.segmentSpacing);
    for (FilterOption &option : options) {
        // Copied before the option is moved from, since the comparison and the callback still need
        // it.
        const QVariant value = option.value;
        auto *segment = new FilterSegment(std::move(option), value == current_, [this, value] {
            if (onChange_)
                onChange_(value);
        });
        row->addWidget(segment);
        segments_.push_back(segment);
    }
    column->addWidget(track, 0, Qt::AlignLeft);
}

// Does not call onChange_, so the handler may call it without looping.
void SegmentedFilter::setCurrent(const QVariant &current) {
    current_ = current;
    for (FilterSegment *segment : segments_)
        segment->setSelected(segment->option().value == current_);
}

} // namespace quorlan
