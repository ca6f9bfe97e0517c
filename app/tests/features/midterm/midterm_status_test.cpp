/*
 * Drives the midterm's status pages, its off-screen warning overlay, and the notice and bars shown
 * over a page. The fixture owns one top-level widget at a time: a test builds a page, hands it to
 * show(), and works through the typed pointer it gets back. Callbacks given to the pages just bump
 * counters, so a test can tell that a press reached its action. Where a page waits for outside
 * work, the test holds the pending result and settles it by hand. Pictures are saved at the
 * interesting states along the way.
 */
#include "app_look.h"
#include "core/async/completion.h"
#include "event_loop.h"
#include "features/midterm/midterm_button.h"
#include "features/midterm/midterm_chip_button.h"
#include "features/midterm/midterm_overlay_notice.h"
#include "features/midterm/midterm_overlay_warning.h"
#include "features/midterm/midterm_status_bars.h"
#include "features/midterm/midterm_status_done.h"
#include "features/midterm/midterm_status_error.h"
#include "features/midterm/midterm_status_moved.h"
#include "features/midterm/midterm_status_terminated.h"
#include "features/midterm/midterm_status_update.h"
#include "features/midterm/midterm_status_waiting.h"
#include "features/midterm/midterm_text.h"
#include "test_output.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace quorlan {
namespace {

// Keeps the page under test alive for the length of a test and counts presses of Back.
class MidtermStatusTest : public ::testing::Test {
protected:
    MidtermStatusTest() { test::useAppLook(); }
    // The page goes first, while the counters its callbacks write to still exist. Draining
    // afterwards lets events left over from its destruction run here and not in the next test.
    ~MidtermStatusTest() override {
        shown.reset();
        qn::test::drainEvents();
    }

    // Takes ownership and returns a plain pointer of the concrete type, read before the move
    // empties the argument. Assigning to the member destroys the page shown earlier, so pointers
    // from a previous show() in the same test must not be used after the next one.
    template <typename W> W *show(std::unique_ptr<W> widget, QSize size = {1000, 720}) {
        W *raw = widget.get();
        raw->resize(size);
        raw->show();
        shown = std::move(widget);
        qn::test::drainEvents();
        return raw;
    }
    // Drains first so that pending layout and repaints are in the picture. It needs a page to have
    // been shown already.
    void save(const char *name) {
        qn::test::drainEvents();
        shown->grab().save(qn::test::testOutputPath(QString::fromLatin1(name)));
    }
    template <typename T> T *find(const QString &key) const { return shown->findChild<T *>(key); }

    std::unique_ptr<QWidget> shown;
    int backs = 0;
};

// The page starts with a single sentence, so heading and note are absent and not merely blank. Of
// the three texts set later, the second becomes the heading and the third supplies the note.
TEST_F(MidtermStatusTest, TheWaitingPageShowsOnlyWhatItIsGiven) {
    auto *page =
        show(std::make_unique<MidtermWaitingScreen>(QStringLiteral("Opening your midterm…")));
    EXPECT_FALSE(page->heading());
    EXPECT_FALSE(page->note());
    save("waiting-opening.png");
    page->setTexts(QStringLiteral("Math"), QStringLiteral("Continuing to Module 2"),
                   QStringLiteral("Waiting for the connection — your answers are saved on this "
                                  "computer and will be sent the moment it is back."));
    EXPECT_EQ(page->heading(), QStringLiteral("Continuing to Module 2"));
    EXPECT_TRUE(page->note());
    save("waiting-transition-offline.png");
}

// Whether a retry callback is passed decides the layout. With one, Try again exists and has the
// focus while Back is a mere outline; without one, there is no such button and Back becomes the
// primary choice.
TEST_F(MidtermStatusTest, TheErrorPageWithoutRetryHasAPrimaryBack) {
    int retries = 0;
    auto *withRetry = show(std::make_unique<MidtermErrorScreen>(
        QStringLiteral("This midterm couldn’t be opened"),
        QStringLiteral("Check your connection and try again. Anything you’ve answered is saved."),
        [this] { ++backs; }, [&] { ++retries; }));
    ASSERT_NE(withRetry->tryAgainButton(), nullptr);
    EXPECT_EQ(withRetry->backButton()->kind(), MidtermButtonKind::outline);
    EXPECT_TRUE(withRetry->tryAgainButton()->hasFocus());
    QTest::keyClick(withRetry->tryAgainButton(), Qt::Key_Return);
    EXPECT_EQ(retries, 1);
    save("error-open-failed.png");

    // This replaces the first page and destroys it, so the earlier pointer is dead from here on.
    auto *without = show(std::make_unique<MidtermErrorScreen>(
        QStringLiteral("This midterm isn’t open right now"),
        QStringLiteral("It may have ended or not begun yet. Anything you answered is saved."),
        [this] { ++backs; }));
    EXPECT_EQ(without->tryAgainButton(), nullptr);
    EXPECT_EQ(without->backButton()->kind(), MidtermButtonKind::primary);
    QTest::keyClick(without->backButton(), Qt::Key_Space);
    // The count is 1 because Back was never pressed on the first page, although both pages share
    // the counter.
    EXPECT_EQ(backs, 1);
    save("error-not-open.png");
}

// Each of these pages has its button focused as soon as it opens, so the keyboard works without a
// Tab first.
TEST_F(MidtermStatusTest, TheMovedAndTerminatedPagesFocusTheirOneButton) {
    auto *moved = show(std::make_unique<MidtermSessionMovedScreen>([this] { ++backs; }));
    EXPECT_TRUE(moved->backButton()->hasFocus());
    save("session-moved.png");
    int seen = 0;
    auto *ended = show(std::make_unique<MidtermTerminatedScreen>([&] { ++seen; }));
    EXPECT_TRUE(ended->seeResultButton()->hasFocus());
    QTest::mouseClick(ended->seeResultButton(), Qt::LeftButton);
    EXPECT_EQ(seen, 1);
    save("terminated.png");
}

// Takes one page through four states in place: result failed to load, still scoring, handed in but
// not released, and scored. The text and the report button must follow each change without a new
// page being built.
TEST_F(MidtermStatusTest, TheClosingPageFollowsTheResult) {
    int reports = 0;
    auto *done = show(std::make_unique<MidtermDoneScreen>(
        std::nullopt, true, [this] { ++backs; }, [&] { ++reports; }));
    EXPECT_EQ(done->cardText(),
              QStringLiteral("Your answers are saved, but the result could not be loaded. Check "
                             "your internet connection."));
    EXPECT_FALSE(done->openReportButton()->isVisible());
    EXPECT_TRUE(done->backButton()->hasFocus());
    save("done-failed.png");

    // There is still no result, but the failure flag is now off, so the same empty value reads as
    // scoring in progress and not as an error.
    done->setResult(std::nullopt, false);
    EXPECT_EQ(done->cardText(), QStringLiteral("Scoring your answers…"));
    save("done-scoring.png");

    MidtermResult pending;
    pending.state = AttemptState::completed;
    // An unreleased result has no figures to show, yet the report button already appears.
    pending.released = false;
    done->setResult(pending, false);
    EXPECT_TRUE(done->cardText().startsWith(QStringLiteral("Your answers are in.")));
    EXPECT_TRUE(done->openReportButton()->isVisible());
    save("done-unreleased.png");

    // Copied from the pending result, so release and the two scores are all that differ between
    // the states.
    MidtermResult scored = pending;
    scored.released = true;
    scored.totalScore = 1380;
    scored.scoreCeiling = 1600;
    done->setResult(scored, false);
    EXPECT_EQ(done->cardText(), QStringLiteral("1380 / 1600"));
    QTest::mouseClick(done->openReportButton(), Qt::LeftButton);
    EXPECT_EQ(reports, 1);
    save("done-scored.png");
}

// The test plays the updater: it keeps the progress callback and an unsettled completion, so it
// can stop the update at 42%, push it past the end and then fail it.
TEST_F(MidtermStatusTest, TheUpdatePageShowsProgressThenAFailure) {
    std::function<void(int)> progress;
    auto finished = std::make_shared<Completion<void>>();
    int downloads = 0;
    auto *page = show(std::make_unique<MidtermUpdateRequiredScreen>(
        [this] { ++backs; },
        [&](MidtermUpdateRequiredScreen::ProgressCallback onProgress) -> QCoro::Task<> {
            progress = std::move(onProgress);
            // A copy held in the coroutine's own frame keeps the completion alive while it is
            // suspended, and the steps after the wait need nothing from the captured references.
            auto waiting = finished;
            co_await *waiting;
            // Rethrows the stored failure, so the page sees the update task end with an exception.
            waiting->outcome().get();
        },
        [&] { ++downloads; }));
    EXPECT_TRUE(page->updateButton()->hasFocus());
    EXPECT_FALSE(page->downloadButton()->isVisible());
    save("update-required.png");

    QTest::keyClick(page->updateButton(), Qt::Key_Return);
    // Can be called straight after the key press because the update runs up to its first wait at
    // once. Had it not started, this would be an empty function and the call would throw.
    progress(42);
    EXPECT_EQ(page->progress(), 42);
    EXPECT_EQ(page->updateButton()->text(), QStringLiteral("Updating… 42%"));
    // Both buttons are off during the update, so it can be neither started twice nor left halfway.
    EXPECT_FALSE(page->updateButton()->isTappable());
    EXPECT_FALSE(page->backButton()->isTappable());
    // Values above the range are held at the top: 140 is reported as 100.
    progress(140);
    EXPECT_EQ(page->progress(), 100);
    save("update-running.png");

    // Fails the update from outside; the drain that follows lets the waiting coroutine and the
    // page react before anything is checked.
    finished->fail(std::make_exception_ptr(std::runtime_error("No newer version was found.")));
    qn::test::drainEvents();
    EXPECT_TRUE(page->failed());
    EXPECT_FALSE(page->progress());
    EXPECT_TRUE(page->downloadButton()->isVisible());
    EXPECT_TRUE(page->backButton()->isTappable());
    // Back stays an outline here because the download button is offered as the main way on.
    EXPECT_EQ(page->backButton()->kind(), MidtermButtonKind::outline);
    QTest::mouseClick(page->downloadButton(), Qt::LeftButton);
    EXPECT_EQ(downloads, 1);
    save("update-failed.png");
}

// No download callback is passed, so after a failure Back is the one way forward and takes the
// primary look, unlike in the test before.
TEST_F(MidtermStatusTest, AFailedUpdateWithoutDownloadMakesBackPrimary) {
    auto *page = show(std::make_unique<MidtermUpdateRequiredScreen>(
        [this] { ++backs; },
        [](MidtermUpdateRequiredScreen::ProgressCallback) -> QCoro::Task<> {
            throw std::runtime_error("The update could not be downloaded.");
            // Never reached, but its presence makes the lambda a coroutine. Without it the
            // exception would leave the call itself and not be carried by the returned task.
            co_return;
        }));
    page->startUpdate();
    qn::test::drainEvents();
    EXPECT_TRUE(page->failed());
    EXPECT_EQ(page->backButton()->kind(), MidtermButtonKind::primary);
    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    EXPECT_EQ(backs, 1);
}

// The rows pin the wording at its edges: the singular for 1, the plural for 2 and for 0, and "No"
// in place of a zero count of chances. A negative time is shown as 0, so −2 reads "0 seconds to
// return".
TEST_F(MidtermStatusTest, TheWarningCountsSecondsAndChances) {
    struct Row {
        int seconds;
        int chances;
        const char *figure;
        const char *unit;
        const char *pill;
    };
    const Row rows[] = {
        {1, 1, "1", "second to return", "1 chance left"},
        {2, 2, "2", "seconds to return", "2 chances left"},
        {-2, 0, "0", "seconds to return", "No chances left"},
    };
    // One widget serves all rows, so each also checks that the previous values are fully replaced.
    auto *warning = show(std::make_unique<OffscreenWarning>(0, 0));
    for (const Row &row : rows) {
        warning->setValues(row.seconds, row.chances);
        EXPECT_EQ(warning->secondsText(), QString::fromUtf8(row.figure));
        EXPECT_EQ(warning->unitText(), QString::fromUtf8(row.unit));
        EXPECT_EQ(warning->chancesText(), QString::fromUtf8(row.pill));
    }
    warning->setValues(3, 2);
    save("offscreen-warning.png");
}

// A text field stands in for the exam under the warning. Typing, Tab and a click must all leave it
// empty and without focus.
TEST_F(MidtermStatusTest, WhileTheWarningIsUpNoKeyReachesTheExam) {
    auto host = std::make_unique<QWidget>();
    auto *field = new QLineEdit(host.get());
    field->setGeometry(10, 10, 200, 30);
    auto *warning = new OffscreenWarning(3, 2, host.get());
    QWidget *raw = show(std::move(host));
    // Stretched over the whole host, which has its final size only once show() has run.
    warning->setGeometry(raw->rect());
    warning->show();
    qn::test::drainEvents();
    EXPECT_TRUE(warning->hasFocus());
    // Keys go to whichever widget holds the host's focus, as real typing would. Had the warning
    // not taken it, the letters could end up in the field.
    QTest::keyClicks(raw->focusWidget(), QStringLiteral("abc"));
    // Tab would normally move on to the next widget that accepts focus, so the warning has to hold
    // on to it.
    QTest::keyClick(raw->focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(warning->hasFocus());
    // The point (20, 20) lies within the field's rectangle, which runs from (10, 10) for 200 × 30.
    QTest::mouseClick(raw, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(field->hasFocus());
}

TEST_F(MidtermStatusTest, TheNoticeAndTheBarsOverAPage) {
    auto host = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(host.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *problem =
        new ProblemBanner(QStringLiteral("The server couldn't accept part of your work."));
    auto *reconnecting = new ReconnectingBanner(true);
    column->addWidget(problem);
    column->addWidget(reconnecting);
    int dismissed = 0;
    auto *notice = new OffscreenNotice(
        QStringLiteral("You left the exam window. That counted as a warning — 2 chances left."),
        [&] { ++dismissed; });
    notice->setFixedWidth(576);
    column->addSpacing(80);
    column->addWidget(notice, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // The host moves into the fixture but its children stay where they are, so the pointers taken
    // above remain valid.
    show(std::move(host));
    EXPECT_TRUE(problem->isVisible());
    save("notice-and-bars.png");
    QTest::keyClick(notice->gotIt(), Qt::Key_Space);
    EXPECT_EQ(dismissed, 1);
    // Each bar has its own way to hide: the problem bar when its text is taken away, the other
    // through a flag. The host stays visible, so a false isVisible() below comes from the bar
    // itself.
    problem->setText(std::nullopt);
    reconnecting->setShown(false);
    EXPECT_FALSE(problem->isVisible());
    EXPECT_FALSE(reconnecting->isVisible());
}

} // namespace
} // namespace quorlan
