/*
 * Drives the settings screen inside a navigator and shell, with a fake update bridge, fake time,
 * and lambdas in place of the clipboard, the diagnostics and the removal of local data. Tests set
 * plain fixture fields to choose what those answer, press real buttons and then read the widgets,
 * the log, the toasts and the counters. open() has to run before `screen` is used, because the
 * route builder creates it. Tests that need stored settings call openStore() first, since without
 * it there is no student's store to write to.
 */
#include "app_look.h"
#include "core/api/fixtures/fixture_v1_api.h"
#include "core/clock/server_clock.h"
#include "core/diagnostics/event_log.h"
#include "core/http/api_config.h"
#include "core/native_bridge/native_bridge_exception.h"
#include "core/store/store_test_support.h"
#include "core/unsent/unsent_work.h"
#include "event_loop.h"
#include "fake_time.h"
#include "features/home/home_controller.h"
#include "features/services/app_services.h"
#include "features/settings/settings_screen.h"
#include "features/settings/settings_texts.h"
#include "features/shell/app_shell.h"
#include "features/shell/shell_controller.h"
#include "features/shell/unsent_work_dialog.h"
#include "features/update/fake_update_bridge.h"
#include "features/update/update_channel.h"
#include "features/update/update_controller.h"
#include "test_output.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/app_dialog.h"
#include "uikit/controls/app_dialog_route.h"
#include "uikit/controls/filter_segment.h"
#include "uikit/controls/segmented_filter.h"
#include "uikit/controls/toast_controller.h"
#include "uikit/theme/styled_label.h"

#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <qn/toolkit/navigator.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorlan {
namespace {

using namespace std::chrono_literals;
using test::FakeUpdateBridge;

constexpr std::int64_t kStudent = 4411;

// A session that is permanently signed in as one student and discards profile updates, which is
// enough for the home controller to work with a store.
class SignedIn final : public HomeSession {
public:
    bool isSignedIn() const override { return true; }
    std::optional<std::int64_t> sessionUserId() const override { return kStudent; }
    QCoro::Task<> updateStudent(Student) override { co_return; }
};

// Joins kind and message into one string for each event, so a test can compare the whole log at
// once and notice an extra entry.
std::vector<std::string> messages(const EventLog &log) {
    std::vector<std::string> out;
    for (const LogEvent &event : log.recent())
        out.push_back(event.kind + " " + event.message);
    return out;
}

TEST(SettingsTexts, TheUnsentLineCountsItemsInTheirOwnForm) {
    EXPECT_EQ(unsentLineText(UnsentSummary()),
              QStringLiteral("Everything you did has reached Quorlan."));
    EXPECT_EQ(
        unsentLineText(UnsentSummary({{"answers", 1}})),
        QStringLiteral("1 item is waiting to be sent. Keep the app open while you are online."));
    // The counters are added up, 2 + 1 = 3, and the kinds of work are not named in the line.
    EXPECT_EQ(
        unsentLineText(UnsentSummary({{"answers", 2}, {"events", 1}})),
        QStringLiteral("3 items are waiting to be sent. Keep the app open while you are online."));
}

class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() {
        test::useAppLook();
        // The counter reads `waiting` when it is asked, so a test makes unsent work appear or
        // vanish by assigning the number, even while the screen is open.
        unregister = unsent.registerCounter(
            "answers", [this]() -> QCoro::Task<std::int64_t> { co_return waiting; });
        services.config = &config;
        services.update = &update;
        services.home = &home;
        services.unsent = &unsent;
        services.log = &log;
        services.toasts = &toasts;
        services.shell = &shell;
        services.scheduler = &time;
        // The flag is read at the time of the call. An exception thrown in a coroutine is stored
        // in its task and reaches the screen where it awaits the copy.
        services.copyText = [this](QString text) -> QCoro::Task<> {
            if (clipboardFails)
                throw std::runtime_error("no clipboard");
            clipboard = text.toStdString();
            co_return;
        };
        services.collectDiagnostics = []() -> QCoro::Task<std::string> {
            co_return std::string("{\n  \"schema\": 1\n}");
        };
        // Three outcomes are possible: an exception means the removal failed, a summary means
        // unsent work stopped it, and nullopt means the data is gone. The call is counted before
        // the throw, so a failed attempt counts too.
        services.clearLocalData = [this]() -> QCoro::Task<std::optional<UnsentSummary>> {
            ++clears;
            if (clearFails)
                throw std::runtime_error("store-4411.db: permission denied");
            co_return clearAnswer;
        };
        // Builds a new screen whenever the route is opened and notes it in `screen`. That pointer
        // does not own anything and refers to the latest screen, so one copied before another
        // open() must not be used afterwards.
        root->addRoute(QStringLiteral("settings"), [this](const QVariant &) {
            screen = new SettingsScreen(services);
            return new AppShell(services, ShellSection::settings, std::nullopt, screen);
        });
        services.navigator = root.get();
        root->resize(1180, 900);
    }

    // The order matters: the widgets go first, while the services they point to still exist, and
    // the drain then carries out their deferred deletions. A fake minute lets waiting timers run
    // out, and the home controller is cleared last, before the members are destroyed.
    ~SettingsTest() override {
        root.reset();
        qn::test::drainEvents();
        time.advance(1min);
        test::await(home.clear());
    }

    // The unsent work is counted asynchronously, so the screen is ready only when its summary has
    // a value. A failed ASSERT here leaves this helper but not the test that called it.
    void open() {
        root->resetTo(QStringLiteral("settings"));
        root->show();
        ASSERT_TRUE(qn::test::drainUntil([&] { return screen->summary().has_value(); }));
    }
    // Makes the home controller open the student's store inside the temporary folder, where the
    // update channel is kept.
    void openStore() { test::await(home.switchUser(kStudent)); }
    void save(const QString &name) {
        qn::test::drainEvents();
        root->grab().save(qn::test::testOutputPath(name));
    }
    // A null button is reported as a failure and not clicked; the calling test then carries on.
    // Events are drained afterwards, so the direct effects of the click are visible to the caller.
    void press(AppButton *button) {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        qn::test::drainEvents();
    }
    // Closed routes linger until their deferred deletion: only shown ones count.
    template <class W> W *shown(const QString &key = {}) {
        for (W *widget : root->findChildren<W *>(key)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }
    AppButton *dialogButton(const char *key) { return shown<AppButton>(QString::fromLatin1(key)); }
    // Dialogs are routes pushed above the settings route, so a depth above 1 means that one is
    // open.
    bool dialogOpen() { return root->depth() > 1; }

    // The time and the folder come first because members below refer to them; being destroyed in
    // reverse order, those members are gone before the time and the folder are.
    test::FakeTime time;
    test::TempFolder folder;
    FakeUpdateBridge bridge{time};
    EventLog log{time};
    ApiConfig config = ApiConfig::fromSetting("fixtures");
    FixtureV1Api api{time, time};
    SignedIn session;
    ServerClock serverClock{time};
    HomeController home{
        {api, session,
         [this](std::int64_t id) { return openUserStore(AppPaths(folder.path()), id); }, time,
         serverClock, time, [](const std::string &, const std::string &) {}}};
    // The channel is passed as a function and not as a value, so a check can use the channel
    // stored at that moment.
    UpdateController update{
        {[this] { return storedUpdateChannel(home); }, config, log, bridge, time}};
    UnsentWork unsent;
    UnsentWork::Unregister unregister;
    std::int64_t waiting = 0;
    ToastController toasts{time};
    ShellController shell;
    std::string clipboard;
    bool clipboardFails = false;
    int clears = 0;
    bool clearFails = false;
    std::optional<UnsentSummary> clearAnswer;
    AppServices services;
    std::unique_ptr<qn::Navigator> root = std::make_unique<qn::Navigator>();
    SettingsScreen *screen = nullptr;
};

TEST_F(SettingsTest, TheUpdateRowFollowsEveryPhase) {
    open();
    struct Row {
        const char *name;
        std::function<void()> reach;
        QString status;
        QString button;
        bool busy;
        AppButtonTone tone;
    };
    // The rows are successive steps of one run and not independent cases: each one starts from the
    // phase the row before it left, so they cannot be reordered or run alone.
    const Row rows[] = {
        {"idle", [] {}, "Not checked yet", "Check for updates", false, AppButtonTone::secondary},
        {"checking",
         [&] {
             // With false as its first field the bridge's answer ends in "up to date"; with true,
             // as in the "downloading" row, it leads to a download.
             bridge.info = {false, std::nullopt, false, 0};
             press(screen->updateButton());
         },
         "Checking for updates\u2026", "Checking\u2026", true, AppButtonTone::secondary},
        {"upToDate", [&] { time.advance(10s); }, "You're up to date", "Check for updates", false,
         AppButtonTone::secondary},
        {"downloading",
         [&] {
             bridge.info = {true, std::nullopt, false, 0};
             bridge.progress = {42};
             press(screen->updateButton());
             // Time stops one progress step after the check, so the single reported value, 42, is
             // on display and the download has not finished.
             time.advance(FakeUpdateBridge::kCheckTime + FakeUpdateBridge::kProgressStep);
         },
         "Downloading the update\u2026 42%", "Downloading\u2026", true, AppButtonTone::secondary},
        {"ready", [&] { time.advance(10s); }, "A new version is ready to install",
         "Restart to update", false, AppButtonTone::primary},
        {"failed",
         [&] {
             // In the "ready" phase the same button installs the update. The exception's message
             // appears as the status, without its number or function name, and the button offers a
             // check again.
             bridge.applyFailure = std::make_exception_ptr(
                 NativeBridgeException(-10, "qn_update_apply", "Finish the midterm first."));
             press(screen->updateButton());
         },
         "Finish the midterm first.", "Check for updates", false, AppButtonTone::secondary},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.reach();
        EXPECT_EQ(screen->updateStatus()->text(), row.status);
        EXPECT_EQ(screen->updateButton()->shownLabel(), row.button);
        EXPECT_EQ(screen->updateButton()->isBusy(), row.busy);
        EXPECT_EQ(screen->updateButton()->tone(), row.tone);
        save(QStringLiteral("settings-update-%1.png").arg(QString::fromLatin1(row.name)));
    }
    // The button was pressed three times, but just the press in the "ready" phase asked the bridge
    // to install.
    EXPECT_EQ(bridge.applies, 1);
}

TEST_F(SettingsTest, ADownloadWithAKnownVersionNamesIt) {
    // The version is the one difference from the table above, and it changes the wording both
    // during the download and after it.
    bridge.info = {true, "0.4.0", false, 0};
    bridge.progress = {7};
    open();
    press(screen->updateButton());
    time.advance(FakeUpdateBridge::kCheckTime + FakeUpdateBridge::kProgressStep);
    EXPECT_EQ(screen->updateStatus()->text(), QStringLiteral("Downloading 0.4.0\u2026 7%"));
    time.advance(10s);
    EXPECT_EQ(screen->updateStatus()->text(), QStringLiteral("Version 0.4.0 is ready to install"));
}

TEST_F(SettingsTest, ChoosingTheChannelStoresItLogsItAndChecksOnIt) {
    // The store is opened before the screen, so the choice made below has somewhere to be written.
    openStore();
    bridge.info = {false, std::nullopt, false, 0};
    open();
    SegmentedFilter *channel = screen->channelChoice();
    ASSERT_EQ(channel->segments().size(), 2u);
    // Nothing has been stored yet, so stable is what a missing setting means.
    EXPECT_EQ(channel->current().toInt(), int(UpdateChannel::stable));

    // The stored channel again: nothing is written, logged or checked.
    QTest::mouseClick(channel->segments()[0], Qt::LeftButton);
    ASSERT_TRUE(qn::test::drainUntil([] { return true; }));
    // The setting is still absent: not even the default is written when the current channel is
    // chosen again.
    EXPECT_FALSE(home.userStore()->settings().value("update.channel").has_value());
    EXPECT_TRUE(log.recent().empty());
    EXPECT_EQ(bridge.checks, 0);

    QTest::mouseClick(channel->segments()[1], Qt::LeftButton);
    // Waiting for the check is enough, because the setting and the log are read right after it
    // without another drain. Both must therefore be in place by then.
    ASSERT_TRUE(qn::test::drainUntil([&] { return bridge.checks == 1; }));
    EXPECT_EQ(home.userStore()->settings().value("update.channel"), Json("beta"));
    EXPECT_EQ(messages(log), std::vector<std::string>{"update channel beta"});
    EXPECT_EQ(bridge.lastChannel, "beta");
    EXPECT_EQ(channel->current().toInt(), int(UpdateChannel::beta));
    time.advance(10s);
    save(QStringLiteral("settings-beta.png"));
}

TEST_F(SettingsTest, WithoutAStudentsStoreChoosingAChannelDoesNothing) {
    open();
    QTest::mouseClick(screen->channelChoice()->segments()[1], Qt::LeftButton);
    qn::test::drainEvents();
    // The control keeps showing stable, so it does not display a choice that could not be stored.
    EXPECT_EQ(screen->channelChoice()->current().toInt(), int(UpdateChannel::stable));
    EXPECT_TRUE(log.recent().empty());
    EXPECT_EQ(bridge.checks, 0);
}

TEST_F(SettingsTest, CopyingDiagnosticsSaysHowItWent) {
    open();
    press(screen->copyButton());
    // Collecting and copying are both asynchronous, so the end of copying is awaited before the
    // clipboard is read.
    ASSERT_TRUE(qn::test::drainUntil([&] { return !screen->isCopying(); }));
    EXPECT_EQ(clipboard, "{\n  \"schema\": 1\n}");
    ASSERT_TRUE(toasts.current().has_value());
    EXPECT_EQ(toasts.current()->message,
              QStringLiteral("Diagnostics copied \u2014 paste them into your message to support."));
    EXPECT_EQ(toasts.current()->tone, ToastTone::success);

    // The success toast has not been dismissed, so the checks below also show that the error takes
    // its place.
    clipboardFails = true;
    press(screen->copyButton());
    ASSERT_TRUE(qn::test::drainUntil([&] { return !screen->isCopying(); }));
    EXPECT_EQ(toasts.current()->message,
              QStringLiteral("Couldn't copy the diagnostics. Try again."));
    EXPECT_EQ(toasts.current()->tone, ToastTone::error);
    // The busy state has to end after a failure too, or the student could not try again.
    EXPECT_FALSE(screen->copyButton()->isBusy());
}

TEST_F(SettingsTest, UnsentWorkBlocksTheDeletionWithItsOwnDialog) {
    open();
    EXPECT_EQ(screen->unsentLine()->text(),
              QStringLiteral("Everything you did has reached Quorlan."));
    save(QStringLiteral("settings-everything-sent.png"));
    // Changed after the screen made its first count of 0. The press must count again, which is why
    // the line moves to 1 item along with the dialog.
    waiting = 1;
    press(screen->deleteButton());
    ASSERT_TRUE(qn::test::drainUntil([&] { return dialogOpen(); }));
    auto *dialog = shown<UnsentWorkDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(
        screen->unsentLine()->text(),
        QStringLiteral("1 item is waiting to be sent. Keep the app open while you are online."));
    // The dialog opened from here has no button that would delete despite the unsent work; keeping
    // it is the choice offered, and it has the focus.
    EXPECT_EQ(dialogButton("shell.unsentDialog.danger"), nullptr);
    EXPECT_TRUE(dialogButton("shell.unsentDialog.keep")->autofocus());
    save(QStringLiteral("settings-unsent-dialog.png"));
    press(dialogButton("shell.unsentDialog.keep"));
    ASSERT_TRUE(qn::test::drainUntil([&] { return !dialogOpen(); }));
    // The removal was not even asked for: the count in the app stopped it beforehand.
    EXPECT_EQ(clears, 0);
    save(QStringLiteral("settings-unsent-waiting.png"));
}

TEST_F(SettingsTest, CancelInTheConfirmationRemovesNothing) {
    open();
    press(screen->deleteButton());
    ASSERT_TRUE(qn::test::drainUntil([&] { return dialogOpen(); }));
    AppButton *cancel = dialogButton("settings.confirmDelete.cancel");
    ASSERT_NE(cancel, nullptr);
    // The focus starts on the button that removes nothing, so a key press at once does no harm.
    EXPECT_TRUE(cancel->autofocus());
    save(QStringLiteral("settings-confirm-delete.png"));
    press(cancel);
    ASSERT_TRUE(qn::test::drainUntil([&] { return !dialogOpen(); }));
    EXPECT_EQ(clears, 0);
    EXPECT_FALSE(screen->isDeleting());
    EXPECT_FALSE(screen->deleteButton()->isBusy());
}

TEST_F(SettingsTest, ConfirmingRemovesTheDataOrSaysWhatStoppedIt) {
    struct Row {
        const char *name;
        bool fails;
        std::optional<UnsentSummary> answer;
        bool deleting;
        bool errorShown;
        bool unsentDialog;
    };
    // `waiting` stays 0 in all rows, so the confirmation appears each time. In the second row the
    // removal itself then reports 2 items, as if work had arrived while the dialog was open. After
    // a successful removal the screen stays in its deleting state; in the other two rows it
    // becomes usable again.
    const Row rows[] = {
        {"removed", false, std::nullopt, true, false, false},
        {"work appeared meanwhile", false, UnsentSummary({{"answers", 2}}), false, false, true},
        {"removal failed", true, std::nullopt, false, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The outcome is set before the screen opens, and the counter starts at 0 again so that
        // `clears == 1` refers to this row.
        clearFails = row.fails;
        clearAnswer = row.answer;
        clears = 0;
        open();
        press(screen->deleteButton());
        ASSERT_TRUE(qn::test::drainUntil([&] { return dialogOpen(); }));
        press(dialogButton("settings.confirmDelete.delete"));
        ASSERT_TRUE(qn::test::drainUntil([&] { return clears == 1; }));
        qn::test::drainEvents();
        EXPECT_EQ(screen->isDeleting(), row.deleting);
        EXPECT_EQ(screen->deleteButton()->isBusy(), row.deleting);
        EXPECT_EQ(screen->deleteError()->isVisibleTo(screen), row.errorShown);
        EXPECT_EQ(shown<UnsentWorkDialog>() != nullptr, row.unsentDialog);
        save(QStringLiteral("settings-delete-%1.png")
                 .arg(QString::fromLatin1(row.name).replace(QLatin1Char(' '), QLatin1Char('-'))));
        if (row.fails) {
            // The exception's text goes to the log behind a fixed prefix, and the student gets an
            // error toast beside the error on the screen.
            EXPECT_EQ(messages(log).back(), "data delete failed: store-4411.db: permission denied");
            EXPECT_EQ(toasts.current()->tone, ToastTone::error);
        }
        // Closes the dialog this row left open before the next row resets the navigator.
        if (row.unsentDialog)
            press(dialogButton("shell.unsentDialog.keep"));
        qn::test::drainEvents();
    }
}

} // namespace
} // namespace quorlan
