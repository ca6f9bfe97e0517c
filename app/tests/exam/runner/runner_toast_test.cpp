// The runner's toasts and remaining-time banner: the list on fake time,
// the rules that turn the session's notices and remaining time into them,
// and the layer that draws them.
#include "app_look.h"
#include "exam/engine/session/exam_notice.h"
#include "exam/runner/runner_toast_card.h"
#include "exam/runner/runner_toast_feed.h"
#include "exam/runner/runner_toast_layer.h"
#include "exam/runner/runner_toast_list.h"
#include "fake_time.h"
#include "runner_session_double.h"
#include "test_output.h"

#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

namespace quorlan::sitting {
namespace {

using namespace std::chrono_literals;

// Keeps the list's own order, newest first, so comparing the result checks the order as well as
// the contents.
std::vector<QString> textsOf(const RunnerToasts &toasts) {
    std::vector<QString> texts;
    for (const RunnerToast &toast : toasts.toasts())
        texts.push_back(toast.text);
    return texts;
}

// Counts every changed signal, so a test can check how often listeners are told as well as what
// the list holds.
class RunnerToastsTest : public ::testing::Test {
protected:
    RunnerToastsTest() {
        QObject::connect(&toasts_, &RunnerToasts::changed, &toasts_, [this] { ++notified_; });
    }

    // The clock is declared before the toasts, which are built on it. Members are destroyed in
    // reverse order, so it also outlives them and their timers.
    test::FakeTime time_;
    RunnerToasts toasts_{time_};
    int notified_ = 0;
};

TEST_F(RunnerToastsTest, KeepsTheThreeNewestNewestFirst) {
    for (const char *text : {"a", "b", "c", "d"})
        toasts_.show(QString::fromLatin1(text));
    EXPECT_EQ(textsOf(toasts_), (std::vector<QString>{"d", "c", "b"}));
    // Ids count up from 0 and are not reused when a toast is dropped: \"a\" had 0, so \"d\" has 3.
    EXPECT_EQ(toasts_.toasts().front().id, 3);
    EXPECT_EQ(toasts_.toasts().front().tone, ToastTone::neutral);
    // One signal for each show. Dropping \"a\" to make room for \"d\" happens within the same
    // change and adds none.
    EXPECT_EQ(notified_, 4);

    // The dropped toast's timer later removes nothing; the others go at 3.2 s.
    time_.advance(3199ms);
    EXPECT_EQ(toasts_.toasts().size(), 3u);
    time_.advance(1ms);
    EXPECT_TRUE(toasts_.toasts().empty());
    // The four signals from showing plus one for each of the three toasts that expired, although
    // they expire at the same moment. The dropped toast's timer adds none.
    EXPECT_EQ(notified_, 7);
}

TEST_F(RunnerToastsTest, EachToastExpiresOnItsOwnClock) {
    toasts_.show(QStringLiteral("first"));
    time_.advance(2s);
    toasts_.show(QStringLiteral("second"), ToastTone::success);
    // This brings the clock to 3.2 s, where the first toast ends, while the second is 1.2 s old.
    // It has 2 s left, which the 1999 ms and 1 ms steps below use up.
    time_.advance(1200ms);
    EXPECT_EQ(textsOf(toasts_), (std::vector<QString>{"second"}));
    time_.advance(1999ms);
    EXPECT_EQ(textsOf(toasts_), (std::vector<QString>{"second"}));
    time_.advance(1ms);
    EXPECT_TRUE(toasts_.toasts().empty());
}

TEST_F(RunnerToastsTest, ANewBannerReplacesTheOldAndStaysTheFullEightSeconds) {
    toasts_.showBanner(QStringLiteral("one"));
    time_.advance(5s);
    toasts_.showBanner(QStringLiteral("two"));
    EXPECT_EQ(toasts_.banner(), QStringLiteral("two"));
    // The clock now stands at 12.999 s, past the 8 s at which \"one\" would have ended. The old
    // banner's timer must therefore not clear its successor, which ends at 13 s.
    time_.advance(7999ms);
    EXPECT_EQ(toasts_.banner(), QStringLiteral("two"));
    time_.advance(1ms);
    EXPECT_EQ(toasts_.banner(), std::nullopt);
}

TEST_F(RunnerToastsTest, AfterDisposalNothingShowsAndNoTimerFires) {
    toasts_.show(QStringLiteral("kept"));
    toasts_.showBanner(QStringLiteral("banner"));
    // Disposal cancels the timers but keeps what is already shown. That is why \"kept\" and the
    // banner are still there 10 s later, long after both would have expired.
    toasts_.dispose();
    EXPECT_EQ(time_.pendingTimers(), 0u);
    toasts_.show(QStringLiteral("late"));
    toasts_.showBanner(QStringLiteral("late"));
    time_.advance(10s);
    EXPECT_EQ(textsOf(toasts_), (std::vector<QString>{"kept"}));
    EXPECT_EQ(toasts_.banner(), QStringLiteral("banner"));
}

// A notice kind and the tone of the toast it makes; an empty tone means that the kind makes no
// toast.
struct NoticeRow {
    ExamNoticeKind kind;
    std::optional<ToastTone> tone;
};

class RunnerToastFeedTest : public ::testing::Test {
protected:
    // Banners appear only while a module is in progress, so the session starts out in the running
    // phase and the banner tests need no setup of their own.
    RunnerToastFeedTest() { session_.phaseValue = ExamPhase::running; }

    test::FakeTime time_;
    test::RunnerSessionDouble session_;
    RunnerToasts toasts_{time_};
    // The feed refers to both the session and the toasts, so it is declared last: built once they
    // exist and destroyed before them.
    RunnerToastFeed feed_{session_, toasts_};
};

TEST_F(RunnerToastFeedTest, NoticesBecomeToastsOfTheirTone) {
    // The kinds without a toast are told to the student by other means: the end of time by the
    // banner at zero seconds, and the result of a report through reportOutcome.
    const std::vector<NoticeRow> rows = {
        {ExamNoticeKind::timeUp, std::nullopt},
        {ExamNoticeKind::reconnecting, ToastTone::neutral},
        {ExamNoticeKind::reconnected, ToastTone::success},
        {ExamNoticeKind::reportSent, std::nullopt},
        {ExamNoticeKind::reportQueued, std::nullopt},
        {ExamNoticeKind::reportDeduped, std::nullopt},
        {ExamNoticeKind::savedOffline, ToastTone::neutral},
        {ExamNoticeKind::pauseNeedsConnection, ToastTone::neutral},
    };
    for (const NoticeRow &row : rows) {
        SCOPED_TRACE(std::string(toWire(row.kind)));
        time_.advance(10s); // the previous toast is gone
        session_.notice(row.kind);
        if (!row.tone) {
            EXPECT_TRUE(toasts_.toasts().empty());
            continue;
        }
        // Asserted, not merely expected, because front() on an empty list is undefined.
        ASSERT_EQ(toasts_.toasts().size(), 1u);
        EXPECT_EQ(toasts_.toasts().front().tone, *row.tone);
        // The wording is taken from the notice itself, so a changed message needs no change here.
        EXPECT_EQ(toasts_.toasts().front().text,
                  QString::fromStdString(ExamNotice::of(row.kind).message));
    }
}

TEST_F(RunnerToastFeedTest, ReportOutcomesAreSuccessOrError) {
    feed_.reportOutcome(QStringLiteral("Thanks — your report was sent."), false);
    feed_.reportOutcome(QStringLiteral("Couldn’t send your report."), true);
    ASSERT_EQ(toasts_.toasts().size(), 2u);
    // The list is newest first, so index 0 holds the second call, whose true flag marks a failure.
    EXPECT_EQ(toasts_.toasts()[0].tone, ToastTone::error);
    EXPECT_EQ(toasts_.toasts()[1].tone, ToastTone::success);
}

TEST(RunnerToastBannerTest, RemainingTimeChoosesItsBanner) {
    // The smallest threshold not below the remaining time is chosen: 60 s still gives 60, 61 s
    // gives 300, and 301 s is above them all and gives none. Zero and negative times both count as
    // time up.
    const std::vector<std::pair<std::chrono::seconds, std::optional<int>>> rows = {
        {0s, 0}, {-3s, 0}, {1s, 60}, {60s, 60}, {61s, 300}, {300s, 300}, {301s, std::nullopt},
    };
    for (const auto &[remaining, threshold] : rows) {
        SCOPED_TRACE(remaining.count());
        const auto banner = remainingBannerFor(remaining);
        EXPECT_EQ(banner ? std::optional<int>(banner->thresholdSeconds) : std::nullopt, threshold);
    }
    EXPECT_EQ(remainingBannerFor(0s)->text, QStringLiteral("Time’s up — submitting this module…"));
    EXPECT_EQ(remainingBannerFor(30s)->text, QStringLiteral("1 minute remaining in this module."));
    // The text names the threshold and not the time left, so 200 s reads as 5 minutes.
    EXPECT_EQ(remainingBannerFor(200s)->text,
              QStringLiteral("5 minutes remaining in this module."));
}

TEST_F(RunnerToastFeedTest, ResumedWithThreeMinutesShowsEachBannerOnce) {
    std::vector<QString> banners;
    // The signal also fires when a banner ends, and that must not count as a new one. Only a
    // banner that differs from the last one noted is recorded.
    QObject::connect(&toasts_, &RunnerToasts::changed, &toasts_, [&] {
        if (toasts_.banner() && (banners.empty() || banners.back() != *toasts_.banner()))
            banners.push_back(*toasts_.banner());
    });
    session_.setRemaining(3min);
    feed_.checkRemaining(); // the runner's first look
    // The fake clock moves one second for each second taken off, so banners expire after their 8 s
    // as they would in a real sitting. 180 s brings up the first banner, 60 s the second and 0 s
    // the last.
    for (auto left = 179s; left >= 0s; --left) {
        session_.setRemaining(left);
        time_.advance(1s);
    }
    EXPECT_EQ(banners,
              (std::vector<QString>{QStringLiteral("5 minutes remaining in this module."),
                                    QStringLiteral("1 minute remaining in this module."),
                                    QStringLiteral("Time’s up — submitting this module…")}));
    // Shown thresholds are remembered. Without that, the five-minute banner would return with each
    // further second between 179 and 61.
    EXPECT_EQ(feed_.shownThresholds(), (std::set<int>{0, 60, 300}));
}

TEST_F(RunnerToastFeedTest, ResumedWithFortySecondsNeverShowsTheFiveMinuteBanner) {
    session_.setRemaining(40s);
    feed_.checkRemaining();
    // 40 s falls straight into the 60 s band, so 300 is neither shown nor recorded as shown.
    EXPECT_EQ(toasts_.banner(), QStringLiteral("1 minute remaining in this module."));
    session_.setRemaining(0s);
    // The clock has not moved, so the one-minute banner was still up: the new one replaces it at
    // once and does not wait for it to end.
    EXPECT_EQ(toasts_.banner(), QStringLiteral("Time’s up — submitting this module…"));
    EXPECT_EQ(feed_.shownThresholds(), (std::set<int>{0, 60}));
}

TEST_F(RunnerToastFeedTest, BannersWaitForAModuleBeingAnsweredAndReturnWithTheNextModule) {
    session_.phaseValue = ExamPhase::welcome;
    session_.setRemaining(200s);
    // The welcome phase holds the banner back without using up its threshold, which is why the
    // same banner can still appear in review at 199 s.
    EXPECT_EQ(toasts_.banner(), std::nullopt);
    session_.phaseValue = ExamPhase::review;
    session_.setRemaining(199s);
    EXPECT_EQ(toasts_.banner(), QStringLiteral("5 minutes remaining in this module."));
    time_.advance(8s);
    session_.setRemaining(198s);
    EXPECT_EQ(toasts_.banner(), std::nullopt); // once per module

    // A new module forgets the thresholds already shown, so the same banner may appear again.
    feed_.moduleChanged();
    session_.setRemaining(197s);
    EXPECT_EQ(toasts_.banner(), QStringLiteral("5 minutes remaining in this module."));
}

TEST_F(RunnerToastFeedTest, ClosedFeedsMakeNoToasts) {
    // It is the session that is disposed here, not the feed; a notice raised afterwards leaves the
    // list empty.
    session_.dispose();
    session_.notice(ExamNoticeKind::reconnected);
    EXPECT_TRUE(toasts_.toasts().empty());
}

class RunnerToastLayerTest : public ::testing::Test {
protected:
    RunnerToastLayerTest() {
        test::useAppLook();
        // The positions and widths expected in the tests below are worked out from this size.
        layer_.resize(1200, 800);
        layer_.show();
    }

    test::FakeTime time_;
    RunnerToasts toasts_{time_};
    RunnerToastLayer layer_{toasts_};
};

TEST_F(RunnerToastLayerTest, CardsStackAtTheTopRightNewestFirst) {
    toasts_.show(QStringLiteral("Reconnecting — answers saved on this computer."));
    toasts_.show(QStringLiteral("Back online."), ToastTone::success);
    toasts_.show(QStringLiteral("The report could not be sent."), ToastTone::error);
    const std::vector<NoticeCard *> cards = layer_.cards();
    ASSERT_EQ(cards.size(), 3u);
    // The name carries the toast's id. Ids start at 0, so the newest of three is 2.
    EXPECT_EQ(cards[0]->objectName(), QStringLiteral("toast.2"));
    // Only the error tone has a title of its own; neutral and success share \"Notice\".
    EXPECT_EQ(cards[0]->title(), QStringLiteral("Error"));
    EXPECT_EQ(cards[1]->title(), QStringLiteral("Notice"));
    EXPECT_EQ(cards[2]->title(), QStringLiteral("Notice"));
    EXPECT_NE(cards[0]->findChild<QLabel *>(QStringLiteral("toast.message")), nullptr);

    // cardRect is in the card widget's own coordinates, so it is moved by the widget's position to
    // compare cards within the layer.
    auto cardBox = [&](NoticeCard *card) { return card->cardRect().translated(card->pos()); };
    EXPECT_EQ(cardBox(cards[0]).top(), 20);
    EXPECT_EQ(cardBox(cards[0]).right(), 1200 - 20);
    // At this width 92 % would be 1104, so the limit of 420 applies. At 400 wide, below, 0.92 ×
    // 400 = 368 is the smaller.
    EXPECT_EQ(cardBox(cards[0]).width(), 420);
    EXPECT_EQ(cardBox(cards[1]).top(), cardBox(cards[0]).bottom() + 8);
    EXPECT_EQ(cardBox(cards[2]).top(), cardBox(cards[1]).bottom() + 8);

    // A narrow window: 92 % of its width.
    layer_.resize(400, 600);
    EXPECT_EQ(cardBox(layer_.cards()[0]).width(), 368);

    time_.advance(RunnerToasts::kToastDuration);
    EXPECT_TRUE(layer_.cards().empty());
}

TEST_F(RunnerToastLayerTest, BannerShowsOnlyWhileAllowedAndLetsClicksThrough) {
    toasts_.showBanner(QStringLiteral("5 minutes remaining in this module."));
    toasts_.show(QStringLiteral("Back online."), ToastTone::success);
    // The list holds the banner all the same; the layer just does not draw it. Ordinary toasts do
    // not depend on this switch.
    EXPECT_EQ(layer_.bannerCard(), nullptr); // the transition screen, say
    EXPECT_EQ(layer_.cards().size(), 1u);

    // Allowing the banner brings up the one already held, without the list having to change again.
    layer_.setShowBanner(true);
    TimerBannerCard *banner = layer_.bannerCard();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->objectName(), QStringLiteral("toast.timer"));
    const QRectF box = banner->cardRect().translated(banner->pos());
    EXPECT_EQ(box.top(), 80);
    // The banner is centred on the 1200 wide layer. The tolerance of 1 allows for its being placed
    // on whole pixels.
    EXPECT_NEAR(box.center().x(), 600, 1);

    // The layer lies over the whole page, so without this attribute it would take the clicks meant
    // for the controls beneath it.
    EXPECT_TRUE(layer_.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(banner->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(layer_.cards()[0]->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(RunnerToastLayerTest, IsDrawnOverAPage) {
    layer_.setShowBanner(true);
    toasts_.showBanner(QStringLiteral("5 minutes remaining in this module."));
    toasts_.show(QStringLiteral("Reconnecting — answers saved on this computer."));
    toasts_.show(QStringLiteral("Back online."), ToastTone::success);
    toasts_.show(QStringLiteral("We couldn’t send your report. Please try again."),
                 ToastTone::error);
    QImage picture(layer_.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0xF1, 0xF5, 0xF9));
    {
        // The inner block ends the painter before the picture is saved.
        QPainter painter(&picture);
        painter.fillRect(QRect(0, 0, picture.width(), 72), Qt::white);
        // Drawing the children alone keeps the layer's background from covering the page colours
        // filled in above.
        layer_.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    EXPECT_TRUE(picture.save(qn::test::testOutputPath(QStringLiteral("toasts.png"))));
}

} // namespace
} // namespace quorlan::sitting
