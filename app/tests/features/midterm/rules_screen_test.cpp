/*
 * Checks the midterm rules page in two layers. The content tests pass a MidtermRules value to
 * midtermRulesContent and compare the titles, tiles, lists and notes that come back, with no
 * widget involved. The screen tests build a MidtermRulesScreen from the same sample rules, let the
 * event loop settle and then read widget positions, sizes and focus. Both layers start from one
 * sample paper and change just the fields under test, so an expected text can be traced back to a
 * field value.
 */
#include "app_look.h"
#include "event_loop.h"
#include "features/midterm/midterm_button.h"
#include "features/midterm/midterm_card.h"
#include "features/midterm/midterm_rules_content.h"
#include "features/midterm/midterm_rules_screen.h"
#include "features/midterm/rules_note_box.h"
#include "features/midterm/rules_stat_tile_view.h"
#include "test_output.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace quorlan {
namespace {

// The sample paper behind the tests here. Its figures are chosen to be told apart in the texts: a
// limit of 3 gives 2 warnings, a grace of 10 differs from the fallback of 3, and two equal
// durations add up to a total that neither shows alone.
MidtermRules mathRules() {
    MidtermRules rules;
    rules.title = "Unit 3 Midterm";
    rules.subject = "MATH";
    rules.questionCount = 44;
    rules.durationsMin = {35, 35};
    rules.calculator = CalculatorMode::graphing;
    rules.offscreenLimit = 3;
    rules.offscreenGraceSeconds = 10;
    rules.scoringScale = "SCALE_800";
    rules.passMark = 560;
    return rules;
}

// Joins the spans in order with nothing between them, so any spaces must already be in the span
// texts. The flag on each span is lost here and has to be checked separately.
QString plain(const std::vector<MidtermSpan> &spans) {
    QString text;
    for (const MidtermSpan &span : spans)
        text += span.text;
    return text;
}

// Returns a pointer into content.tiles, so it is valid only while that content lives. A key with
// no tile gives nullptr, which is how the tests check that a tile was left out.
const RulesStatTile *tile(const MidtermRulesContent &content, const char *key) {
    for (const RulesStatTile &tile : content.tiles) {
        if (tile.key == QLatin1String(key))
            return &tile;
    }
    return nullptr;
}

TEST(MidtermRulesContent, FiguresComeFromTheRules) {
    const MidtermRulesContent content = midtermRulesContent(mathRules(), true);
    EXPECT_EQ(content.title, QStringLiteral("Unit 3 Midterm"));
    EXPECT_EQ(content.lead,
              QStringLiteral("Read the rules below, then continue to start your Math midterm."));
    ASSERT_NE(tile(content, "time"), nullptr);
    // The value is the sum of the module durations, 35 + 35 = 70, and the detail spells out the
    // parts.
    EXPECT_EQ(tile(content, "time")->value, QStringLiteral("70 min"));
    EXPECT_EQ(tile(content, "time")->detail, QStringLiteral("35 + 35 min"));
    EXPECT_EQ(tile(content, "questions")->value, QStringLiteral("44"));
    // The 560 is the pass mark, while the 800 follows from the scoring scale and is not a field of
    // its own.
    EXPECT_EQ(tile(content, "pass")->value, QStringLiteral("560 out of 800"));
    EXPECT_EQ(content.required.size(), 3u);
    EXPECT_EQ(content.allowed.back(),
              QStringLiteral("The built-in Desmos calculator, opened from the toolbar. No "
                             "physical calculator."));
    EXPECT_EQ(content.prohibited.front(),
              QStringLiteral("Other apps, browser tabs, or programs — close everything else "
                             "before you begin."));
    // The limit counts the departure that ends the paper, so warnings are one fewer: 3 - 1 = 2,
    // and the ordinal names the limit itself, "third".
    EXPECT_EQ(content.prohibited.back(),
              QStringLiteral("Leaving full screen or switching to another window. You get 10 "
                             "seconds to come back, and only 2 warnings — the third time, your "
                             "paper is submitted immediately."));
    EXPECT_EQ(plain(content.offscreenNote),
              QStringLiteral("If you leave the exam window you have 10 seconds to return. It can "
                             "happen 2 times; on the next one your paper is submitted "
                             "immediately, however much time is left."));
    // The joined text cannot show where the spans split, so this pins the grace period as its own
    // flagged span, second in the note.
    EXPECT_EQ(content.offscreenNote[1], (MidtermSpan{QStringLiteral("10 seconds"), true}));
    EXPECT_EQ(plain(content.passNote),
              QStringLiteral("You need 560 out of 800 to pass. You sit this midterm once — if you "
                             "miss it, your teacher can open a retake for you."));
    EXPECT_EQ(plain(content.timerNote),
              QStringLiteral("The timer starts as soon as you begin and cannot be paused or "
                             "reset. You can't submit early — the midterm submits itself when "
                             "time runs out."));
}

TEST(MidtermRulesContent, EdgeCases) {
    // One case: change edits a fresh copy of the sample rules, requiresCode goes in as the second
    // argument, and check reads the resulting content.
    struct Row {
        const char *name;
        std::function<void(MidtermRules &)> change;
        bool requiresCode;
        std::function<void(const MidtermRulesContent &)> check;
    };
    const Row rows[] = {
        {"zero limit and grace read as three",
         [](MidtermRules &r) {
             // Zero counts as not set, and both fields fall back to 3. The grace reads "3
             // seconds", and the limit of 3 again leaves 3 - 1 = 2 warnings.
             r.offscreenLimit = 0;
             r.offscreenGraceSeconds = 0;
         },
         true,
         [](const MidtermRulesContent &c) {
             EXPECT_TRUE(c.prohibited.back().contains(
                 "You get 3 seconds to come back, and only 2 warnings — the third time"));
             EXPECT_TRUE(plain(c.offscreenNote).contains("It can happen 2 times;"));
         }},
        {"one module has no second line, an unknown count a dash",
         [](MidtermRules &r) {
             // With a single module the sum equals its only part, 64, so the detail stays unset
             // instead of repeating the value.
             r.durationsMin = {64};
             r.questionCount = 0;
         },
         true,
         [](const MidtermRulesContent &c) {
             EXPECT_EQ(tile(c, "time")->value, QStringLiteral("64 min"));
             EXPECT_FALSE(tile(c, "time")->detail.has_value());
             EXPECT_EQ(tile(c, "questions")->value, QStringLiteral("—"));
         }},
        {"an empty title and no durations",
         [](MidtermRules &r) {
             r.title.clear();
             // An empty list must give a dash, since adding up nothing would otherwise read as a
             // paper of 0 minutes.
             r.durationsMin.clear();
         },
         true,
         [](const MidtermRulesContent &c) {
             EXPECT_EQ(c.title, QStringLiteral("Midterm"));
             EXPECT_EQ(tile(c, "time")->value, QStringLiteral("—"));
         }},
        {"math without a calculator bans it first", [](MidtermRules &r) { r.calculator.reset(); },
         true,
         [](const MidtermRulesContent &c) {
             // The ban takes the front place that the "Other apps" line holds when a calculator is
             // allowed, so the order of the list matters here.
             EXPECT_EQ(c.prohibited.front(),
                       QStringLiteral("Any calculator, built-in or physical — this paper is "
                                      "worked out by hand, on your scratch paper."));
             EXPECT_EQ(c.allowed.size(), 2u);
         }},
        {"the scientific calculator",
         [](MidtermRules &r) { r.calculator = CalculatorMode::scientific; }, true,
         [](const MidtermRulesContent &c) {
             EXPECT_EQ(c.allowed.back(),
                       QStringLiteral("The built-in Desmos scientific calculator, opened from "
                                      "the toolbar. No physical calculator."));
             EXPECT_EQ(c.prohibited.size(), 5u);
         }},
        {"reading and writing without a calculator bans none",
         [](MidtermRules &r) {
             // Both fields change together because the ban depends on the subject as well: a
             // missing calculator adds a prohibited line for math, but none here.
             r.subject = "RW";
             r.calculator.reset();
         },
         false,
         [](const MidtermRulesContent &c) {
             EXPECT_TRUE(c.lead.contains("Reading and Writing midterm."));
             EXPECT_EQ(c.prohibited.size(), 5u);
             // One fewer than the three entries of the sample paper, because this row passes false
             // for requiresCode.
             EXPECT_EQ(c.required.size(), 2u);
         }},
        {"no scale: no pass tile and the plain pass note",
         [](MidtermRules &r) { r.scoringScale.reset(); }, true,
         [](const MidtermRulesContent &c) {
             // The pass mark is still 560 in this row. Without a scale there is no "out of" figure
             // to show with it, so the tile goes and the note drops the number too.
             EXPECT_EQ(tile(c, "pass"), nullptr);
             EXPECT_TRUE(plain(c.passNote)
                             .startsWith("You need to reach this midterm's pass "
                                         "mark. You sit this midterm once"));
         }},
        {"a pass mark on another scale is out of 100",
         [](MidtermRules &r) {
             // Only SCALE_800 is seen to give 800; this other scale gives 100, so 65 reads "65 out
             // of 100".
             r.scoringScale = "PERCENT";
             r.passMark = 65;
         },
         true,
         [](const MidtermRulesContent &c) {
             EXPECT_EQ(tile(c, "pass")->value, QStringLiteral("65 out of 100"));
         }},
        {"a retake", [](MidtermRules &r) { r.isRetake = true; }, true,
         [](const MidtermRulesContent &c) {
             // The retake text replaces the whole pass note, including the "560 out of 800"
             // figure, although the mark and scale are still set.
             EXPECT_EQ(plain(c.passNote),
                       QStringLiteral("This is your retake — it is offered because you didn't "
                                      "reach the pass mark first time. You sit a midterm once; "
                                      "there is no retake of a retake."));
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for each row, so one row's change cannot leak into the next.
        MidtermRules rules = mathRules();
        row.change(rules);
        row.check(midtermRulesContent(rules, row.requiresCode));
    }
}

TEST(MidtermRulesContent, OrdinalsOfTheLimit) {
    // Words are used up to three and digits from 4 on. The last two digits decide the teens: 11,
    // 12, 13 and 111 take "th", although 21, 22 and 23 follow their last digit.
    const std::pair<std::int64_t, const char *> rows[] = {
        {1, "first"}, {2, "second"}, {3, "third"}, {4, "4th"},   {11, "11th"}, {12, "12th"},
        {13, "13th"}, {20, "20th"},  {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {111, "111th"},
    };
    for (const auto &[limit, ordinal] : rows)
        EXPECT_EQ(offscreenLimitOrdinal(limit), QString::fromUtf8(ordinal)) << limit;
}

// GoogleTest constructs the fixture anew before each test body, so the app's look is in place
// before a screen is built and measured.
class RulesScreenTest : public ::testing::Test {
protected:
    RulesScreenTest() { test::useAppLook(); }
};

TEST_F(RulesScreenTest, WideStandsSideBySideAndNarrowStacks) {
    // Declared before the screen because the callback holds it by reference, so it outlives the
    // screen.
    int continues = 0;
    MidtermRulesScreen screen(mathRules(), true, [&] { ++continues; });
    screen.resize(1100, 900);
    screen.show();
    // A widget reports focus only inside the active window, so the focus check further down needs
    // this.
    QApplication::setActiveWindow(&screen);
    // Layout and focus changes arrive through events; positions read before this would not be
    // settled.
    qn::test::drainEvents();
    EXPECT_TRUE(screen.isWide());
    const auto cards = screen.findChildren<MidtermCard *>();
    ASSERT_EQ(cards.size(), 2);
    // Equal tops and equal heights are what side by side means here, for the cards and for the
    // notes below.
    EXPECT_EQ(cards[0]->y(), cards[1]->y());
    EXPECT_EQ(cards[0]->height(), cards[1]->height());
    const auto *timer = screen.findChild<RulesNoteBox *>(QStringLiteral("rules.note.timer"));
    const auto *pass = screen.findChild<RulesNoteBox *>(QStringLiteral("rules.note.pass"));
    EXPECT_EQ(timer->y(), pass->y());
    EXPECT_EQ(timer->height(), pass->height());
    auto *tiles = screen.findChild<QWidget *>(QStringLiteral("rules.tiles"));
    EXPECT_LE(tiles->width(), 672);

    auto *next = screen.findChild<MidtermButton *>(QStringLiteral("rules.continue"));
    EXPECT_TRUE(next->hasFocus());
    screen.grab().save(qn::test::testOutputPath(QStringLiteral("rules-wide.png")));
    QTest::keyClick(next, Qt::Key_Return);
    EXPECT_EQ(continues, 1);

    // The same screen is resized and the earlier card and note pointers are read again, so the
    // switch of layout has to move the existing widgets, not rebuild them.
    screen.resize(700, 900);
    qn::test::drainEvents();
    EXPECT_FALSE(screen.isWide());
    EXPECT_LT(cards[0]->y(), cards[1]->y());
    EXPECT_LT(timer->y(), pass->y());
    screen.grab().save(qn::test::testOutputPath(QStringLiteral("rules-narrow.png")));
}

TEST_F(RulesScreenTest, WithoutAPassMarkTheTileRowIsNarrower) {
    MidtermRules rules = mathRules();
    // Here the mark is missing while the scale stays, the reverse of the content case without a
    // scale. Either one missing removes the pass tile.
    rules.passMark.reset();
    rules.calculator.reset();
    rules.durationsMin = {45};
    MidtermRulesScreen screen(rules, false, [] {});
    screen.resize(1280, 800);
    screen.show();
    qn::test::drainEvents();
    EXPECT_EQ(screen.findChild<RulesStatTileView *>(QStringLiteral("rules.tile.pass")), nullptr);
    // The width cap follows the tiles present: 448 without the pass tile, against 672 with it.
    EXPECT_LE(screen.findChild<QWidget *>(QStringLiteral("rules.tiles"))->width(), 448);
    screen.grab().save(qn::test::testOutputPath(QStringLiteral("rules-no-pass-mark.png")));
}

} // namespace
} // namespace quorlan
