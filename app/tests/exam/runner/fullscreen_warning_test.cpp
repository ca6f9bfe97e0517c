// The full-screen warning: its words, the countdown line, the keyboard kept
// inside the card, the backdrop that takes every press, and its pictures.
#include "app_look.h"
#include "exam/runner/fullscreen_warning.h"
#include "exam/runner/fullscreen_warning_button.h"
#include "exam/runner/fullscreen_warning_style.h"
#include "test_output.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace quorlan::sitting {
namespace {

struct CountdownRow {
    int secondsLeft;
    const char *expected;
};

// Prints the number of seconds in failure messages, since these rows carry no label.
void PrintTo(const CountdownRow &row, std::ostream *out) {
    *out << row.secondsLeft;
}

class FullscreenCountdownTextTest : public ::testing::TestWithParam<CountdownRow> {};

TEST_P(FullscreenCountdownTextTest, NamesTheSecondsLeft) {
    // The expected texts contain a curly apostrophe, which takes several bytes in UTF-8, so they
    // cannot be read as Latin-1.
    EXPECT_EQ(fullscreenCountdownText(GetParam().secondsLeft),
              QString::fromUtf8(GetParam().expected));
}

// The singular is used for 1 alone; 0 takes the plural again. Negative counts are held at zero, so
// -3 gives the same sentence as 0.
INSTANTIATE_TEST_SUITE_P(
    Counts, FullscreenCountdownTextTest,
    ::testing::Values(CountdownRow{10, "You’ll be removed from the test in 10 seconds."},
                      CountdownRow{2, "You’ll be removed from the test in 2 seconds."},
                      CountdownRow{1, "You’ll be removed from the test in 1 second."},
                      CountdownRow{0, "You’ll be removed from the test in 0 seconds."},
                      CountdownRow{-3, "You’ll be removed from the test in 0 seconds."}));

// A missing label gives a marker text, so the comparison fails with a readable message where a
// null pointer would crash.
QString labelText(const QWidget &warning, const char *key) {
    const auto *label = warning.findChild<QLabel *>(QString::fromLatin1(key));
    return label ? label->text() : QStringLiteral("<missing>");
}

TEST(FullscreenWarningTest, CardCarriesItsWordsAndKeys) {
    FullscreenWarning warning([] {}, 10);
    EXPECT_EQ(warning.objectName(), QStringLiteral("fullscreenWarning"));
    EXPECT_EQ(warning.accessibleName(), QStringLiteral("Full screen required"));
    EXPECT_EQ(warning.card()->objectName(), QStringLiteral("fullscreenWarning.card"));
    EXPECT_EQ(labelText(warning, "fullscreenWarning.title"),
              QStringLiteral("Return to full screen"));
    EXPECT_EQ(labelText(warning, "fullscreenWarning.body"),
              QStringLiteral("This test must be taken in full screen. You exited full screen — "
                             "your timer is still running."));
    EXPECT_EQ(labelText(warning, "fullscreenWarning.countdown.line"),
              QStringLiteral("You’ll be removed from the test in 10 seconds."));
    EXPECT_EQ(labelText(warning, "fullscreenWarning.countdown.saved"),
              QStringLiteral("Your answers are saved — you can resume where you left off."));
    EXPECT_EQ(warning.countdownPanel()->objectName(),
              QStringLiteral("fullscreenWarning.countdown"));
    EXPECT_EQ(warning.returnButton()->objectName(), QStringLiteral("fullscreenWarning.return"));
    EXPECT_EQ(warning.returnButton()->label(), QStringLiteral("Return to full screen"));
}

// The count can come and go while the warning stays up: it starts without one, gets 3 and then 1,
// and loses it again.
TEST(FullscreenWarningTest, CountdownPanelFollowsTheSecondsLeft) {
    FullscreenWarning warning([] {}, std::nullopt);
    warning.resize(800, 600);
    // isVisible() is true only when the ancestors are shown too, so the warning has to be on
    // screen before the panel is checked.
    warning.show();
    EXPECT_FALSE(warning.countdownPanel()->isVisible());
    EXPECT_EQ(warning.countdownText(), QString());

    warning.setSecondsLeft(3);
    EXPECT_TRUE(warning.countdownPanel()->isVisible());
    EXPECT_EQ(labelText(warning, "fullscreenWarning.countdown.line"),
              QStringLiteral("You’ll be removed from the test in 3 seconds."));
    warning.setSecondsLeft(1);
    EXPECT_EQ(warning.countdownText(),
              QStringLiteral("You’ll be removed from the test in 1 second."));
    warning.setSecondsLeft(std::nullopt);
    EXPECT_FALSE(warning.countdownPanel()->isVisible());
}

// The runner beneath the warning: a control that counts what reaches it.
class Beneath : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;
    int keys = 0;

protected:
    // The handlers count and do not call the base class, so a press or key that lands here is
    // recorded and goes no further.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

class FullscreenWarningInputTest : public ::testing::Test {
protected:
    FullscreenWarningInputTest() {
        runner_.resize(900, 640);
        // Created before the warning, so the warning is stacked above it; both fill the whole
        // runner, which puts this widget under every point of the backdrop.
        below_ = new Beneath(&runner_);
        below_->setGeometry(runner_.rect());
        // Lets the widget take focus by Tab or click. Without it, the check that focus stays in
        // the card would prove little.
        below_->setFocusPolicy(Qt::StrongFocus);
        warning_ = new FullscreenWarning([this] { ++returns_; }, 10, &runner_);
        warning_->setGeometry(runner_.rect());
        runner_.show();
        // A widget gets the application's focus only in the active window, and the events that
        // bring this about are handled by the processEvents() call.
        runner_.activateWindow();
        QCoreApplication::processEvents();
    }

    QWidget runner_;
    // Plain pointers, because runner_ is the Qt parent of both widgets and deletes them.
    Beneath *below_ = nullptr;
    FullscreenWarning *warning_ = nullptr;
    int returns_ = 0;
};

TEST_F(FullscreenWarningInputTest, TheButtonHasTheFocusWhenShown) {
    EXPECT_EQ(QApplication::focusWidget(), warning_->returnButton());
    EXPECT_TRUE(warning_->returnButton()->state().focused);
}

struct KeyRow {
    const char *label;
    Qt::Key key;
    // How often the return action must have run after one press of the key: once for the keys that
    // activate the button, otherwise not at all.
    int returns;
};

void PrintTo(const KeyRow &row, std::ostream *out) {
    *out << row.label;
}

class FullscreenWarningKeyTest : public FullscreenWarningInputTest,
                                 public ::testing::WithParamInterface<KeyRow> {};

TEST_P(FullscreenWarningKeyTest, KeysStayInTheCard) {
    // The key goes straight to the button. Tab and Backtab must come back to it, and Escape must
    // not dismiss the warning.
    QTest::keyClick(warning_->returnButton(), GetParam().key);
    EXPECT_EQ(returns_, GetParam().returns);
    EXPECT_EQ(below_->keys, 0) << "no key reaches the runner";
    EXPECT_EQ(QApplication::focusWidget(), warning_->returnButton()) << "focus stays in the card";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FullscreenWarningKeyTest,
    ::testing::Values(KeyRow{"escape", Qt::Key_Escape, 0}, KeyRow{"tab", Qt::Key_Tab, 0},
                      KeyRow{"backtab", Qt::Key_Backtab, 0}, KeyRow{"letter", Qt::Key_N, 0},
                      KeyRow{"arrow", Qt::Key_Down, 0}, KeyRow{"enter", Qt::Key_Return, 1},
                      KeyRow{"space", Qt::Key_Space, 1}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(FullscreenWarningInputTest, BackdropTakesEveryPressAndButtonReturns) {
    // A point near the corner, away from the centred button, to find the widget that covers the
    // runner there. The press is then sent to that widget.
    QWidget *backdrop = warning_->childAt(5, 5);
    ASSERT_NE(backdrop, nullptr);
    QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(returns_, 0) << "the backdrop has no action";
    EXPECT_EQ(below_->presses, 0);

    // A press on the button after the one on the backdrop brings the count to exactly 1, so the
    // first press had no delayed effect.
    QWidget *button = warning_->returnButton();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(returns_, 1);
}

// The warning as the student sees it, over a stand-in runner page.
void savePicture(std::optional<int> secondsLeft, QSize size, const QString &name,
                 bool hovered = false) {
    test::useAppLook();
    QWidget runner;
    runner.resize(size);
    runner.setAutoFillBackground(true);
    auto *page = new QLabel(QStringLiteral("Question 4 of 27"), &runner);
    page->setGeometry(40, 40, 400, 40);
    // Parented to the local runner, which deletes it when the function returns.
    auto *warning = new FullscreenWarning([] {}, secondsLeft, &runner);
    warning->setGeometry(runner.rect());
    runner.show();
    QCoreApplication::processEvents();
    if (hovered) {
        QWidget *button = warning->returnButton();
        QTest::mouseMove(button, button->rect().center());
        // The enter event is also sent by hand, so the hover look does not depend on the platform
        // reporting the moved pointer.
        QEnterEvent enter(button->rect().center(), button->rect().center(),
                          button->mapToGlobal(button->rect().center()));
        QCoreApplication::sendEvent(button, &enter);
    }
    // Handles events that are still waiting, such as repaints after the hover, before the picture
    // is taken.
    QCoreApplication::processEvents();
    const QPixmap picture = runner.grab();
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(qn::test::testOutputPath(name + QStringLiteral(".png"))));
}

struct ScrollRow {
    const char *label;
    QSize window;
    bool scrolls;
};

void PrintTo(const ScrollRow &row, std::ostream *out) {
    *out << row.label;
}

class FullscreenWarningScrollTest : public ::testing::TestWithParam<ScrollRow> {};

TEST_P(FullscreenWarningScrollTest, ShortWindowsScrollTheCard) {
    test::useAppLook();
    FullscreenWarning warning([] {}, 10);
    warning.resize(GetParam().window);
    warning.show();
    // The layout has to settle first, or the scroll range and the card's geometry would be read
    // too early.
    QCoreApplication::processEvents();
    const auto *scroll = warning.findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    // A maximum above zero means the content is taller than the visible area; at zero there is
    // nothing to scroll.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, GetParam().scrolls);
    // The card is at most 448 wide however wide the window is, and keeps at least 24 on its left
    // even when the window is just 380 wide.
    EXPECT_LE(warning.card()->width(), 448);
    EXPECT_GE(warning.card()->x(), 24);
}

INSTANTIATE_TEST_SUITE_P(Windows, FullscreenWarningScrollTest,
                         ::testing::Values(ScrollRow{"roomy", QSize(1100, 720), false},
                                           ScrollRow{"short", QSize(380, 360), true}),
                         [](const auto &info) { return std::string(info.param.label); });

// Each picture has its own name, so none overwrites another. They cover the plural and singular
// count, the hovered button, the form without a count, and the window size that makes the card
// scroll.
TEST(FullscreenWarningPictureTest, EveryFormIsDrawn) {
    savePicture(10, QSize(1100, 720), QStringLiteral("fullscreen_warning_10"));
    savePicture(1, QSize(1100, 720), QStringLiteral("fullscreen_warning_1_hovered"), true);
    savePicture(std::nullopt, QSize(1100, 720), QStringLiteral("fullscreen_warning_no_count"));
    savePicture(7, QSize(380, 360), QStringLiteral("fullscreen_warning_small_window"));
}

} // namespace
} // namespace quorlan::sitting
