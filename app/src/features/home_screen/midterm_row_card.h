#pragma once

#include "core/clock/instant.h"
#include "core/models/home_response.h"
#include "core/models/midterm_card_kind.h"
#include "features/home_screen/midterm_section_style.h"

#include <QWidget>
#include <functional>

class QLayout;

namespace quorlan {

class AppButton;
class ClampedLabel;
class StatusBadge;
class StyledLabel;

// One midterm as a card: icon tile, title with its status badge and meta
// line, and on the right what can be done now (start, wait, see the
// result). A card shows one row as one kind; a changed row gets a new card,
// while going offline and the passing of time change it in place.
class MidtermRowCard : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(const MidtermRow &)> start;
        std::function<void(const MidtermRow &)> openResult;
    };

    MidtermRowCard(MidtermRow row, MidtermCardKind kind, bool offline, Instant now, Actions actions,
                   const MidtermSectionStyle &style = MidtermSectionStyle::standard(),
                   QWidget *parent = nullptr);

    // Offline, the start button is disabled with the reason under it.
    void setOffline(bool offline);
    // The countdown of a scheduled card follows `now` (server time).
    void setNow(Instant now);

    const MidtermRow &row() const { return row_; }
    MidtermCardKind kind() const { return kind_; }
    bool offline() const { return offline_; }

    // "Opens Oct 12", "Waiting for teacher", "Deadline passed".
    static QString opensText(const MidtermRow &row);
    // "closed Oct 12, 12:30 PM" in the computer's time zone.
    static QString closedText(Instant deadline);

    StatusBadge *statusBadge() const { return status_; }
    AppButton *actionButton() const { return action_; } // start, or open the result
    StatusBadge *pill() const { return pill_; }
    StyledLabel *detailLabel() const { return detail_; } // under the pill or the button
    StyledLabel *scoreLabel() const { return score_; }
    // The vertical centre of the icon tile, where the timeline's dot sits.
    int tileCentreY() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRight(QWidget *column);
    void addPill(const QString &text, const MidtermSectionStyle::Colours &colours, QWidget *column);
    void addDetail(const QString &text, QWidget *column);
    void refreshCountdown();
    void fitTitle();

    const MidtermSectionStyle &style_;
    MidtermRow row_;
    MidtermCardKind kind_;
    bool offline_;
    Instant now_;
    Actions actions_;
    QWidget *tile_ = nullptr;
    ClampedLabel *title_ = nullptr;
    QLayout *middle_ = nullptr;
    StatusBadge *status_ = nullptr;
    AppButton *action_ = nullptr;
    StatusBadge *pill_ = nullptr;
    StyledLabel *detail_ = nullptr;
    StyledLabel *score_ = nullptr;
};

} // namespace quorlan
