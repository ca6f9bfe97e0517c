#pragma once

#include "core/clock/clock.h"
#include "core/clock/timer_scheduler.h"
#include "core/models/home_response.h"
#include "features/home_screen/midterm_row_card.h"
#include "features/home_screen/midterm_section_style.h"
#include "features/home_screen/midterm_tab.h"

#include <QWidget>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

namespace quorlan {

class MidtermTimelineGroup;
class SegmentedFilter;
class StyledLabel;

// The midterms in their four groups (available now, scheduled, missed, past
// attempts) under tabs, with live countdowns. While a scheduled midterm
// waits for its start, a one-second ticker advances the countdowns and asks
// for one refresh of the home reply per midterm, the moment its start
// passes by the server's clock.
class MidtermSection : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kTick{1};

    struct Services {
        const Clock &serverClock;
        TimerScheduler &scheduler;
        // Starts a refresh of the home reply (a running one is shared).
        std::function<void()> refresh;
        MidtermRowCard::Actions actions;
    };

    explicit MidtermSection(Services services,
                            const MidtermSectionStyle &style = MidtermSectionStyle::standard(),
                            QWidget *parent = nullptr);

    void setRows(std::vector<MidtermRow> rows);
    void setOffline(bool offline);
    void selectTab(MidtermTab tab);

    const std::vector<MidtermRow> &rows() const { return rows_; }
    MidtermTab tab() const { return tab_; }
    bool offline() const { return offline_; }
    bool tickerRunning() const { return ticking_; }
    const std::set<std::int64_t> &refreshedIds() const { return refreshedIds_; }

    SegmentedFilter *tabs() const { return tabs_; }
    QWidget *emptyNote() const { return empty_; }
    MidtermTimelineGroup *group(MidtermCardKind kind) const;
    // The card of a midterm, or null when it is not on the page.
    MidtermRowCard *card(std::int64_t midtermId) const;
    // The groups shown under the current tab, in order.
    std::vector<MidtermTimelineGroup *> shownGroups() const;

private:
    void rebuild();
    void showGroups();
    void updateTicker();
    void tick();

    Services services_;
    const MidtermSectionStyle &style_;
    std::vector<MidtermRow> rows_;
    bool offline_ = false;
    MidtermTab tab_ = MidtermTab::all;
    std::set<std::int64_t> refreshedIds_;
    TimerHandle ticker_;
    bool ticking_ = false;

    SegmentedFilter *tabs_;
    QWidget *empty_;
    std::array<MidtermTimelineGroup *, 4> groups_{};
};

} // namespace quorlan
