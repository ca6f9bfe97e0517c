#pragma once

#include "exam/runner/runner_footer_style.h"
#include "exam/runner/runner_style_pressable.h"

#include <QSizeF>

namespace quorlan::sitting {

// The runner's indigo pill button (Back, Next, Submit). Disabled it is drawn
// at its own faded opacity and ignores taps.
class IndigoButton : public RunnerPressable {
    Q_OBJECT

public:
    // `padding` is the space around the label, across and down.
    IndigoButton(const QString &key, double disabledOpacity, QSizeF padding,
                 QWidget *parent = nullptr,
                 const RunnerFooterStyle &style = RunnerFooterStyle::standard());

    void setText(const QString &label);
    double disabledOpacity() const { return disabledOpacity_; }
    // What the button is drawn at now.
    double opacity() const { return enabledFlag() ? 1.0 : disabledOpacity_; }

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const PressState &state) override;

private:
    const RunnerFooterStyle &style_;
    double disabledOpacity_;
    QSizeF padding_;
};

// The student's name, bold, on one line cut with an ellipsis.
class StudentName : public QWidget {
    Q_OBJECT

public:
    explicit StudentName(QWidget *parent = nullptr,
                         const RunnerFooterStyle &style = RunnerFooterStyle::standard());

    void setText(const QString &name);
    QString text() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const RunnerFooterStyle &style_;
    QString text_;
};

} // namespace quorlan::sitting
