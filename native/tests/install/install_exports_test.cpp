// The install exports as the program and the application call them.
#include "file_text.h"
#include "native_library.h"
#include "temp_env.h"
#include "update/child_process.h"

#include <gtest/gtest.h>

namespace quorlan::native::test {
namespace {

// Registration uses this name twice: as the file name under applications, and as the value of the
// scheme's line in mimeapps.list.
constexpr const char *kEntryName = "quorlan-url-handler.desktop";

TEST(InstallExportsTest, RegistersInTheUsersXdgHomes) {
    TestUser user;
    NativeLibrary library;

    ASSERT_EQ(library->registerProtocol("/opt/quorlan/Quorlan"), QN_OK);

    // The closing newline is part of the search, so nothing may follow %u on the Exec line.
    EXPECT_NE(readText(user.dataHome() / "applications" / kEntryName)
                  .find("Exec=\"/opt/quorlan/Quorlan\" %u\n"),
              std::string::npos);
    // The whole file is compared, because in a fresh home the registration is its sole content.
    EXPECT_EQ(readText(user.configHome() / "mimeapps.list"),
              "[Default Applications]\nx-scheme-handler/quorlan=" + std::string(kEntryName) + "\n");
}

TEST(InstallExportsTest, FollowsTheXdgVariables) {
    TestUser user;
    TempFolder elsewhere;
    // Set on top of the environment of TestUser, so the two variables must win over the folders
    // that dataHome() and configHome() name.
    user.environment().set("XDG_DATA_HOME", (elsewhere.path() / "data").string());
    user.environment().set("XDG_CONFIG_HOME", (elsewhere.path() / "config").string());
    NativeLibrary library;

    ASSERT_EQ(library->registerProtocol("/opt/quorlan/Quorlan"), QN_OK);

    EXPECT_TRUE(std::filesystem::exists(elsewhere.path() / "data" / "applications" / kEntryName));
    EXPECT_TRUE(std::filesystem::exists(elsewhere.path() / "config" / "mimeapps.list"));
    // The default data home must not even be created when XDG_DATA_HOME points elsewhere.
    EXPECT_FALSE(std::filesystem::exists(user.dataHome()));
}

TEST(InstallExportsTest, WithoutTheUsersFoldersNothingIsWritten) {
    struct Case {
        std::optional<std::string> dataHome;
        std::optional<std::string> configHome;
        const char *error;
    };
    // The data home is resolved first: the first two cases have a usable config home and fail on
    // the data home, and the third gets past it and fails on the config home. A relative value
    // such as relative/data counts as not set.
    const Case cases[] = {
        {std::nullopt, "/tmp/unused", "qn_register_protocol: XDG_DATA_HOME and HOME are not set"},
        {"relative/data", "/tmp/unused",
         "qn_register_protocol: XDG_DATA_HOME and HOME are not set"},
        {"/tmp/unused", std::nullopt, "qn_register_protocol: XDG_CONFIG_HOME and HOME are not set"},
    };
    // Loaded once, before the variables change, so the expected errors hold only if the exports
    // read the environment at each call.
    NativeLibrary library;
    for (const Case &c : cases) {
        ScopedEnvironment environment;
        // Without HOME there is no default folder to fall back on, which leaves the XDG variables
        // as the sole source.
        environment.set("HOME", std::nullopt);
        environment.set("XDG_DATA_HOME", c.dataHome);
        environment.set("XDG_CONFIG_HOME", c.configHome);

        EXPECT_EQ(library->registerProtocol("/opt/quorlan/Quorlan"), QN_E_SYSTEM);
        EXPECT_EQ(library.lastError(), c.error);
    }
    // The path is checked before the folders are looked for.
    ScopedEnvironment environment;
    environment.set("HOME", std::nullopt);
    environment.set("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(library->registerProtocol(""), QN_E_BAD_ARGUMENT);
    EXPECT_EQ(library.lastError(), "qn_register_protocol: exe_path is empty");
}

// The call succeeds even though there is nothing to remove; exit_code is null, not 0, because no
// uninstaller ran.
TEST(InstallExportsTest, NoLegacyInstallationIsEverFound) {
    NativeLibrary library;
    char *json = nullptr;

    ASSERT_EQ(library->uninstallLegacy(&json), QN_OK);

    EXPECT_EQ(library.takeText(json), R"({"found":false,"ran":false,"exit_code":null})");
}

// The real start-up call in a program of its own, copied to where an
// installation would put it: a hook ends that process with 0, anything else
// returns (the program then exits with 3).
class StartupExportTest : public ::testing::Test {
protected:
    TestUser user;
    TempFolder install;
    // Built from install, so it has to stay declared after it; members are initialised in
    // declaration order.
    std::filesystem::path program = install.path() / "app" / "Quorlan";

    void SetUp() override {
        // copy_file does not create missing parent folders, so app has to exist first.
        std::filesystem::create_directories(program.parent_path());
        std::filesystem::copy_file(QN_STARTUP_PROBE_PATH, program);
    }

    // Puts the program's own path in front as argv[0], so callers pass only what follows it, and
    // gives back the exit code of the finished process.
    int run(const std::vector<std::string> &arguments) {
        std::vector<std::string> argv = {program.string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return waitForExit(spawnProcess(argv));
    }

    std::filesystem::path entry() const { return user.dataHome() / "applications" / kEntryName; }
    std::filesystem::path marker() const { return program.parent_path() / "quorlan.installed"; }
};

TEST_F(StartupExportTest, TheInstallHookRegistersThisProgramAndMarksItsInstallation) {
    EXPECT_EQ(run({"--install-hook", "0.3.2"}), 0);

    // The hook is given only a version, so the path in the entry has to come from the running copy
    // itself.
    EXPECT_NE(readText(entry()).find("Exec=\"" + program.string() + "\" %u\n"), std::string::npos);
    EXPECT_EQ(readText(marker()), "0.3.2\n");
}

TEST_F(StartupExportTest, TheUninstallHookRemovesBoth) {
    // An assertion, since the checks for absence below would prove nothing if the installation had
    // failed.
    ASSERT_EQ(run({"--install-hook", "0.3.2"}), 0);

    EXPECT_EQ(run({"--uninstall-hook", "0.3.2"}), 0);

    EXPECT_FALSE(std::filesystem::exists(entry()));
    EXPECT_FALSE(std::filesystem::exists(user.configHome() / "mimeapps.list"));
    EXPECT_FALSE(std::filesystem::exists(marker()));
}

TEST_F(StartupExportTest, OtherArgumentsReturnToTheProgram) {
    EXPECT_EQ(run({}), 3);
    EXPECT_EQ(run({"quorlan://join/42"}), 3);
    // A hook name with an unreadable version still ends the process with 0, but does no work:
    // neither file appears.
    EXPECT_EQ(run({"--install-hook", "not-a-version"}), 0);

    EXPECT_FALSE(std::filesystem::exists(entry()));
    EXPECT_FALSE(std::filesystem::exists(marker()));
}

} // namespace
} // namespace quorlan::native::test
