#pragma once

#include "core/native_bridge/native_records.h"
#include "exam/runner/exam_header_style.h"

#include <QWidget>
#include <optional>

class QLabel;

namespace quorlan::sitting {

class RunnerPressable;

// The amber strip under the header that asks the student to plug in while
// the battery is low. The student may close it; it stays closed while the
// battery stays low and comes back after the next recovery.
class LowBatteryBanner : public QWidget {
    Q_OBJECT

public:
    explicit LowBatteryBanner(QWidget *parent = nullptr,
                              const ExamHeaderStyle &style = ExamHeaderStyle::standard());

    // The runner hands over the current reading on every rebuild.
    void setBattery(const std::optional<BatteryStatus> &battery);
    bool dismissed() const { return dismissed_; }
    // Shown now: a low reading that was not dismissed.
    bool showing() const;
    QString text() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void dismiss();
    void place();

    const ExamHeaderStyle &style_;
    std::optional<BatteryStatus> battery_;
    bool dismissed_ = false;
    RunnerPressable *close_;
};

} // namespace quorlan::sitting
