/*
 * Checks the toast controller and the host that draws its current toast, with a fake clock in
 * place of real waiting. The controller holds at most one toast and a timer, and signals each
 * change. The host follows it and shows, refills or hides a single card. Time moves only when a
 * test advances it, so expiry can be checked to the millisecond.
 */
#include "event_loop.h"
#include "fake_time.h"
#include "test_output.h"
#include "uikit/controls/toast_card.h"
#include "uikit/controls/toast_controller.h"
#include "uikit/controls/toast_host.h"
#include "uikit/theme/styled_label.h"

#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace quorlan {
namespace {

using namespace std::chrono_literals;

TEST(ToastController, ANewToastReplacesTheOldAndGetsItsFullTime) {
    test::FakeTime time;
    ToastController toasts(time);
    QSignalSpy changes(&toasts, &ToastController::changed);
    EXPECT_EQ(toasts.displayTime(), 4s);

    toasts.show(QStringLiteral("Saved"));
    EXPECT_EQ(toasts.current(), (Toast{QStringLiteral("Saved"), ToastTone::info}));
    time.advance(3s);
    toasts.show(QStringLiteral("Copied"), ToastTone::success);
    EXPECT_EQ(toasts.current()->message, QStringLiteral("Copied"));
    EXPECT_EQ(time.pendingTimers(), 1u) << "the first toast's timer is cancelled";
    // The second toast appeared at 3 s and is due at 7 s. This stops at 6.999 s, well past the 4 s
    // at which the first would have ended, and the next millisecond removes it.
    time.advance(3999ms);
    ASSERT_TRUE(toasts.current().has_value()) << "the second stays a full 4 s";
    time.advance(1ms);
    EXPECT_FALSE(toasts.current().has_value());
    // Two shows and one expiry; replacing a toast does not signal a removal in between.
    EXPECT_EQ(changes.count(), 3);

    // The same message again still notifies.
    toasts.show(QStringLiteral("Copied"));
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
    // One signal for the show and one for the dismissal; the earlier dismissal with nothing shown
    // added none.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(time.pendingTimers(), 0u);
    // Goes well past the display time to prove that the cancelled timer does not signal a second
    // removal.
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
    EXPECT_EQ(host.cardWidth(), 276);
    const ToastStyle &style = ToastStyle::standard();
    // The shadow is painted inside the widget, so the widget is wider than the visible card by the
    // shadow room on both sides.
    EXPECT_EQ(card->width(), 276 + 2 * style.shadowRoom);
    EXPECT_EQ(card->titleLabel()->text(), QStringLiteral("Notice"));
    EXPECT_EQ(card->messageLabel()->text(), QStringLiteral("The PDF was saved."));
    // Takes the shadow room off again to get the visible right edge: 300 - 16 = 284.
    EXPECT_EQ(card->geometry().right() + 1 - style.shadowRoom, 300 - style.inset);
    EXPECT_EQ(style.inset, 16);
    EXPECT_EQ(card->tone().fill, 0xFFF0F6FFu) << "success: pale blue";

    host.resize(1000, 700);
    // The width does not simply follow the window: the 24 pixels left over at 300 would give 976
    // here, but the card is 420.
    EXPECT_EQ(host.cardWidth(), 420);
    // Measured after the resize, so the longer toast below is compared at the same window size.
    const int top = host.card()->y();
    const int shortHeight = host.card()->height();

    toasts.show(QStringLiteral("Could not save the file because the folder is gone. ").repeated(6),
                ToastTone::error);
    auto *error = qobject_cast<ToastCard *>(host.card());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(host.findChildren<ToastCard *>().size(), 1) << "one toast at a time";
    EXPECT_EQ(error->titleLabel()->text(), QStringLiteral("Error"));
    EXPECT_EQ(error->y(), top);
    EXPECT_GT(error->height(), shortHeight) << "a long message grows the card downwards";
    host.grab().save(qn::test::testOutputPath(QStringLiteral("toast.png")));

    time.advance(4s);
    EXPECT_EQ(host.card(), nullptr);
    EXPECT_EQ(ToastHost::titleFor(ToastTone::info), QStringLiteral("Notice"));
}

TEST(ToastHost, UpdatesItsOneCardInPlace) {
    test::FakeTime time;
    ToastController toasts(time);
    ToastHost host(toasts, new QWidget);
    host.resize(600, 400);
    host.show();

    toasts.show(QStringLiteral("Could not open the test. ").repeated(8), ToastTone::error);
    // A QPointer becomes null when its object is deleted, so it can tell a card that was kept from
    // a new one in its place.
    QPointer<ToastCard> card = qobject_cast<ToastCard *>(host.card());
    ASSERT_FALSE(card.isNull());
    const int longHeight = card->height();

    toasts.show(QStringLiteral("Copied."), ToastTone::success);
    ASSERT_FALSE(card.isNull()) << "the card is kept, not re-created";
    EXPECT_EQ(host.card(), card.data());
    EXPECT_EQ(card->toast(), (Toast{QStringLiteral("Copied."), ToastTone::success}));
    EXPECT_EQ(card->titleLabel()->text(), QStringLiteral("Notice"));
    EXPECT_EQ(card->messageLabel()->text(), QStringLiteral("Copied."));
    EXPECT_EQ(card->accessibleName(), QStringLiteral("Notice\nCopied."));
    EXPECT_LT(card->height(), longHeight) << "the card fits its new text";
    host.grab().save(qn::test::testOutputPath(QStringLiteral("toast-in-place.png")));

    time.advance(4s);
    // With no toast the host reports no card, but the widget is only hidden. The next toast brings
    // the same object back.
    EXPECT_EQ(host.card(), nullptr);
    EXPECT_FALSE(card->isVisible());
    toasts.show(QStringLiteral("Saved."));
    EXPECT_EQ(host.card(), card.data());
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(host.findChildren<ToastCard *>().size(), 1);
}

TEST(ToastHost, AnUnbrokenPathWrapsInsideTheCard) {
    test::FakeTime time;
    ToastController toasts(time);
    ToastHost host(toasts, new QWidget);
    host.resize(1000, 700);
    host.show();
    // After the first two words come 151 characters without a blank, so wrapping at blanks alone
    // could not fit them.
    const QString path = QStringLiteral("Saved to /home/student/") +
                         QStringLiteral("TheFolderWithAVeryLongNameThatHasNoBlank").repeated(3) +
                         QStringLiteral("/error-report.pdf");

    toasts.show(path, ToastTone::success);
    auto *card = qobject_cast<ToastCard *>(host.card());
    ASSERT_NE(card, nullptr);
    StyledLabel *message = card->messageLabel();
    // A wrapping label can get no narrower than its longest unbreakable run, so its minimum width
    // shows whether each run fits.
    EXPECT_LE(message->minimumSizeHint().width(), message->width())
        << "no run of the text is wider than the card";
    EXPECT_GE(message->height(), message->heightForWidth(message->width()))
        << "every line of the text is inside the card";
    // Works on a copy, because remove() edits the string in place. U+200B is the zero-width space,
    // which allows a line break without showing anything.
    QString shown = message->text();
    EXPECT_EQ(shown.remove(QChar(0x200B)), path) << "only invisible breaks are added";
    // The accessible name carries the path without the added breaks, so assistive tools receive
    // the real text.
    EXPECT_EQ(card->accessibleName(), QStringLiteral("Notice\n") + path);
    host.grab().save(qn::test::testOutputPath(QStringLiteral("toast-path.png")));
}

} // namespace
} // namespace quorlan
