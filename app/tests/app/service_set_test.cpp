/*
 * Runs the application's whole service set on the built-in backend and checks how the services act
 * on each other. Signing in opens the student's store, which feeds the library and the exam
 * runtime, and signing out or clearing local data must undo that in order. Failures are queued on
 * the backend and met by the next home refresh, from which they travel to the update controller or
 * the resend of unsent work. Tests restore the session before signing in, and wait for the store
 * to close before the set goes.
 */
#include "app_harness.h"
#include "core/async/detached.h"
#include "core/store/user_store.h"
#include "core/unsent/unsent_work.h"
#include "exam/launch/exam_runtime_host.h"
#include "fake_hosted_runtime.h"
#include "features/library/library_controller.h"
#include "features/shell/shell_controller.h"
#include "features/update/update_controller.h"
#include "uikit/controls/toast_controller.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <qn/toolkit/navigator.h>

using namespace quorlan;
using namespace quorlan::test;
namespace fs = std::filesystem;

namespace {

// Writes one byte, replacing a file that is there. The stream does not create folders, so the
// parent must exist.
void touch(const fs::path &file) {
    std::ofstream(file) << "x";
}

class ServiceSetTest : public ::testing::Test, public AppHarness {
protected:
    // The home says it changed once the store has closed on its worker; the
    // wait is for that, so no close is in flight when the set goes.
    void signOutUntilTheStoreClosed() {
        bool closed = false;
        // Connected before the sign-out starts, so that a change announced during it is not
        // missed. The signal may come several times, and only the one with both the store and the
        // reply gone sets the flag.
        const auto connection = QObject::connect(&home(), &HomeController::changed, [&] {
            closed = home().userStore() == nullptr && !home().home();
        });
        run(auth().signOut(true));
        EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, 10000));
        // The handler writes to a local variable, so it must be cut off before this function
        // returns.
        QObject::disconnect(connection);
    }
};

TEST_F(ServiceSetTest, SigningInStartsTheHomeAndSigningOutResetsEveryPerUserService) {
    int resets = 0;
    services->addSignOutReset([&] { ++resets; });
    std::vector<std::int64_t> opened;
    // The hook receives each store as it opens; its user id, 77, is that of the built-in backend's
    // student.
    services->addUserStoreHook([&](UserStore &store) { opened.push_back(store.userId()); });
    qn::Navigator navigator;
    navigator.addRoute("/", [](const QVariant &) { return new QWidget; });
    navigator.addRoute("/page", [](const QVariant &) { return new QWidget; });
    navigator.resetTo("/");
    // view() gives the shared set, so sign-out now acts on this navigator. It is a local object,
    // and the pointer is cleared at the end of the test before it goes.
    view().navigator = &navigator;

    run(auth().restore());
    signIn();
    ASSERT_EQ(auth().status(), AuthStatus::signedIn);
    ASSERT_TRUE(home().home());
    EXPECT_EQ(opened, std::vector<std::int64_t>{77});

    // The push is started without waiting for it, because the page has to stay open while the
    // student signs out.
    startDetached(navigator.push("/page"), {});
    ASSERT_EQ(navigator.depth(), 2);
    signOutUntilTheStoreClosed();
    // Sign-out takes the pushed page away, from depth 2 back to 1, so the next student cannot land
    // on it.
    EXPECT_EQ(navigator.depth(), 1);
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(home().home());
    EXPECT_EQ(logged("auth"), (std::vector<std::string>{"signed in", "signed out"}));
    view().navigator = nullptr;
}

TEST_F(ServiceSetTest, TheScreensControllersFollowTheStudentsStoreAndSignOut) {
    ASSERT_NE(view().shell, nullptr);
    ASSERT_NE(view().documents, nullptr);
    // The view must point at the set's own controllers; a second instance would miss the store and
    // the sign-out.
    ASSERT_EQ(view().library, &services->library());
    ASSERT_EQ(view().update, &services->update());
    run(auth().restore());
    signIn();
    EXPECT_TRUE(services->library().hasSettings());
    // A value other than the default, so that both the reset at sign-out and the return at the
    // next sign-in can be seen.
    services->library().setStatus(StatusFilter::completed);
    view().shell->land(home().home());
    ASSERT_TRUE(view().shell->landed());

    signOutUntilTheStoreClosed();
    // The library let go of the store before it closed, back on the defaults.
    EXPECT_FALSE(services->library().hasSettings());
    EXPECT_EQ(services->library().filters().status, StatusFilter::all);
    EXPECT_FALSE(view().shell->landed());

    // The stored filter comes back with the student.
    signIn();
    EXPECT_EQ(services->library().filters().status, StatusFilter::completed);
}

TEST_F(ServiceSetTest, AnUpdateRequiredAnswerReachesTheUpdateController) {
    run(auth().restore());
    signIn();
    auto *api = dynamic_cast<FixtureV1Api *>(view().api);
    // The queued failure is used up by the next call, which is the refresh below.
    api->queueFailure(UpdateRequired("0.4.0", "0.4.1", "", std::nullopt));
    run(home().refresh());
    ASSERT_TRUE(services->update().required());
    EXPECT_EQ(services->update().required()->minimumVersion(), "0.4.0");
}

TEST_F(ServiceSetTest, AWrongPasswordLeavesTheStudentSignedOutAndLogsNothing) {
    run(auth().restore());
    signIn(kFixtureRefusedPassword);
    EXPECT_EQ(auth().status(), AuthStatus::signedOut);
    ASSERT_TRUE(auth().problem());
    EXPECT_EQ(auth().problem()->message, AuthController::kInvalidCredentialsText);
    // A refused password is shown as a problem on the form and is not an event for the log.
    EXPECT_TRUE(logged("auth").empty());
}

TEST_F(ServiceSetTest, TheHomeComingBackOnlineSendsUnsentWorkOnce) {
    int resends = 0;
    services->setBackOnlineHandler([&] { ++resends; });
    run(auth().restore());
    signIn();
    auto *api = dynamic_cast<FixtureV1Api *>(view().api);
    ASSERT_NE(api, nullptr);
    // One failure is queued for three refreshes: the first goes offline, the second comes back and
    // resends, and the third was online already and leaves the count at 1.
    api->queueFailure(NetworkError(NetworkError::kNoConnection));
    run(home().refresh());
    ASSERT_EQ(home().problem(), HomeProblem::offline);
    EXPECT_EQ(resends, 0);
    run(home().refresh());
    EXPECT_EQ(resends, 1);
    run(home().refresh());
    EXPECT_EQ(resends, 1);
}

// The shell's services on exam runtimes of the test's own.
class ServiceSetExamTest : public ServiceSetTest {
protected:
    // Replaces the real runtimes with fakes that note their life in the journal, so tests can
    // compare the exact order of events.
    void SetUp() override {
        runtimeFactory = [this](std::int64_t userId) -> std::unique_ptr<sitting::HostedRuntime> {
            journal.push_back("build " + std::to_string(userId));
            auto runtime = std::make_unique<FakeHostedRuntime>(userId, journal);
            // One unsent attempt with id 5, which shows up as "retry 5" when a resend reaches the
            // runtime.
            runtime->attempts = {{5, AttemptKind::pastpaper}};
            return runtime;
        };
        build();
    }
    // The runtimes write to the journal until the set is gone.
    void TearDown() override { tearDown(); }
    sitting::ExamRuntimeHost &host() { return *view().runtimeHost; }

    // A derived class's members are destroyed before its base, so the set has to be torn down in
    // TearDown() and not left to the harness, or the last entries would go to a dead journal.
    Journal journal;
};

TEST_F(ServiceSetExamTest, TheUsersStoreOpensTheRuntimeAndSignOutClosesIt) {
    ASSERT_EQ(&host(), &services->runtimeHost());
    ASSERT_TRUE(view().fetchMedia);
    run(auth().restore());
    signIn();
    // Sign-in does not wait for the runtime, which opens on later turns of the event loop.
    settle([&] { return host().current() != nullptr; });
    ASSERT_NE(host().current(), nullptr);
    EXPECT_EQ(host().current()->userId(), 77);

    signOutUntilTheStoreClosed();
    settle([&] { return host().current() == nullptr; });
    EXPECT_EQ(host().current(), nullptr);
    // The runtime is closed before it is destroyed, and each happens once.
    EXPECT_EQ(journal, (Journal{"build 77", "close 77", "gone 77"}));
}

TEST_F(ServiceSetExamTest, TheHomeComingBackOnlineResendsTheUnsentSittings) {
    run(auth().restore());
    signIn();
    settle([&] { return host().current() != nullptr; });
    auto *api = dynamic_cast<FixtureV1Api *>(view().api);
    ASSERT_NE(api, nullptr);
    api->queueFailure(NetworkError(NetworkError::kNoConnection));
    run(home().refresh());
    ASSERT_EQ(home().problem(), HomeProblem::offline);
    EXPECT_EQ(journal, (Journal{"build 77"}));
    run(home().refresh());
    // The resend runs on after the refresh has finished, so the test waits for the second entry.
    settle([&] { return journal.size() == 2; });
    EXPECT_EQ(journal, (Journal{"build 77", "retry 5"}));
}

TEST_F(ServiceSetExamTest, ClearingLocalDataClosesTheRuntimeBeforeTheFilesGo) {
    run(auth().restore());
    signIn();
    settle([&] { return host().current() != nullptr; });
    // An empty answer means nothing was unsent and the data was cleared; a summary would mean the
    // request was turned down.
    const auto unsent = run(view().clearLocalData());
    EXPECT_FALSE(unsent);
    // There is no wait here, because the runtime must already be gone when the clearing returns.
    EXPECT_EQ(host().current(), nullptr);
    EXPECT_EQ(journal, (Journal{"build 77", "close 77", "gone 77"}));
}

TEST_F(ServiceSetExamTest, WithoutTheProgramsPowerChannelTheOpenFailureIsLogged) {
    // Building again replaces the set from SetUp() with one that has no factory and must make its
    // runtime itself.
    runtimeFactory = {};
    build();
    run(auth().restore());
    signIn();
    settle([&] { return !logged("exam").empty(); });
    EXPECT_EQ(host().current(), nullptr);
    EXPECT_EQ(logged("exam"), (std::vector<std::string>{
                                  "runtime open failed: exam sittings need the program's power "
                                  "channel"}));
}

TEST_F(ServiceSetTest, AnUpdateRequiredAnswerIsHandedOnAndTheHomeSettles) {
    std::vector<std::optional<std::string>> handedOn;
    // The handler takes over the answer, and the version it notes is the first argument of the
    // queued failure.
    services->setUpdateRequiredHandOff(
        [&](const UpdateRequired &required) { handedOn.push_back(required.minimumVersion()); });
    run(auth().restore());
    signIn();
    auto *api = dynamic_cast<FixtureV1Api *>(view().api);
    api->queueFailure(UpdateRequired("0.4.0", "0.4.1", "", std::nullopt));
    run(home().refresh());
    EXPECT_EQ(handedOn, std::vector<std::optional<std::string>>{"0.4.0"});
    EXPECT_FALSE(home().refreshing());
    // The next refresh is a new one, not one stuck behind the refused answer.
    run(home().refresh());
    // The one queued answer was spent on the first refresh, so this one succeeds and hands nothing
    // on.
    EXPECT_EQ(handedOn.size(), 1u);
    EXPECT_FALSE(home().refreshing());
}

TEST_F(ServiceSetTest, ClearingLocalDataWithUnsentWorkRemovesNothing) {
    run(auth().restore());
    signIn();
    // Stands for one piece of unsent work. Its count of 1 becomes the summary's total, and that is
    // enough to stop the clearing before the session or any file is touched.
    auto unregister = view().unsent->registerCounter(
        "answers", []() -> QCoro::Task<std::int64_t> { co_return 1; });
    const auto summary = run(view().clearLocalData());
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->total(), 1);
    EXPECT_EQ(auth().status(), AuthStatus::signedIn);
    EXPECT_TRUE(fs::exists(root() / "store-77.db"));
    unregister();
}

TEST_F(ServiceSetTest, ClearingLocalDataRemovesTheUsersFilesAndTheSharedFoldersThenSignsOut) {
    run(auth().restore());
    signIn();
    for (const char *folder : {"media", "webview2", "logs"}) {
        fs::create_directories(root() / folder);
        touch(root() / folder / "file");
    }
    // Files named after the signed-in student's id, 77, must go along with their write-ahead
    // companion, while a name with another id is kept.
    touch(root() / "exam-77.db");
    touch(root() / "exam-77.db-wal");
    touch(root() / "store-12.db"); // another student's store stays

    const auto summary = run(view().clearLocalData());
    EXPECT_FALSE(summary);
    EXPECT_EQ(auth().status(), AuthStatus::signedOut);
    // The session file is on the list too, so the next start cannot restore the student who was
    // just cleared.
    for (const char *gone :
         {"media", "webview2", "logs", "exam-77.db", "exam-77.db-wal", "store-77.db", "auth.bin"})
        EXPECT_FALSE(fs::exists(root() / gone)) << gone;
    EXPECT_TRUE(fs::exists(root() / "store-12.db"));
    EXPECT_EQ(logged("data"), std::vector<std::string>{"local data removed"});
}

TEST_F(ServiceSetTest, ClearingLocalDataThatFailsSaysSoAndPassesTheFailureOn) {
    run(auth().restore());
    signIn();
    // A companion file that cannot be deleted: a folder with something in it.
    fs::create_directories(root() / "store-77.db-journal" / "inside");
    std::optional<QString> toast;
    // The toast is noted when it appears, since it may have left the screen by the time the
    // clearing settles. A change to no toast is skipped and keeps the last message.
    QObject::connect(view().toasts, &ToastController::changed, [&] {
        if (view().toasts->current())
            toast = view().toasts->current()->message;
    });

    // Observed and not simply run, so the exception stays in the outcome until take() throws it
    // below.
    auto clearing = observe(view().clearLocalData());
    settle([&] { return clearing->isSettled(); });
    ASSERT_TRUE(clearing->isSettled());
    EXPECT_THROW(clearing->outcome().take(), std::exception);
    // The failure comes before the sign-out, so the student is still signed in and can try again.
    EXPECT_EQ(auth().status(), AuthStatus::signedIn);
    ASSERT_TRUE(toast);
    EXPECT_TRUE(toast->contains(QStringLiteral("could not be deleted")));
    ASSERT_EQ(logged("data").size(), 1u);
    EXPECT_TRUE(logged("data")[0].starts_with("local data not removed: "));
}

TEST_F(ServiceSetTest, DiagnosticsDescribeThisRun) {
    run(auth().restore());
    signIn();
    const std::string text = run(view().collectDiagnostics());
    const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
    const QJsonObject app = report.value("app").toObject();
    EXPECT_EQ(app.value("api_origin").toString(), QStringLiteral("fixtures (in-process)"));
    EXPECT_EQ(app.value("native_library").toString(), QStringLiteral("0.2.0"));
    // This program's platform, whatever the backend calls its field.
    EXPECT_EQ(app.value("client_header").toString(), QStringLiteral("linux/0.3.2"));
    EXPECT_EQ(report.value("update").toObject().value("state").toString().toStdString(),
              services->update().statusText());
    EXPECT_TRUE(report.value("session").toObject().value("signed_in").toBool());
    EXPECT_EQ(report.value("update").toObject().value("channel").toString(),
              QStringLiteral("stable"));
    // Indentation is lost in parsing, so it is looked for in the raw text.
    EXPECT_TRUE(text.find("\n  \"app\"") != std::string::npos) << "two-space indent";
    const QJsonObject islands = report.value("islands").toObject();
    // Only the presence of the keys is checked, as some have no value until an island has had a
    // problem.
    for (const char *key :
         {"webview2_runtime", "last_problem", "last_problem_at", "crashes", "unavailable"})
        EXPECT_TRUE(islands.contains(QLatin1String(key))) << key;
    // The default of -1 tells a missing or non-numeric field from a real count of 0.
    EXPECT_EQ(islands.value("crashes").toInt(-1), 0);

    // A version that cannot be read must not cost the student the report: it is still made, with
    // "unavailable" in that field.
    native.versionFails = true;
    const std::string without = run(view().collectDiagnostics());
    EXPECT_NE(without.find("\"native_library\": \"unavailable\""), std::string::npos);
}

} // namespace
