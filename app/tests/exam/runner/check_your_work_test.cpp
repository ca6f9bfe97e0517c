// The check-your-work page: its submit button or the midterm's note, its
// grid without a current question, and the taps it hands on.
#include "app_look.h"
#include "exam/runner/check_your_work.h"
#include "exam/runner/runner_footer_button.h"
#include "test_output.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace quorlan::sitting {
namespace {

// The page's three callbacks write into one list in the order they fire, so a test can compare a
// whole sequence of taps at once. The app look is set in the constructor, before a test body
// builds its first widget.
class CheckYourWorkTest : public ::testing::Test {
protected:
    CheckYourWorkTest() { test::useAppLook(); }

    // Every fourth cell from index 2 is unanswered (2, 6, 10, ...), and index 5 claims to be
    // current. That claim matters to the grid test: without it, finding no current cell would
    // prove nothing. The callbacks capture the fixture, which outlives the pages made inside a
    // test body.
    CheckYourWorkPage::Inputs inputs(int count) {
        return {.title = QStringLiteral("Section 2, Module 1: Math"),
                .questionCount = count,
                .cellState =
                    [](int index) {
                        return QuestionCellState{.answered = index % 4 != 2,
                                                 .flagged = index == 4 || index == 12,
                                                 .current = index == 5};
                    },
                .onCell = [this](int index) { events.push_back("cell " + std::to_string(index)); },
                .onBack = [this] { events.push_back("back"); },
                .onSubmit = [this] { events.push_back("submit"); },
                .lastModule = false,
                .studentName = QStringLiteral("Ada Lovelace")};
    }

    // Gives null when no descendant has both the name and the type. The callers dereference the
    // result directly, so a renamed part crashes the test instead of failing an expectation.
    template <typename T = QWidget> static T *part(const QWidget &page, const char *key) {
        return page.findChild<T *>(QString::fromLatin1(key));
    }

    std::vector<std::string> events;
};

struct SubmitCase {
    const char *name;
    bool midterm;
    bool lastModule;
    bool submitting;
    const char *label; // none for a midterm
    bool enabled;
};

TEST_F(CheckYourWorkTest, SubmitButtonOrMidtermNote) {
    // The enabled column is read only for rows with a label, so its value in the midterm row has
    // no effect.
    const SubmitCase cases[] = {
        {"first of two modules", false, false, false, "Next", true},
        {"last module", false, true, false, "Submit", true},
        {"submitting", false, true, true, "Submitting…", false},
        {"submitting an early module", false, false, true, "Submitting…", false},
        {"midterm", true, false, false, nullptr, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto given = inputs(27);
        given.midterm = c.midterm;
        given.lastModule = c.lastModule;
        given.submitting = c.submitting;
        CheckYourWorkPage page(given);
        auto *submit = part<IndigoButton>(page, "review.submit");
        // The page is never shown here, so isVisible() would be false for its children.
        // isVisibleTo() asks whether the part would appear once the page does.
        EXPECT_EQ(submit->isVisibleTo(&page), c.label != nullptr);
        EXPECT_EQ(part(page, "review.locked")->isVisibleTo(&page), c.midterm);
        if (c.label) {
            EXPECT_EQ(submit->label(), QString::fromUtf8(c.label));
            EXPECT_EQ(submit->isTappable(), c.enabled);
        }
        // Both kinds keep the two texts about test day.
        int paragraphs = 0;
        // Each label adds 0 or 1, because the two checks are joined before the addition. A label
        // holding both texts would count once and the total would fall short of 2.
        for (auto *label : page.findChildren<QLabel *>())
            paragraphs += label->text().contains(QStringLiteral("test day")) ||
                          label->text().contains(QStringLiteral("<b>Next</b>"));
        EXPECT_EQ(paragraphs, 2);
        EXPECT_TRUE(part<IndigoButton>(page, "review.back")->isTappable());
    }
}

TEST_F(CheckYourWorkTest, NoCellIsCurrentAndTapsLeaveThroughTheCallbacks) {
    CheckYourWorkPage page(inputs(12));
    // Size and show come first so that the grid has its real width when the layout is asked for.
    // Twelve cells in 11 columns then need a second row for the last one.
    page.resize(1100, 800);
    page.show();
    QuestionGrid *grid = page.grid();
    EXPECT_EQ(grid->columns(), 11);
    EXPECT_EQ(grid->layoutFor(grid->width()).rows(), 2);
    for (int index = 0; index < grid->count(); ++index)
        EXPECT_FALSE(grid->cell(index)->cellState().current) << index;
    EXPECT_EQ(grid->pin(), nullptr);
    QTest::mouseClick(grid->cell(4), Qt::LeftButton);
    QTest::mouseClick(part(page, "review.back"), Qt::LeftButton);
    QTest::mouseClick(part(page, "review.submit"), Qt::LeftButton);
    // The same page now gets submitting inputs, so the second click on the button must add
    // nothing: "submit" stands once in the expected list.
    auto submitting = inputs(12);
    submitting.submitting = true;
    page.setInputs(submitting);
    QTest::mouseClick(part(page, "review.submit"), Qt::LeftButton);
    const std::vector<std::string> expected = {"cell 4", "back", "submit"};
    EXPECT_EQ(events, expected);
}

// Checks only that both pictures can be drawn and saved; the images are for looking at, not
// compared.
TEST_F(CheckYourWorkTest, DrawsEachKind) {
    auto practice = inputs(27);
    CheckYourWorkPage page(practice);
    page.resize(1280, 800);
    EXPECT_TRUE(page.grab().save(qn::test::testOutputPath(QStringLiteral("check-your-work.png"))));
    auto midterm = inputs(11);
    midterm.midterm = true;
    CheckYourWorkPage locked(midterm);
    locked.resize(1280, 800);
    EXPECT_TRUE(locked.grab().save(
        qn::test::testOutputPath(QStringLiteral("check-your-work-midterm.png"))));
}

} // namespace
} // namespace quorlan::sitting
