#pragma once

#include "exam/runner/runner_style_pressable.h"

namespace quorlan::sitting {

// The header's "More" button: a tool button (glyph over a 12 px label),
// never active; the menu panel anchors itself to it. Key "header.more".
class MoreMenuButton : public RunnerPressable {
    Q_OBJECT

public:
    explicit MoreMenuButton(TapHandler onTap, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const PressState &state) override;
};

} // namespace quorlan::sitting
