/*
 * Checks the container controls by building real widgets, driving them with synthetic clicks and
 * reading back geometry, colours and text. The first tests create one control each and need no
 * navigator. The dialog tests share a fixture with a nested navigator inside a root one: a
 * coroutine opens the dialog from the inner page, waits for it, and records the outcome in a
 * struct the test polls. Layout and coroutine resumption both happen in the event loop, so the
 * tests drain it before reading sizes or results.
 */
#include "event_loop.h"
#include "test_output.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/app_dialog.h"
#include "uikit/controls/app_dialog_route.h"
#include "uikit/controls/app_icon_button.h"
#include "uikit/controls/app_spinner.h"
#include "uikit/controls/clamped_label.h"
#include "uikit/controls/dashed_rrect_painter.h"
#include "uikit/controls/empty_state.h"
#include "uikit/controls/notice_banner.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <qn/toolkit/navigator.h>

namespace quorlan {
namespace {

TEST(DashedRRectPainter, EmptyStateFrameIsInsetByHalfTheStrokeInDashesOfTen) {
    const DashedRRectPainter &frame = DashedRRectPainter::emptyStateFrame();
    EXPECT_EQ(frame.colour(), 0xFFE7EBF3u);
    const QRectF area(0, 0, 300, 160);
    // The centre line of the stroke runs 0.75 inside the area on each side, so 300 by 160 becomes
    // 298.5 by 158.5 and the outer edge of the stroke lands on the area's border.
    EXPECT_EQ(frame.outlineRect(area), QRectF(0.75, 0.75, 298.5, 158.5));
    EXPECT_EQ(frame.outlineRadius(), 21.25);
    const QPainterPath outline = frame.outline(area);
    EXPECT_EQ(outline.boundingRect(), QRectF(0.75, 0.75, 298.5, 158.5));

    // One dash starts every 6 + 4 along the outline; the last is cut short.
    const QPainterPath dashes = frame.dashes(area);
    // The straight sides and rounded corners add up to 2 * (298.5 + 158.5) - 8 * 21.25 + 2 * pi *
    // 21.25, about 877.5, which gives 88 dashes. The tolerance of 2 allows for fill polygons that
    // do not map one to one onto dashes.
    const int expected = static_cast<int>(std::ceil(outline.length() / 10));
    const int drawn = static_cast<int>(dashes.toFillPolygons().size());
    EXPECT_NEAR(drawn, expected, 2);
    // The stroke may touch the area's border exactly, so 0.01 of slack absorbs rounding in the
    // curves.
    EXPECT_TRUE(area.adjusted(-0.01, -0.01, 0.01, 0.01).contains(dashes.boundingRect()));
    EXPECT_FALSE(dashes.contains(QPointF(150, 80))) << "only the outline is stroked";
}

TEST(EmptyState, NeutralHasTheDashedFrameErrorTheRedLook) {
    int taps = 0;
    EmptyState neutral(LucideIcon{LucideIcon::kInbox}, QStringLiteral("No tests yet"),
                       QStringLiteral("Nothing here."), QStringLiteral("Refresh"), [&] { ++taps; });
    // The absent action label must leave the control without a button; the final true selects the
    // error look.
    EmptyState error(LucideIcon{LucideIcon::kCircleAlert}, QStringLiteral("Could not load"),
                     QStringLiteral("Try again."), std::nullopt, {}, std::nullopt, true);
    EXPECT_TRUE(neutral.hasDashedFrame());
    EXPECT_FALSE(error.hasDashedFrame());
    EXPECT_EQ(neutral.iconColour(), 0xFF2A68C0u);
    EXPECT_EQ(error.iconColour(), 0xFFDC2626u);
    EXPECT_NE(neutral.tileColour(), error.tileColour());
    EXPECT_EQ(error.actionButton(), nullptr);
    AppButton *action = neutral.actionButton();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->tone(), AppButtonTone::primary);
    EXPECT_EQ(action->size(), AppButtonSize::block);
    // The button needs a real size and place before a click can land on it, hence the resize and
    // show first.
    neutral.resize(500, 360);
    neutral.show();
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(neutral.headingLabel()->textStyle(), AppText::heading());
    EXPECT_EQ(neutral.bodyLabel()->textStyle(), AppText::bodyMuted());
}

TEST(NoticeBanner, ToneChoosesTheActionToneAndTheIcon) {
    // One tone with the action tone, background and icon code point it must select.
    struct Row {
        NoticeTone tone;
        AppButtonTone action;
        QRgb background;
        char32_t icon;
    };
    const Row rows[] = {
        {NoticeTone::info, AppButtonTone::primary, 0xFFF0F9FF, 57593},
        {NoticeTone::warning, AppButtonTone::secondary, 0xFFFFFBEB, 57747},
        {NoticeTone::danger, AppButtonTone::secondary, 0xFFFEF2F2, 57463},
        {NoticeTone::offline, AppButtonTone::secondary, 0xFFF1F5F9, 57775},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(toString(row.tone));
        // The empty message is deliberate: it must produce no message label at all, not a blank
        // one.
        NoticeBanner banner(row.tone, QStringLiteral("Title"), {}, QStringLiteral("Retry"), [] {});
        EXPECT_EQ(banner.actionButton()->tone(), row.action);
        EXPECT_EQ(banner.actionButton()->size(), AppButtonSize::small);
        EXPECT_EQ(banner.shownIcon().codePoint, row.icon);
        EXPECT_EQ(NoticeColours::of(row.tone).background, row.background);
        EXPECT_EQ(banner.messageLabel(), nullptr) << "an empty message shows the title alone";
        // The background is compared with a literal, which pins the colour table; this compares
        // with the table, which pins that the banner uses it.
        EXPECT_EQ(banner.titleLabel()->textStyle().colour, NoticeColours::of(row.tone).foreground);
    }
    // An icon passed in replaces the one the tone would choose, and no action label means no
    // button.
    NoticeBanner custom(NoticeTone::info, QStringLiteral("T"), QStringLiteral("Body"), std::nullopt,
                        {}, false, LucideIcon{LucideIcon::kInbox});
    EXPECT_EQ(custom.shownIcon().codePoint, LucideIcon::kInbox);
    EXPECT_EQ(custom.actionButton(), nullptr);
    ASSERT_NE(custom.messageLabel(), nullptr);
    EXPECT_EQ(custom.messageLabel()->text(), QStringLiteral("Body"));
}

TEST(NoticeBanner, BusyActionShowsTheSpinnerAndIgnoresTaps) {
    int taps = 0;
    // The last argument marks the action as busy.
    NoticeBanner banner(
        NoticeTone::warning, QStringLiteral("Offline"), QStringLiteral("Saved."),
        QStringLiteral("Retry"), [&] { ++taps; }, true);
    // A child of a hidden window never counts as visible, so the banner is shown before the
    // spinner is checked.
    banner.show();
    EXPECT_TRUE(banner.actionButton()->spinner()->isVisible());
    QTest::mouseClick(banner.actionButton(), Qt::LeftButton);
    EXPECT_EQ(taps, 0);
}

TEST(AppModal, NoActionsNoBarAndLongTitlesStopAtFourLines) {
    // 35 characters repeated 12 times make 420, far more than four lines hold at a width of 400.
    const QString title = QStringLiteral("A very long title that keeps going ").repeated(12);
    AppModal modal(
        title, new QWidget, [] {}, AppModal::Options{});
    modal.resize(400, 400);
    modal.show();
    qn::test::drainEvents();
    EXPECT_FALSE(modal.hasActionBar());
    ClampedLabel *shown = modal.titleLabel();
    // The label's text is what it displays, so a clamped title differs from the one passed in and
    // ends in an ellipsis.
    EXPECT_NE(shown->text(), title);
    EXPECT_TRUE(shown->text().endsWith(QChar(0x2026)));
    EXPECT_LE(shown->height(), QFontMetrics(shown->font()).lineSpacing() * 4);
}

TEST(AppModal, TheActionBarWrapsWhenItsButtonsDoNotFit) {
    // Both lists hold the same pointers: one keeps the button type for label and size checks, the
    // other has the type the options take.
    std::vector<AppButton *> buttons;
    std::vector<QWidget *> actions;
    for (const char *label : {"Keep", "Download", "Delete everything now"}) {
        buttons.push_back(new AppButton(
            QString::fromLatin1(label), [] {}, AppButtonTone::secondary));
        actions.push_back(buttons.back());
    }
    QWidget area;
    auto *modal = new AppModal(
        QStringLiteral("Leave the test?"), new QWidget, [] {},
        AppModal::Options{.subtitle = std::nullopt,
                          .icon = std::nullopt,
                          .actions = actions,
                          .maxHeight = std::nullopt},
        &area);
    // Sizes the surrounding area, lets the modal compute its own place in it, then runs the loop
    // so that the action bar has its final layout before anything is measured.
    const auto placeAt = [&](int width) {
        area.resize(width, 600);
        modal->setGeometry(modal->placeIn(area.size()));
        area.show();
        qn::test::drainEvents();
    };

    placeAt(700);
    const int oneLine = modal->actionBar()->height();
    for (AppButton *button : buttons) {
        EXPECT_EQ(button->y(), buttons[0]->y()) << "wide enough: one line";
        EXPECT_EQ(button->width(), button->sizeHint().width());
    }
    // QRect::right() is the last pixel inside, one less than x + width. With 20 of padding the
    // last button therefore ends at width - 20 - 1.
    EXPECT_EQ(buttons[2]->geometry().right(), modal->actionBar()->width() - 20 - 1)
        << "packed against the right";
    EXPECT_EQ(buttons[1]->geometry().right() + 1 + 8, buttons[2]->x());

    // Room for the first two actions on a line, not for the third beside them.
    const int firstTwo = buttons[0]->sizeHint().width() + 8 + buttons[1]->sizeHint().width();
    // Guards the one-line case against fonts that make the labels too wide: 472 plus 20 of padding
    // on both sides is 512.
    ASSERT_LT(firstTwo + 8 + buttons[2]->sizeHint().width(), 472);
    // Fits the wider of the two expected rows with 4 to spare. With buttons of 60, 90 and 180, the
    // first two need 158, so the line is 184, while all three would need 346.
    const int line = std::max(firstTwo, buttons[2]->sizeHint().width()) + 4;
    // Adds the bar's padding of 20 and the margin of 16 around the card, each on both sides; a
    // line of 184 gives an area of 256.
    placeAt(line + 2 * 20 + 2 * 16);
    // The picture is for looking at only; its save result is not checked, so a failed write does
    // not fail the test.
    area.grab().save(QDir::temp().filePath(QStringLiteral("quorlan-modal-wrapped.png")));
    EXPECT_GT(modal->actionBar()->height(), oneLine);
    EXPECT_GT(buttons[2]->y(), buttons[0]->y()) << "the last action wraps below";
    for (AppButton *button : buttons) {
        EXPECT_TRUE(modal->actionBar()->rect().contains(button->geometry()))
            << button->label().toStdString();
        EXPECT_EQ(button->width(), button->sizeHint().width()) << "nothing is squeezed";
    }
    EXPECT_EQ(buttons[1]->y(), buttons[0]->y()) << "the first two still share a line";
    EXPECT_EQ(buttons[0]->geometry().right() + 1 + 8, buttons[1]->x());
    for (AppButton *lineEnd : {buttons[1], buttons[2]})
        EXPECT_EQ(lineEnd->geometry().right(), modal->actionBar()->width() - 20 - 1)
            << "every line ends at the right";
    EXPECT_GE(modal->height(), modal->actionBar()->geometry().bottom())
        << "the card grows to hold the bar";
}

// Records what a caller of showAppDialog receives.
struct Received {
    // Tells a caller that is still waiting from one whose dialog closed without a value, since the
    // value is empty in both cases.
    bool done = false;
    std::optional<QString> value;
};

// Plays the part of a screen that awaits a dialog. The coroutine writes through the reference
// after it resumes, so the struct must outlive the wait.
QCoro::Task<> ask(QWidget *context, Received &received) {
    AppDialogRoute::Builder builder = [] {
        // Has no handler on purpose: a later test clicks it and expects the dialog to stay open.
        auto *keep = new AppButton(QStringLiteral("Keep"), {}, AppButtonTone::secondary);
        keep->setObjectName(QStringLiteral("keep"));
        auto *remove = new AppButton(QStringLiteral("Delete"), {}, AppButtonTone::danger);
        remove->setObjectName(QStringLiteral("delete"));
        auto *dialog = new AppDialog(QStringLiteral("Delete data?"), QStringLiteral("It goes."),
                                     {keep, remove}, LucideIcon{LucideIcon::kCircleAlert}, true);
        // Set after construction because the handler needs the dialog, which in turn takes the
        // button as an argument.
        remove->setOnTap([dialog] { AppDialogRoute::close(dialog, QStringLiteral("delete")); });
        return dialog;
    };
    received.value = co_await showAppDialog<QString>(context, std::move(builder));
    received.done = true;
}

// A window whose root navigator shows a page holding a nested navigator.
class DialogTest : public ::testing::Test {
protected:
    DialogTest() {
        // Each route is registered before resetTo names it. The builders also fill in the inner
        // navigator and the page, which stay null until their routes are built.
        root.addRoute(QStringLiteral("shell"), [this](const QVariant &) {
            auto *shell = new QWidget;
            auto *layout = new QVBoxLayout(shell);
            layout->setContentsMargins(200, 0, 0, 0); // room for a side navigation
            inner = new qn::Navigator;
            inner->addRoute(QStringLiteral("page"), [this](const QVariant &) {
                page = new QWidget;
                return page;
            });
            inner->resetTo(QStringLiteral("page"));
            layout->addWidget(inner);
            return shell;
        });
        root.resize(900, 600);
        root.resetTo(QStringLiteral("shell"));
        root.show();
        qn::test::drainEvents();
    }

    // Routes still open settle when the navigator goes; their waiting
    // callers finish on the next turns of the loop.
    ~DialogTest() override {
        owned.reset();
        qn::test::drainEvents();
    }

    // The task runs at once up to its first suspension, and dropping the returned object does not
    // cancel it. Draining then lets the route appear. The search returns a single route, so an
    // earlier dialog must be gone before the next is opened.
    AppDialogRoute *openDialog(Received &received) {
        ask(page, received);
        qn::test::drainEvents();
        return root.findChild<AppDialogRoute *>();
    }

    // Must be declared before the reference below, which is bound by dereferencing it. Once the
    // destructor resets this pointer, that reference may no longer be used.
    std::unique_ptr<qn::Navigator> owned = std::make_unique<qn::Navigator>();
    qn::Navigator &root = *owned;
    qn::Navigator *inner = nullptr;
    QWidget *page = nullptr;
};

TEST_F(DialogTest, ADialogFromANestedPageCoversTheWholeWindowAndReturnsItsButtonsValue) {
    Received received;
    AppDialogRoute *route = openDialog(received);
    ASSERT_NE(route, nullptr);
    // The shell and the dialog make two entries on the root, while the inner navigator keeps its
    // single page.
    EXPECT_EQ(root.depth(), 2);
    EXPECT_TRUE(root.currentRouteName().isEmpty()) << "a dialog registers no route";
    EXPECT_EQ(inner->depth(), 1);
    // The nested page starts 200 pixels in, so only a route opened on the root navigator can match
    // the full window.
    EXPECT_EQ(route->geometry(), root.rect());
    EXPECT_EQ(route->accessibleName(), QStringLiteral("Close"));
    auto *dialog = route->findChild<AppDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_LE(dialog->width(), 512);
    EXPECT_EQ(dialog->geometry().center(), route->rect().center());

    QTest::mouseClick(route->findChild<AppButton *>(QStringLiteral("delete")), Qt::LeftButton);
    // The click only closes the route; the awaiting coroutine stores the value on a later turn of
    // the loop.
    ASSERT_TRUE(qn::test::drainUntil([&] { return received.done; }));
    EXPECT_EQ(received.value, QStringLiteral("delete"));
    EXPECT_EQ(root.depth(), 1);
}

TEST_F(DialogTest, CloseButtonAndATapOutsideTheCardGiveNoValue) {
    Received closed;
    AppDialogRoute *route = openDialog(closed);
    QTest::mouseClick(route->findChild<AppIconButton *>(QStringLiteral("kit.modal.close")),
                      Qt::LeftButton);
    ASSERT_TRUE(qn::test::drainUntil([&] { return closed.done; }));
    EXPECT_FALSE(closed.value.has_value());

    Received outside;
    route = openDialog(outside);
    ASSERT_NE(route, nullptr);
    // In a window 900 wide, a centred card of at most 512 starts at x = 194 or further right, so
    // (10, 10) is outside it.
    QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(qn::test::drainUntil([&] { return outside.done; }));
    EXPECT_FALSE(outside.value.has_value());
    EXPECT_EQ(root.depth(), 1);

    // A tap on the card itself closes nothing.
    Received kept;
    route = openDialog(kept);
    auto *dialog = route->findChild<AppDialog *>();
    // The click is sent to the route itself, not to the card, so the route has to judge by
    // position that the point lies on the card.
    QTest::mouseClick(route, Qt::LeftButton, {}, dialog->geometry().center());
    qn::test::drainEvents();
    EXPECT_FALSE(kept.done);
    root.grab().save(qn::test::testOutputPath(QStringLiteral("dialog.png")));
    QTest::mouseClick(route->findChild<AppButton *>(QStringLiteral("keep")), Qt::LeftButton);
    EXPECT_FALSE(kept.done) << "a button without a handler does nothing";
    // Ends the wait while the local struct still exists, as the resumed coroutine writes to it.
    AppDialogRoute::close(dialog);
    ASSERT_TRUE(qn::test::drainUntil([&] { return kept.done; }));
}

} // namespace
} // namespace quorlan
