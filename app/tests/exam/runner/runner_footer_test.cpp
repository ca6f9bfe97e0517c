// The footer: what its buttons offer on each question and while cooling
// down or submitting, and that its controls hand their taps on.
#include "app_look.h"
#include "exam/runner/runner_footer.h"
#include "exam/runner/runner_footer_button.h"
#include "test_output.h"

#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace quorlan::sitting {
namespace {

// Turns an index and a count into the footer's inputs and logs each callback by name, so a test
// can check which controls answered and in which order.
class ExamFooterTest : public ::testing::Test {
protected:
    ExamFooterTest() { test::useAppLook(); }

    // The index counts from zero: 4 of 27 is shown as "Question 5 of 27". coolingDown and
    // submitting are left for the test to set on the result. With a count of 0 no question is the
    // last, so Next stands where Submit would.
    ExamFooter::Inputs inputs(std::int64_t index, std::int64_t count) {
        return {.studentName = QStringLiteral("Ada Lovelace"),
                .positionLabel = ExamFooter::positionLabel(index, count),
                .onPosition = [this] { taps.push_back("position"); },
                .canGoBack = index > 0,
                .onBack = [this] { taps.push_back("back"); },
                .onLastQuestion = count > 0 && index == count - 1,
                .onNext = [this] { taps.push_back("next"); },
                .onSubmit = [this] { taps.push_back("submit"); }};
    }

    // Finds a button by object name, nullptr when there is none; callers use the result at once,
    // so the name must exist. The position control has another type and is looked up on its own.
    static IndigoButton *button(const ExamFooter &footer, const char *key) {
        return footer.findChild<IndigoButton *>(QString::fromLatin1(key));
    }

    std::vector<std::string> taps;
};

// One case: the position and the two busy states, then what each button must offer. nextEnabled
// counts only where nextShown is true.
struct FooterCase {
    const char *name;
    std::int64_t index;
    std::int64_t count;
    bool cooling;
    bool submitting;
    const char *position;
    bool backEnabled;
    bool nextShown;
    bool nextEnabled;
    const char *submitLabel; // none when Submit is not shown
    bool submitEnabled;
};

TEST_F(ExamFooterTest, ButtonsByPositionCooldownAndSubmitting) {
    // Cooling down stops Back, Next and Submit alike, while submitting stops Submit alone and
    // leaves Back usable. Next and Submit are never shown together. An empty module has no
    // position text and keeps Next.
    const FooterCase cases[] = {
        {"first question", 0, 27, false, false, "Question 1 of 27", false, true, true, nullptr,
         false},
        {"middle", 4, 27, false, false, "Question 5 of 27", true, true, true, nullptr, false},
        {"cooling down", 4, 27, true, false, "Question 5 of 27", false, true, false, nullptr,
         false},
        {"last", 26, 27, false, false, "Question 27 of 27", true, false, false, "Submit", true},
        {"last, submitting", 26, 27, false, true, "Question 27 of 27", true, false, false,
         "Submitting…", false},
        {"last, cooling down", 26, 27, true, false, "Question 27 of 27", false, false, false,
         "Submit", false},
        {"no questions", 0, 0, false, false, "", false, true, true, nullptr, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto given = inputs(c.index, c.count);
        given.coolingDown = c.cooling;
        given.submitting = c.submitting;
        ExamFooter footer(given);
        auto *position = footer.findChild<RunnerPressable *>(QStringLiteral("footer.navigator"));
        // The footer itself is never shown here, so isVisible() would be false for each child;
        // isVisibleTo() tells whether the child would show along with it.
        EXPECT_TRUE(position->isVisibleTo(&footer));
        EXPECT_EQ(position->label(), QString::fromUtf8(c.position));
        EXPECT_EQ(button(footer, "footer.back")->isTappable(), c.backEnabled);
        EXPECT_EQ(button(footer, "footer.next")->isVisibleTo(&footer), c.nextShown);
        if (c.nextShown) {
            EXPECT_EQ(button(footer, "footer.next")->isTappable(), c.nextEnabled);
        }
        auto *submit = button(footer, "footer.submit");
        EXPECT_EQ(submit->isVisibleTo(&footer), c.submitLabel != nullptr);
        if (c.submitLabel) {
            // Read as UTF-8 for the ellipsis in "Submitting…", one character of several bytes.
            EXPECT_EQ(submit->label(), QString::fromUtf8(c.submitLabel));
            EXPECT_EQ(submit->isTappable(), c.submitEnabled);
        }
    }
}

TEST_F(ExamFooterTest, DisabledButtonsFadeByTheirOwnOpacityAndIgnoreTaps) {
    // The first question while cooling down: Back is off for both reasons, Next for the cooldown
    // alone.
    auto first = inputs(0, 3);
    first.coolingDown = true;
    ExamFooter footer(first);
    footer.show();
    EXPECT_DOUBLE_EQ(button(footer, "footer.back")->opacity(), 0.4);
    EXPECT_DOUBLE_EQ(button(footer, "footer.next")->opacity(), 0.6);
    QTest::mouseClick(button(footer, "footer.back"), Qt::LeftButton);
    QTest::mouseClick(button(footer, "footer.next"), Qt::LeftButton);
    EXPECT_TRUE(taps.empty());

    auto last = inputs(2, 3);
    last.submitting = true;
    footer.setInputs(last);
    EXPECT_DOUBLE_EQ(button(footer, "footer.submit")->opacity(), 0.5);
    // New inputs replace the old in the same footer: without submitting, Submit comes back to full
    // opacity and takes taps again.
    footer.setInputs(inputs(2, 3));
    EXPECT_DOUBLE_EQ(button(footer, "footer.submit")->opacity(), 1.0);
    QTest::mouseClick(button(footer, "footer.back"), Qt::LeftButton);
    QTest::mouseClick(button(footer, "footer.submit"), Qt::LeftButton);
    QTest::mouseClick(footer.findChild<QWidget *>(QStringLiteral("footer.navigator")),
                      Qt::LeftButton);
    const std::vector<std::string> expected = {"back", "submit", "position"};
    EXPECT_EQ(taps, expected);
}

TEST_F(ExamFooterTest, DrawsEachState) {
    QWidget sheet;
    sheet.setAutoFillBackground(true);
    sheet.setPalette(QPalette(QColor(0xE2, 0xE8, 0xF0)));
    auto *column = new QVBoxLayout(&sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The layout hands each footer to the sheet, which owns and deletes them.
    column->addWidget(new ExamFooter(inputs(0, 27)));
    column->addWidget(new ExamFooter(inputs(12, 27)));
    auto cooling = inputs(13, 27);
    cooling.coolingDown = true;
    column->addWidget(new ExamFooter(cooling));
    column->addWidget(new ExamFooter(inputs(26, 27)));
    auto submitting = inputs(26, 27);
    submitting.submitting = true;
    column->addWidget(new ExamFooter(submitting));
    auto empty = inputs(0, 0);
    empty.studentName = QStringLiteral("A student whose name is far too long for the footer's "
                                       "left half and is cut");
    column->addWidget(new ExamFooter(empty));
    // The sheet is never shown, so it is given its size by hand: a fixed width and the height the
    // six footers and their gaps ask for.
    sheet.resize(1280, sheet.sizeHint().height());
    EXPECT_TRUE(sheet.grab().save(qn::test::testOutputPath(QStringLiteral("runner-footer.png"))));
}

} // namespace
} // namespace quorlan::sitting
