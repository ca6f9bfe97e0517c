#pragma once

#include "features/midterm/midterm_rules_content.h"

#include <QWidget>

namespace quorlan {

// One tile of the rules page's figures: an icon, the value, an optional
// second line and the label in capitals, on a quiet bordered box.
class RulesStatTileView : public QWidget {
    Q_OBJECT

public:
    explicit RulesStatTileView(const RulesStatTile &tile, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quorlan
