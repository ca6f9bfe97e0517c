/*
 * Checks what a past paper's state turns into on screen: the count text, the badge, button, score
 * and history link of a BookletCard, its spine colour, and the rows of a HistoryDialog. Rows come
 * from test::paper, and PastpaperCardState::of derives the card state from them, so the tests
 * cover that derivation together with the widgets. The widgets are built directly, with no page or
 * controller around them.
 */
#include "features/library/booklet_card.h"
#include "features/library/history_dialog.h"
#include "features/library/library_style.h"
#include "features/library/paper_card_texts.h"
#include "paper_fixture.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/app_link_button.h"
#include "uikit/controls/clamped_label.h"
#include "uikit/controls/status_badge.h"
#include "uikit/theme/styled_label.h"

#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace quorlan {
namespace {

// The "of" form appears when some papers are hidden. "paper" is singular just for 1 shown out of
// 1; with 0 of 1 the plural stays.
TEST(PaperCountText, SaysHowManyPapersShow) {
    const std::vector<std::tuple<int, int, QString>> cases = {
        {12, 12, QStringLiteral("12 papers")},     {1, 1, QStringLiteral("1 paper")},
        {3, 12, QStringLiteral("3 of 12 papers")}, {0, 0, QStringLiteral("0 papers")},
        {0, 1, QStringLiteral("0 of 1 papers")},
    };
    for (const auto &[shown, total, text] : cases)
        EXPECT_EQ(paperCountText(shown, total), text) << shown << " of " << total;
}

// What one card shows for one state of its paper.
struct CardCase {
    const char *name;
    PastpaperStatus status;
    std::int64_t sittings;
    bool lastAttempt;
    QString badge;
    QString action;
    AppButtonTone tone;
    std::optional<QString> scoreCaption; // none: no score block
    std::optional<QString> history;      // none: no history link
    bool setAgain;
};

// Builds the paper behind one case. The open attempt is 900 in every case, even for papers that
// are new or completed, so the card must go by the status and not by the presence of that id.
PaperItem itemFor(const CardCase &c) {
    PastpaperRow row = test::paper(
        {.id = 7,
         .date = "2024-10-05",
         .subject = "READING_WRITING",
         .formType = "INTERNATIONAL",
         .label = "B",
         .status = c.status,
         .openAttempt = 900,
         .lastAttempt = c.lastAttempt ? std::optional<std::int64_t>(800) : std::nullopt});
    row.state.sittings = c.sittings;
    row.state.lastCompletedAt = Instant(std::chrono::seconds(1728129600)); // 2024-10-05 12:00Z
    // The state is derived last, because it is computed from the row and would miss the sittings
    // and completion time set just above.
    return {row, PastpaperCardState::of(row)};
}

TEST(BookletCard, ShowsWhatEachStateOfThePaperCallsFor) {
    using S = PastpaperStatus;
    // The history link depends on the status as well as the count. One sitting is enough for a
    // paper in progress or assigned again, where it is an earlier score, but a completed paper
    // needs two, since its one sitting is already the score on the card. An assigned-again paper
    // with no sitting and no last attempt falls back to the look of a new one.
    const std::vector<CardCase> cases = {
        {"new", S::newPaper, 0, false, "Not started", "Start", AppButtonTone::primary, std::nullopt,
         std::nullopt, false},
        {"in progress, never finished", S::progress, 0, false, "In progress", "Resume",
         AppButtonTone::amber, std::nullopt, std::nullopt, false},
        {"in progress after a sitting", S::progress, 1, true, "In progress", "Resume",
         AppButtonTone::amber, "LAST SCORE", "History · 1 attempt", false},
        {"completed once", S::completed, 1, true, "Completed", "See score", AppButtonTone::primary,
         "YOUR SCORE", std::nullopt, false},
        {"completed twice", S::completed, 2, true, "Completed", "See score", AppButtonTone::primary,
         "YOUR SCORE", "History · 2 attempts", false},
        {"assigned again", S::reopened, 1, true, "Assigned again", "Start again",
         AppButtonTone::primary, "LAST SCORE", "History · 1 attempt", true},
        {"assigned again without an attempt is new", S::reopened, 0, false, "Not started", "Start",
         AppButtonTone::primary, std::nullopt, std::nullopt, false},
    };
    const LibraryStyle &style = LibraryStyle::standard();
    for (const CardCase &c : cases) {
        SCOPED_TRACE(c.name);
        BookletCard card(
            itemFor(c), [](const PaperItem &) {}, [](const PaperItem &) {}, style);
        // The card has to be shown, because Qt reports a child as visible only when its parents
        // are visible too; without this the isVisible checks below would read false.
        card.resize(400, card.sizeHint().height());
        card.show();
        EXPECT_EQ(card.statusBadge()->label(), c.badge);
        EXPECT_EQ(card.actionButton()->label(), c.action);
        EXPECT_EQ(card.actionButton()->tone(), c.tone);
        EXPECT_EQ(card.scoreBlock()->isVisible(), c.scoreCaption.has_value());
        // The history link is absent when it is not wanted, so the test looks for null and not for
        // a hidden widget.
        if (c.history) {
            ASSERT_NE(card.historyLink(), nullptr);
            EXPECT_EQ(card.historyLink()->label(), *c.history);
        } else {
            EXPECT_EQ(card.historyLink(), nullptr);
        }
        auto *setAgain = card.findChild<StyledLabel *>(QStringLiteral("library.card.setAgain"));
        // Unlike the history link, this label exists in every state and is merely hidden, so null
        // here is a failure.
        ASSERT_NE(setAgain, nullptr);
        EXPECT_EQ(setAgain->isVisible(), c.setAgain);
        // Assistive technology gets the status as the last part of the label, in the same words as
        // the badge.
        EXPECT_TRUE(card.semanticLabel().endsWith(QStringLiteral(", ") + c.badge));
    }
}

// New and assigned-again papers take the colour of their region, while progress and completed
// override it. The reopened row has a last attempt and still gets the international colour, the
// same as a new paper.
TEST(BookletCard, SpineFollowsStatusOrRegion) {
    const LibraryStyle &style = LibraryStyle::standard();
    const auto spine = [&](PastpaperStatus status, const char *formType) {
        PastpaperRow row = test::paper(
            {.id = 1, .formType = formType, .status = status, .openAttempt = 5, .lastAttempt = 4});
        // The two callbacks are left empty because nothing is clicked; the colour can be read
        // without showing the card.
        BookletCard card({row, PastpaperCardState::of(row)}, {}, {}, style);
        return card.spineColour();
    };
    EXPECT_EQ(spine(PastpaperStatus::newPaper, "US"), 0xFF2A68C0u);
    EXPECT_EQ(spine(PastpaperStatus::newPaper, "INTERNATIONAL"), 0xFF0D9488u);
    EXPECT_EQ(spine(PastpaperStatus::reopened, "INTERNATIONAL"), 0xFF0D9488u);
    EXPECT_EQ(spine(PastpaperStatus::progress, "US"), 0xFFF59E0Bu);
    EXPECT_EQ(spine(PastpaperStatus::completed, "US"), 0xFF16A34Au);
}

// Numbers count down from the size of the history: with three entries index 0 is attempt 3 and
// index 2 is attempt 1. An entry without a score reads "score pending" and still takes a number.
TEST(HistoryDialog, NumbersTheSittingsNewestFirstAndSaysWhenThereAreNone) {
    const LibraryStyle &style = LibraryStyle::standard();
    PastpaperRow row = test::paper({.id = 9, .date = "2024-10-05", .label = "A"});
    HistoryDialog empty(row, style);
    EXPECT_TRUE(empty.rows().empty());
    auto *none = empty.findChild<StyledLabel *>(QStringLiteral("library.history.none"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(), QStringLiteral("No finished sittings yet."));

    row.history = {{.attemptId = 31, .score = std::nullopt, .completedAt = std::nullopt},
                   {.attemptId = 22, .score = 610, .completedAt = std::nullopt},
                   {.attemptId = 11, .score = 540, .completedAt = std::nullopt}};
    // A second dialog is built because the first was made from the row before it had any history.
    HistoryDialog dialog(row, style);
    // Stops the test on a wrong size, since the loop below indexes the rows.
    ASSERT_EQ(dialog.rows().size(), 3u);
    const std::vector<QString> labels = {QStringLiteral("Attempt 3, score pending"),
                                         QStringLiteral("Attempt 2, score 610"),
                                         QStringLiteral("Attempt 1, score 540")};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(dialog.rows()[i]->semanticLabel(), labels[i]);
        // The row's id must belong to the same entry as its label, because the id is what
        // identifies the attempt when a row is chosen.
        EXPECT_EQ(dialog.rows()[i]->attemptId(), row.history[i].attemptId);
    }
    // Three rows, but a single badge marks the latest.
    EXPECT_EQ(dialog.findChildren<StatusBadge *>(QStringLiteral("library.history.latest")).size(),
              1u);
    EXPECT_EQ(dialog.titleLabel()->fullText(), QStringLiteral("History"));
}

} // namespace
} // namespace quorlan
