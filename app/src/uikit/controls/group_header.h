#pragma once

#include "uikit/controls/group_header_style.h"

#include <QWidget>

namespace quorlan {

class StyledLabel;

// The label row over a group of cards: the label in capitals, the count,
// and a thin line that fills the rest of the width.
class GroupHeader : public QWidget {
    Q_OBJECT

public:
    GroupHeader(const QString &label, int count, QWidget *parent = nullptr,
                const GroupHeaderStyle &style = GroupHeaderStyle::standard());

    StyledLabel *labelWidget() const { return label_; }
    StyledLabel *countWidget() const { return count_; }
    QWidget *divider() const { return divider_; }

private:
    StyledLabel *label_;
    StyledLabel *count_;
    QWidget *divider_;
};

} // namespace quorlan
