#pragma once

#include "exam/runner/runner_icons_glyph.h"
#include "exam/runner/runner_style_pressable.h"

namespace quorlan::sitting {

// What a title-bar button shows and does.
struct PanelIconButtonConfig {
    const LucideGlyph *glyph = nullptr;
    QString buttonLabel;
    RunnerPressable::TapHandler onPressed;
    QString key;
};

// A small icon button of a panel's title bar: the glyph at 16 px in a
// 20 px box, quiet until hovered.
class PanelIconButton : public RunnerPressable {
    Q_OBJECT

public:
    PanelIconButton(const PanelIconButtonConfig &config, bool dark, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const PressState &state) override;

private:
    const LucideGlyph *glyph_;
    bool dark_;
};

} // namespace quorlan::sitting
