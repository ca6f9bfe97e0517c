#pragma once

#include "app/service_set.h"
#include "core/api/fixtures/fixture_v1_api.h"
#include "core/auth/auth_controller.h"
#include "core/diagnostics/event_log.h"
#include "core/native_bridge/native_bridge_exception.h"
#include "event_loop.h"
#include "fake_time.h"
#include "features/home/home_controller.h"
#include "observe.h"
#include "unused_native_bridge.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace quorlan::test {

inline constexpr const char *kFixtureLogin = "kamila.testova@example.org";
inline constexpr const char *kFixturePassword = "violet-harbor-27";
// The one password the built-in backend refuses.
inline constexpr const char *kFixtureRefusedPassword = "mauve";

// The native side of the application tests: protection that only wraps the
// bytes, and install steps whose answers a test chooses.
class AppNativeBridge final : public UnusedNativeBridge {
public:
    std::optional<LegacyUninstall> legacy = LegacyUninstall{};
    std::optional<std::int32_t> legacyFailure;
    std::optional<std::int32_t> registrationFailure;
    std::vector<std::string> registered;
    bool versionFails = false;

    std::string version() override {
        if (versionFails)
            throw NativeBridgeException(-6, "qn_version", std::nullopt);
        return "0.2.0";
    }
    QByteArray protect(const QByteArray &plain) override { return "P:" + plain; }
    QByteArray unprotect(const QByteArray &blob) override {
        if (!blob.startsWith("P:"))
            throw NativeBridgeException(-5, "qn_unprotect", "damaged");
        return blob.mid(2);
    }
    QCoro::Task<LegacyUninstall> uninstallLegacy() override {
        if (legacyFailure)
            throw NativeBridgeException(*legacyFailure, "qn_uninstall_legacy", std::nullopt);
        co_return *legacy;
    }
    void registerProtocol(const std::string &path) override {
        registered.push_back(path);
        if (registrationFailure)
            throw NativeBridgeException(*registrationFailure, "qn_register_protocol", std::nullopt);
    }
};

// One service set on the built-in backend, fake time and a data root of its
// own.
struct AppHarness {
    AppHarness() { build(); }
    // Lets the work in flight end and the student's store close, so no task
    // is left waiting on a timer that will never fire.
    ~AppHarness() { tearDown(); }

    void tearDown() {
        if (!services)
            return;
        settle([&] { return !home().refreshing(); });
        run(home().clear());
        services.reset();
        qn::test::drainEvents();
    }

    // Builds the users' exam runtimes; none: the application's, which needs
    // the program's power channel and so fails to open here.
    sitting::ExamRuntimeHost::RuntimeFactory runtimeFactory;
    // Makes the sittings' islands; none: the run's choice.
    island::IslandHostMaker islandHosts;

    void build() {
        tearDown();
        services = std::make_unique<ServiceSet>(ServiceSetParts{
            .config = ApiConfig::fromSetting("fixture:"),
            .paths = AppPaths(std::filesystem::path(dir.path().toStdString())),
            .native = native,
            .clock = time,
            .scheduler = time,
            .links = nullptr,
            .backgroundProxyLookup = {},
            .examLauncher = {},
            .islandHosts = islandHosts,
            .islandRuntimeVersion = {},
            .powerEvents = nullptr,
            .runtimeFactory = runtimeFactory,
        });
    }

    // Runs the loop and the backend's delays until `done` holds. The
    // backend's delays run on fake time, but the stores' SQLite work runs on
    // worker threads that only real time finishes, so a loaded machine gets
    // a bounded real wait for their replies, never a fixed number of turns.
    bool settle(const std::function<bool()> &done) {
        const QDeadlineTimer deadline(std::chrono::seconds(20));
        for (int round = 0; !deadline.hasExpired(); ++round) {
            qn::test::drainEvents();
            if (done())
                return true;
            if (round < kFakeTimeRounds)
                time.advance(FixtureV1Api::kCallDelay);
            else
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
        return done();
    }
    static constexpr int kFakeTimeRounds = 400;
    template <class T> T run(QCoro::Task<T> task) {
        auto result = observe(std::move(task));
        EXPECT_TRUE(settle([&] { return result->isSettled(); }));
        return result->outcome().take();
    }

    AppServices &view() { return services->services(); }
    AuthController &auth() { return services->auth(); }
    HomeController &home() { return services->home(); }
    std::filesystem::path root() const { return std::filesystem::path(dir.path().toStdString()); }

    void signIn(const char *password = kFixturePassword) {
        run(auth().signIn(kFixtureLogin, password));
        if (auth().status() == AuthStatus::signedIn)
            settle([&] { return home().home().has_value() && !home().refreshing(); });
    }
    std::vector<std::string> logged(std::string_view kind) const {
        std::vector<std::string> messages;
        for (const LogEvent &event : services->log().recent()) {
            if (event.kind == kind)
                messages.push_back(event.message);
        }
        return messages;
    }

    QTemporaryDir dir;
    FakeTime time;
    AppNativeBridge native;
    std::unique_ptr<ServiceSet> services;
};

} // namespace quorlan::test
