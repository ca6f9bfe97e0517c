#pragma once

#include "exam/runner/runner_style_metrics.h"

#include <QRectF>
#include <QVariantAnimation>
#include <QWidget>

class QPainter;

namespace quorlan::sitting {

// The runner's ring spinner: a track circle and a quarter arc over it that
// turns once per period while the spinner is shown.
class BorderSpinner : public QWidget {
    Q_OBJECT

public:
    explicit BorderSpinner(const RunnerSpinnerStyle &style, QWidget *parent = nullptr);

    const RunnerSpinnerStyle &style() const { return style_; }
    void setStyle(const RunnerSpinnerStyle &style);
    // How far the arc has turned, 0 to 1.
    double turn() const;
    bool isTurning() const { return animation_.state() == QAbstractAnimation::Running; }

    // The ring in `box` with the arc turned by `turn` (0 to 1).
    static void paint(QPainter &painter, const QRectF &box, const RunnerSpinnerStyle &style,
                      double turn);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    RunnerSpinnerStyle style_;
    // A pure visual on Qt's animation clock; nothing waits on it.
    QVariantAnimation animation_;
};

} // namespace quorlan::sitting
