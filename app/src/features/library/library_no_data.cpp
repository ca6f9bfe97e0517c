/*
 * Builds the widgets that stand in for the library while no home reply exists: a grid of grey
 * blocks, or one of two problem panels with a retry button. All of them are created once and stay
 * in one column, and refresh() only switches their visibility, texts and tap handlers from what
 * the home controller reports. The grid does its own layout, because its height depends on how
 * many columns fit the width it gets. Blocks and grid keep a reference to the style, so the style
 * has to outlive them.
 */
#include "features/library/library_no_data.h"

#include "core/async/detached.h"
#include "features/library/library_style.h"
#include "features/library/paper_groups_view.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/empty_state.h"
#include "uikit/theme/styled_label.h"

#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quorlan {

namespace {

constexpr const char *kOfflineBody =
    "Connect to the internet to see your tests. Anything you saved on this computer is safe.";
constexpr const char *kErrorBody =
    "Something went wrong on our end. Check your connection and try again.";

// One rounded placeholder block of a card.
class PlaceholderBlock : public QWidget {
public:
    PlaceholderBlock(const LibraryStyle &style, QWidget *parent = nullptr)
        : QWidget(parent)
        , style_(style) {
        setFixedHeight(style.skeletonHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(style_.skeletonFill));
        painter.drawRoundedRect(QRectF(rect()), style_.skeletonRadius, style_.skeletonRadius);
    }

private:
    const LibraryStyle &style_;
};

// The placeholders in the card grid's columns for the width they get.
class PlaceholderGrid : public QWidget {
public:
    // Each block gets the grid as its Qt parent, which deletes it, so blocks_ holds plain pointers
    // and owns nothing.
    explicit PlaceholderGrid(const LibraryStyle &style)
        : style_(style) {
        setObjectName(QStringLiteral("library.noData.loading"));
        setAccessibleName(QStringLiteral("Loading your tests"));
        for (int i = 0; i < style.skeletonCount; ++i)
            blocks_.push_back(new PlaceholderBlock(style, this));
        // Without this flag the surrounding layout would not ask heightForWidth() and would keep a
        // fixed height when the column count changes.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(width, false); }
    QSize sizeHint() const override { return {style_.gridColumnUnit, heightForWidth(width())}; }

protected:
    void resizeEvent(QResizeEvent *) override { arrange(width(), true); }

private:
    // Measuring and placing share this one pass, so the height the layout is told cannot differ
    // from where the blocks land. With place false nothing moves, which lets heightForWidth() ask
    // about widths the grid does not have.
    int arrange(int width, bool place) const {
        // The same column rule as the paper cards keeps the loading grid aligned with them. The
        // result is used as a divisor below, so it must be at least 1.
        const int columns = PaperGroupsView::columnsFor(width, style_);
        const int gap = style_.gridGap;
        // Only the gaps between columns are taken off: 818 wide with 2 columns and a gap of 18
        // gives (818 - 18) / 2 = 400, and the second column starts at 418. The lower bound stops a
        // very narrow grid from giving negative widths.
        const int cell = std::max(0, (width - gap * (columns - 1)) / columns);
        int y = 0;
        for (std::size_t i = 0; i < blocks_.size(); ++i) {
            const int column = static_cast<int>(i) % columns;
            if (i > 0 && column == 0)
                y += style_.skeletonHeight + gap;
            if (place)
                blocks_[i]->setGeometry(column * (cell + gap), y, cell, style_.skeletonHeight);
        }
        // y is the top of the last row, so one block height completes the total. Four blocks of
        // 236 in 2 columns end at 254 + 236 = 490.
        return blocks_.empty() ? 0 : y + style_.skeletonHeight;
    }

    const LibraryStyle &style_;
    std::vector<QWidget *> blocks_;
};

} // namespace

LibraryNoData::LibraryNoData(HomeController &home, const LibraryStyle &style, QWidget *parent)
    : QWidget(parent)
    , home_(home) {
    setObjectName(QStringLiteral("library.noData"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    placeholders_ = new PlaceholderGrid(style);
    column->addWidget(placeholders_);

    const auto retry = [this] { startDetached(home_.refresh(), {}); };
    offline_ = new EmptyState(LucideIcon{LucideIcon::kWifiOff}, QStringLiteral("You're offline"),
                              QString::fromUtf8(kOfflineBody), QStringLiteral("Try again"), retry);
    offline_->setObjectName(QStringLiteral("library.noData.offline"));
    column->addWidget(offline_);
    error_ = new EmptyState(
        LucideIcon{LucideIcon::kCircleAlert}, QStringLiteral("Couldn't load your tests"),
        QString::fromUtf8(kErrorBody), QStringLiteral("Try again"), retry, std::nullopt, true);
    error_->setObjectName(QStringLiteral("library.noData.error"));
    column->addWidget(error_);
    column->addStretch(1);
    // Needs all three children to exist, so it stays last.
    refresh();
}

void LibraryNoData::refresh() {
    const std::optional<HomeProblem> problem = home_.problem();
    // An empty optional equals neither problem value, so without a problem both panels hide and
    // the placeholders stay.
    placeholders_->setVisible(!problem);
    offline_->setVisible(problem == HomeProblem::offline);
    error_->setVisible(problem == HomeProblem::server);
    // The text is set on every server problem, also back to the default, because the label would
    // otherwise keep the message of an earlier failure.
    if (problem == HomeProblem::server) {
        const std::optional<std::string> &message = home_.problemMessage();
        error_->bodyLabel()->setText(message && !message->empty() ? QString::fromStdString(*message)
                                                                  : QString::fromUtf8(kErrorBody));
    }
    // Both panels are updated, even a hidden one, so whichever shows next has the right button.
    // While a refresh runs the handler is empty, so another tap does not start a second one.
    const bool trying = home_.refreshing();
    for (EmptyState *panel : {offline_, error_}) {
        AppButton *action = panel->actionButton();
        action->setLabel(trying ? QStringLiteral("Trying again…") : QStringLiteral("Try again"));
        action->setOnTap(trying ? Pressable::TapHandler{} : Pressable::TapHandler{[this] {
            startDetached(home_.refresh(), {});
        }});
    }
}

} // namespace quorlan
