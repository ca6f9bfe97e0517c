/*
 * Drives toasts with a fake clock, first through the controller alone and then through the host
 * widget that draws them. The controller holds at most one toast and its timer, and emits changed
 * when a toast comes or goes; the host turns that state into a single card. Time moves only by
 * advance(), so the moment a toast ends can be checked to the millisecond.
 */
#include "core/theme/styled_label.h"
#include "core/ui/toast_card.h"
#include "core/ui/toast_controller.h"
#include "core/ui/toast_host.h"
#include "event_loop.h"
#include "fake_time.h"
#include "test_output.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace quorlan {
namespace {

using namespace std::chrono_literals;

TEST(ToastController, ANewToastReplacesTheOldAndGetsItsFullTime) {
    test::FakeTime time;
    ToastController toasts(time);
    QSignalSpy changes(&toasts, &ToastController::changed);
    // The times below are built on this value: 3 s falls inside it, and 3999 ms plus 1 ms ends it.
    EXPECT_EQ(toasts.displayTime(), 4s);

    toasts.show(QStringLiteral("Saved"));
    EXPECT_EQ(toasts.current(), (Toast{QStringLiteral("Saved"), ToastTone::info}));
    time.advance(3s);
    // Shown at 3 s, so it ends at 7 s. The first toast's timer was due at 4 s and would have cut
    // this one down to a single second.
    toasts.show(QStringLiteral("Copied"), ToastTone::success);
    EXPECT_EQ(toasts.current()->message, QStringLiteral("Copied"));
    EXPECT_EQ(time.pendingTimers(), 1u) << "the first toast's timer is cancelled";
    time.advance(3999ms);
    ASSERT_TRUE(toasts.current().has_value()) << "the second stays a full 4 s";
    time.advance(1ms);
    EXPECT_FALSE(toasts.current().has_value());
    // Two shows and one expiry; replacing a toast is one notice, not a removal followed by a show.
    EXPECT_EQ(changes.count(), 3);

    // The same message again still notifies.
    toasts.show(QStringLiteral("Copied"));
    // Adds to the count although message and tone are equal, so listeners must not take a notice
    // to mean that the text differs.
    toasts.show(QStringLiteral("Copied"));
    EXPECT_EQ(changes.count(), 5);
}

TEST(ToastController, DismissNotifiesOnlyWhenSomethingWasShown) {
    test::FakeTime time;
    ToastController toasts(time);
    QSignalSpy changes(&toasts, &ToastController::changed);
    toasts.dismiss();
    EXPECT_EQ(changes.count(), 0);
    toasts.show(QStringLiteral("Failed"), ToastTone::error);
    toasts.dismiss();
    EXPECT_FALSE(toasts.current().has_value());
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(time.pendingTimers(), 0u);
    // Well past the 4 s: the dismissed toast's timer is gone and cannot send a late notice.
    time.advance(10s);
    EXPECT_EQ(changes.count(), 2);
}

TEST(ToastHost, OneCardTopRightTitledByToneAndSizedByTheWindow) {
    test::FakeTime time;
    ToastController toasts(time);
    ToastHost host(toasts, new QWidget);
    host.resize(300, 400);
    host.show();
    EXPECT_EQ(host.card(), nullptr);

    toasts.show(QStringLiteral("The PDF was saved."), ToastTone::success);
    auto *card = qobject_cast<ToastCard *>(host.card());
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    // A 300 pixel window leaves the card 276, while the 1000 pixel window below gives 420 and not
    // 976, so width follows the window only up to a limit.
    EXPECT_EQ(host.cardWidth(), 276);
    // The widget is wider than the visible card, with room for the shadow on both sides.
    EXPECT_EQ(card->width(), 276 + 2 * ToastCard::kShadowRoom);
    EXPECT_EQ(card->titleLabel()->text(), QStringLiteral("Notice"));
    EXPECT_EQ(card->messageLabel()->text(), QStringLiteral("The PDF was saved."));
    // QRect::right() is the last pixel inside, so 1 is added to get the edge. Taking off the
    // shadow room gives the visible edge, which stands kInset from the window's side.
    EXPECT_EQ(card->geometry().right() + 1 - ToastCard::kShadowRoom, 300 - ToastHost::kInset);

    host.resize(1000, 700);
    EXPECT_EQ(host.cardWidth(), 420);
    // Taken after the resize, so both cards are compared at the same width and only the text can
    // change the height.
    const int top = host.card()->y();
    const int shortHeight = host.card()->height();

    toasts.show(QStringLiteral("Could not save the file because the folder is gone. ").repeated(6),
                ToastTone::error);
    auto *error = qobject_cast<ToastCard *>(host.card());
    ASSERT_NE(error, nullptr);
    // Counted right after the show, so the old card has to leave the host at once and not at some
    // later turn of the event loop.
    EXPECT_EQ(host.findChildren<ToastCard *>().size(), 1) << "one toast at a time";
    EXPECT_EQ(error->titleLabel()->text(), QStringLiteral("Error"));
    EXPECT_EQ(error->y(), top);
    EXPECT_GT(error->height(), shortHeight) << "a long message grows the card downwards";
    host.grab().save(qn::test::testOutputPath(QStringLiteral("toast.png")));

    time.advance(4s);
    EXPECT_EQ(host.card(), nullptr);
    EXPECT_EQ(ToastHost::titleFor(ToastTone::info), QStringLiteral("Notice"));
}

} // namespace
} // namespace quorlan
