#pragma once

#include "exam/runner/exam_header_style.h"
#include "exam/runner/runner_style_pressable.h"

#include <QRgb>
#include <functional>

namespace quorlan::sitting {

// A header tool: an icon over its label, both in one colour that shows
// whether the tool is on. Always enabled; its chosen state is `active`.
class ToolButton : public RunnerPressable {
    Q_OBJECT

public:
    // Draws the icon in a colour into the icon box.
    using IconPainter = std::function<void(QPainter &, const QRectF &, QRgb)>;

    ToolButton(const QString &key, const QString &label, IconPainter icon,
               QWidget *parent = nullptr,
               const ExamHeaderStyle &style = ExamHeaderStyle::standard());

    void setActive(bool active);
    bool active() const { return selected().value_or(false); }
    // The icon and label colour for a state.
    QRgb colourFor(const PressState &state) const;

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const PressState &state) override;

private:
    const ExamHeaderStyle &style_;
    IconPainter icon_;
};

} // namespace quorlan::sitting
