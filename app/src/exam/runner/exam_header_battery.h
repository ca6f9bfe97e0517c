#pragma once

#include "core/native_bridge/native_records.h"
#include "exam/runner/exam_header_style.h"
#include "exam/runner/runner_icons_glyph.h"

#include <QWidget>

namespace quorlan::sitting {

// Below this percent, off mains power, the battery counts as low.
inline constexpr std::int64_t kLowBatteryPercent = 25;

// Low: on battery, a percent known and below 25.
bool batteryIsLow(const std::optional<BatteryStatus> &battery);
// Whether the header shows the indicator at all: a battery with a percent.
bool batteryIsShown(const std::optional<BatteryStatus> &battery);
// The glyph for a reading the header shows.
const LucideGlyph &batteryGlyph(const BatteryStatus &battery);
// "Battery 42%", with ", charging" while charging.
QString batteryLabel(const BatteryStatus &battery);

// The battery glyph over its percent at the header's right end; red while
// low. Read out as one label rather than as a picture and a number.
class BatteryIndicator : public QWidget {
    Q_OBJECT

public:
    explicit BatteryIndicator(QWidget *parent = nullptr,
                              const ExamHeaderStyle &style = ExamHeaderStyle::standard());

    void setBattery(const BatteryStatus &battery);
    const BatteryStatus &battery() const { return battery_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ExamHeaderStyle &style_;
    BatteryStatus battery_;
};

} // namespace quorlan::sitting
