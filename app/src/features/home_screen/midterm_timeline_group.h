#pragma once

#include "core/clock/instant.h"
#include "core/models/home_response.h"
#include "core/models/midterm_card_kind.h"
#include "features/home_screen/midterm_row_card.h"
#include "features/home_screen/midterm_section_style.h"

#include <QWidget>
#include <vector>

class QVBoxLayout;

namespace quorlan {

class StyledLabel;

// One group of the midterm section: a heading (a dot in the group's colour,
// the title and the number of cards) over its cards, which hang on a
// vertical line with a dot for each card.
class MidtermTimelineGroup : public QWidget {
    Q_OBJECT

public:
    MidtermTimelineGroup(MidtermCardKind kind, const QString &title,
                         MidtermRowCard::Actions actions,
                         const MidtermSectionStyle &style = MidtermSectionStyle::standard(),
                         QWidget *parent = nullptr);

    // Keeps the card of every row that did not change and makes new cards
    // for the others, in the rows' order.
    void setRows(const std::vector<MidtermRow> &rows, bool offline, Instant now);
    void setOffline(bool offline);
    void setNow(Instant now);

    MidtermCardKind kind() const { return kind_; }
    const std::vector<MidtermRowCard *> &cards() const { return cards_; }
    StyledLabel *titleLabel() const { return title_; }
    StyledLabel *countLabel() const { return count_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const MidtermSectionStyle &style_;
    MidtermCardKind kind_;
    MidtermRowCard::Actions actions_;
    QWidget *heading_;
    StyledLabel *title_;
    StyledLabel *count_;
    QVBoxLayout *cardColumn_;
    std::vector<MidtermRowCard *> cards_;
};

} // namespace quorlan
