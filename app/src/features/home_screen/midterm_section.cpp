/*
 * Sorts the midterm rows into four groups of cards and decides which groups show under the chosen
 * tab. New rows go through rebuild, which fills the groups, settles their visibility and gaps, and
 * starts or stops the ticker. Changing the tab touches visibility alone, and going offline is
 * passed on to the existing groups. Each tick moves the countdowns on and may request a refresh,
 * whose answer comes back in through setRows.
 */
#include "features/home_screen/midterm_section.h"

#include "features/home/midterm_buckets.h"
#include "features/home_screen/midterm_timeline_group.h"
#include "uikit/controls/segmented_filter.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace quorlan {
namespace {

// The order on the page, and also the index into groups_: group() casts a kind straight to a
// position, so this list must follow the enum's numeric values from zero.
constexpr std::array kGroupKinds{MidtermCardKind::available, MidtermCardKind::scheduled,
                                 MidtermCardKind::missed, MidtermCardKind::past};

QString groupTitle(MidtermCardKind kind) {
    switch (kind) {
    case MidtermCardKind::available:
        return QStringLiteral("Available now");
    case MidtermCardKind::scheduled:
        return QStringLiteral("Scheduled");
    case MidtermCardKind::missed:
        return QStringLiteral("Missed");
    case MidtermCardKind::past:
        break;
    }
    return QStringLiteral("Past attempts");
}

// The note shown when the student has no midterm at all.
class FramedNote : public QWidget {
public:
    FramedNote(const QString &text, const MidtermSectionStyle &style, QWidget *parent = nullptr)
        : QWidget(parent)
        , style_(style) {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(style.emptyPadding);
        auto *label = new StyledLabel(text, AppText::bodyMuted());
        label->setObjectName(QStringLiteral("midterms.empty.text"));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignHCenter);
        layout->addWidget(label);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // Insetting by half a pixel keeps the one-pixel border inside the widget: at a width of
        // 100 the line is centred on 0.5 and 99.5 and covers 0 to 100.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style_.emptyRadius,
                           style_.emptyRadius);
        painter.fillPath(box, QColor::fromRgba(style_.emptyBackground));
        painter.setPen(QColor::fromRgba(style_.emptyBorder));
        painter.drawPath(box);
    }

private:
    const MidtermSectionStyle &style_;
};

// True for a row whose countdown can run. A row waiting for a code or lacking a start time doesn't
// keep the ticker alive.
bool waitsForStart(const MidtermRow &row) {
    return !row.submitted && !row.isOpen && row.isBeforeStart && !row.awaitingCode &&
           row.availableAt.has_value();
}

} // namespace

MidtermSection::MidtermSection(Services services, const MidtermSectionStyle &style, QWidget *parent)
    : QWidget(parent)
    , services_(std::move(services))
    , style_(style) {
    setObjectName(QStringLiteral("midterms.section"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    std::vector<FilterOption> options;
    // The tab travels through the filter as an int and is cast back in the callback below.
    for (MidtermTab tab : kMidtermTabs)
        options.push_back({QVariant(static_cast<int>(tab)), midtermTabLabel(tab), std::nullopt});
    tabs_ = new SegmentedFilter(
        QString(), std::move(options), QVariant(static_cast<int>(tab_)),
        [this](const QVariant &value) { selectTab(static_cast<MidtermTab>(value.toInt())); },
        style_.tabTrack);
    tabs_->setObjectName(QStringLiteral("midterms.tabs"));
    auto *tabsRow = new QHBoxLayout;
    tabsRow->addWidget(tabs_);
    tabsRow->addStretch(1);
    layout->addLayout(tabsRow);
    layout->addSpacing(style_.tabsGap);

    empty_ = new FramedNote(
        QStringLiteral("No midterms yet. When your teacher assigns one, it appears here."), style_);
    empty_->setObjectName(QStringLiteral("midterms.empty"));
    layout->addWidget(empty_);

    for (std::size_t i = 0; i < kGroupKinds.size(); ++i) {
        const MidtermCardKind kind = kGroupKinds[i];
        groups_[i] = new MidtermTimelineGroup(kind, groupTitle(kind), services_.actions, style_);
        groups_[i]->setObjectName(QStringLiteral("midterms.group.%1").arg(static_cast<int>(kind)));
        if (i > 0)
            groups_[i]->setContentsMargins(0, style_.groupGap, 0, 0);
        layout->addWidget(groups_[i]);
    }
    layout->addStretch(1);
    // With no rows yet this hides the groups, shows the empty note and leaves the ticker off.
    rebuild();
}

// Replaces the whole list. refreshedIds_ is kept, so a midterm that has already caused a refresh
// doesn't cause another when its row returns.
void MidtermSection::setRows(std::vector<MidtermRow> rows) {
    rows_ = std::move(rows);
    rebuild();
}

void MidtermSection::setOffline(bool offline) {
    if (offline_ == offline)
        return;
    offline_ = offline;
    // Existing cards change in place; cards made later get the flag from rebuild.
    for (MidtermTimelineGroup *group : groups_)
        group->setOffline(offline_);
}

// Serves both a tap on the filter and a call from code, which is why it sets the filter's current
// value itself. The cards are kept.
void MidtermSection::selectTab(MidtermTab tab) {
    tab_ = tab;
    tabs_->setCurrent(QVariant(static_cast<int>(tab_)));
    showGroups();
}

MidtermTimelineGroup *MidtermSection::group(MidtermCardKind kind) const {
    return groups_[static_cast<std::size_t>(kind)];
}

MidtermRowCard *MidtermSection::card(std::int64_t midtermId) const {
    for (MidtermTimelineGroup *group : groups_) {
        for (MidtermRowCard *card : group->cards()) {
            // Cards of a group hidden by the tab count as absent. isVisibleTo asks about
            // visibility relative to the section, so the answer holds even while the section
            // itself isn't on screen.
            if (card->row().midtermId == midtermId && group->isVisibleTo(this))
                return card;
        }
    }
    return nullptr;
}

std::vector<MidtermTimelineGroup *> MidtermSection::shownGroups() const {
    std::vector<MidtermTimelineGroup *> shown;
    std::copy_if(groups_.begin(), groups_.end(), std::back_inserter(shown),
                 [this](MidtermTimelineGroup *group) { return group->isVisibleTo(this); });
    return shown;
}

void MidtermSection::rebuild() {
    // Every card of one build counts down from the same instant.
    const Instant now = services_.serverClock.now();
    const MidtermBuckets buckets = bucketMidterms(rows_);
    group(MidtermCardKind::available)->setRows(buckets.available, offline_, now);
    group(MidtermCardKind::scheduled)->setRows(buckets.scheduled, offline_, now);
    group(MidtermCardKind::missed)->setRows(buckets.missed, offline_, now);
    group(MidtermCardKind::past)->setRows(buckets.past, offline_, now);
    // Has to follow the four setRows calls, because a group's visibility depends on whether it has
    // cards.
    showGroups();
    updateTicker();
}

void MidtermSection::showGroups() {
    // Depends on the rows and not on the tab: a tab with no matching groups shows no note.
    empty_->setVisible(rows_.empty());
    for (MidtermTimelineGroup *group : groups_)
        group->setVisible(!group->cards().empty() && midtermTabShows(tab_, group->kind()));
    // The first group shown takes no gap above it.
    bool first = true;
    // A second pass, since the gaps depend on the final visibility. If the available group is
    // hidden and the scheduled and missed ones show, scheduled gets 0 and missed gets groupGap.
    for (MidtermTimelineGroup *group : groups_) {
        group->setContentsMargins(0, first || !group->isVisibleTo(this) ? 0 : style_.groupGap, 0,
                                  0);
        if (group->isVisibleTo(this))
            first = false;
    }
}

// Matches the ticker to the rows. ticking_ keeps repeated rebuilds from scheduling a second timer
// or restarting the running one.
void MidtermSection::updateTicker() {
    const bool waits = std::any_of(rows_.begin(), rows_.end(), waitsForStart);
    if (waits && !ticking_) {
        ticker_ = services_.scheduler.scheduleRepeating(kTick, [this] { tick(); });
        ticking_ = true;
    } else if (!waits && ticking_) {
        ticker_.cancel();
        ticking_ = false;
    }
}

void MidtermSection::tick() {
    const Instant now = services_.serverClock.now();
    bool startPassed = false;
    for (const MidtermRow &row : rows_) {
        // The insert comes last so that an id is recorded only once its start has passed. It
        // succeeds once per id, so a row that still says isBeforeStart after the refresh doesn't
        // ask again on the next tick. Two starts passing in one tick share one refresh.
        if (row.availableAt && row.isBeforeStart && *row.availableAt <= now &&
            refreshedIds_.insert(row.midtermId).second)
            startPassed = true;
    }
    for (MidtermTimelineGroup *group : groups_)
        group->setNow(now);
    // Last: the refresh may answer at once and hand this section new rows.
    if (startPassed && services_.refresh)
        services_.refresh();
}

} // namespace quorlan
