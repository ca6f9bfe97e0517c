#pragma once

#include "exam/runner/more_menu_items.h"
#include "exam/runner/runner_style_pressable.h"

namespace quorlan::sitting {

// One row of the More menu: glyph and label, blue while the entry is
// active, on a pale ground while hovered. Key "more." + id.
class MoreMenuRow : public RunnerPressable {
    Q_OBJECT

public:
    static constexpr int kHeight = 37;

    MoreMenuRow(const MoreMenuItem &item, TapHandler onTap, QWidget *parent = nullptr);

    const MoreMenuItem &item() const { return item_; }
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const PressState &state) override;

private:
    MoreMenuItem item_;
};

} // namespace quorlan::sitting
