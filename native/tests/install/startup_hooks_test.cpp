/*
 * Tests the path from raw process arguments to the work of a start-up hook. The first part checks
 * how argc and argv, or the contents of a cmdline file, become a list of valid UTF-8 strings
 * without the program name. The second part runs StartupHooks on such lists, in a forked child
 * wherever the process is expected to end. Parent and child share only the temporary folder, so
 * results are read back from the desktop entry, mimeapps.list and the version marker.
 */
#include "file_text.h"
#include "install/installation.h"
#include "install/startup_hooks.h"
#include "temp_env.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorlan::native {
namespace {

using test::readText;
using test::TempFolder;
using test::writeText;

using Arguments = std::vector<std::string>;

// argc is kept apart from the size of argv so that the two can disagree.
struct Conversion {
    const char *name;
    std::int32_t argc;
    std::vector<const char *> argv; // empty: argv is NULL
    std::optional<Arguments> expected;
};

class StartupArgumentsTest : public ::testing::TestWithParam<Conversion> {};

TEST_P(StartupArgumentsTest, Converts) {
    const Conversion &conversion = GetParam();
    // data() of an empty vector need not be null, so the null case is passed explicitly.
    const char *const *argv = conversion.argv.empty() ? nullptr : conversion.argv.data();
    EXPECT_EQ(startupArguments(conversion.argc, argv), conversion.expected);
}

// No value means that no entry could be used, while an empty list means that only the program name
// was there. Null entries are dropped before the program name is: from null, /opt/Quorlan, --x the
// second entry counts as the program and --x remains.
INSTANTIATE_TEST_SUITE_P(
    Table, StartupArgumentsTest,
    ::testing::Values(
        Conversion{"NullArgv", 3, {}, std::nullopt},
        Conversion{"ZeroCount", 0, {"/opt/Quorlan"}, std::nullopt},
        Conversion{"NegativeCount", -1, {"/opt/Quorlan"}, std::nullopt},
        Conversion{"OnlyNullEntries", 2, {nullptr, nullptr}, std::nullopt},
        Conversion{"ProgramOnly", 1, {"/opt/Quorlan"}, Arguments{}},
        Conversion{"NullEntrySkipped",
                   3,
                   {"/opt/Quorlan", nullptr, "quorlan://join/42"},
                   Arguments{"quorlan://join/42"}},
        Conversion{
            "FirstKeptEntryIsTheProgram", 3, {nullptr, "/opt/Quorlan", "--x"}, Arguments{"--x"}},
        Conversion{"CountLimitsTheEntries", 2, {"/opt/Quorlan", "a", "b"}, Arguments{"a"}},
        Conversion{"InvalidUtf8Replaced",
                   2,
                   {"/opt/Quorlan", "quorlan://\xFF"},
                   Arguments{"quorlan://\xEF\xBF\xBD"}}),
    [](const auto &info) { return info.param.name; });

TEST(ProcessArgumentsTest, DropsTheProgramNameFromTheCommandLine) {
    TempFolder folder;
    constexpr char kCmdline[] = "/opt/Quorlan\0quorlan://a\0\xFF\0";
    // The array is 28 bytes long: 27 written out, including the last argument's own terminator,
    // and the one the compiler adds. Subtracting 1 drops only the latter.
    writeText(folder.path() / "cmdline", std::string(kCmdline, sizeof kCmdline - 1));

    EXPECT_EQ(processArguments(folder.path() / "cmdline"),
              (Arguments{"quorlan://a", "\xEF\xBF\xBD"}));
    // A file that cannot be read gives an empty list, not an exception.
    EXPECT_EQ(processArguments(folder.path() / "missing"), Arguments{});
}

TEST(ProcessArgumentsTest, ReadsThisProcess) {
    // The arguments of the test run are not known here, so only the absence of an exception can be
    // checked.
    EXPECT_NO_THROW(processArguments("/proc/self/cmdline"));
}

// Hooks end the process, so each runs in a child; the parent looks at what it
// left behind.
class StartupHooksTest : public ::testing::Test {
protected:
    TempFolder home;
    // Uses home, as registrar does, so home must stay declared before both.
    std::filesystem::path exePath = home.path() / "app" / "Quorlan";
    UrlSchemeRegistrar registrar{home.path() / "data", home.path() / "config"};

    void SetUp() override { writeText(exePath, "#!/bin/sh\n"); }

    // The exit code of a child that ran the hooks with these arguments; 99
    // when run() returned.
    int runInChild(const Arguments &arguments) {
        const pid_t child = ::fork();
        if (child == 0) {
            // Neither std::exit nor _exit unwinds the stack, so the child does not destroy the
            // fixture and its folder. The _exit also keeps a child whose run() returned from going
            // on with the remaining tests or running the exit handlers inherited from the parent.
            StartupHooks({exePath, registrar, [](int code) { std::exit(code); }}).run(arguments);
            ::_exit(99);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child killed by a signal gives -1, which differs from both the hook's 0 and the 99.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool registered() const { return std::filesystem::exists(registrar.desktopEntryPath()); }
    // Reads through a new Installation, so the answer comes from what the child left on disk.
    std::optional<std::string> marked() const { return Installation(exePath).markedVersion(); }
};

TEST_F(StartupHooksTest, InstallAndUpdateRegisterAndMarkThenExit) {
    EXPECT_EQ(runInChild({"--install-hook", "0.3.2"}), 0);
    EXPECT_TRUE(registered());
    EXPECT_NE(readText(registrar.desktopEntryPath()).find("Exec=\"" + exePath.string() + "\" %u"),
              std::string::npos);
    EXPECT_EQ(marked(), "0.3.2");

    EXPECT_EQ(runInChild({"--update-hook", "0.3.3"}), 0);
    EXPECT_EQ(marked(), "0.3.3");
}

TEST_F(StartupHooksTest, UninstallRemovesRegistrationAndMarkThenExits) {
    ASSERT_EQ(runInChild({"--install-hook", "0.3.2"}), 0);

    EXPECT_EQ(runInChild({"--uninstall-hook", "0.3.2"}), 0);

    EXPECT_FALSE(registered());
    EXPECT_FALSE(std::filesystem::exists(registrar.mimeAppsPath()));
    EXPECT_EQ(marked(), std::nullopt);
}

TEST_F(StartupHooksTest, UninstallOfNothingStillExitsWithZero) {
    EXPECT_EQ(runInChild({"--uninstall-hook", "0.3.2"}), 0);
}

TEST_F(StartupHooksTest, AMarkerWithoutAReadableVersionExitsWithoutAHook) {
    // A missing version, an unreadable one, and the obsolete hook even with a good version: all
    // end the process with 0 and change nothing.
    for (const Arguments &arguments :
         {Arguments{"--install-hook"}, Arguments{"--install-hook", "latest"},
          Arguments{"--obsolete-hook", "0.3.1"}}) {
        EXPECT_EQ(runInChild(arguments), 0) << arguments.front();
        EXPECT_FALSE(registered());
        EXPECT_EQ(marked(), std::nullopt);
    }
}

TEST_F(StartupHooksTest, AFailingHookStillExitsWithZero) {
    // A plain file in place of the folder makes the registration fail; the version must be marked
    // all the same.
    writeText(home.path() / "data", "a file where the data home should be");

    EXPECT_EQ(runInChild({"--install-hook", "0.3.2"}), 0);
    EXPECT_EQ(marked(), "0.3.2");
}

TEST_F(StartupHooksTest, OtherArgumentsReturnWithoutAHook) {
    // A hook name counts only as the first argument and only when spelled out alone, so the joined
    // form with an equals sign is an ordinary argument.
    for (const Arguments &arguments :
         {Arguments{}, Arguments{"quorlan://join/42"}, Arguments{"0.3.2", "--install-hook"},
          Arguments{"--install-hook=0.3.2"}}) {
        bool exited = false;
        // Runs in the test process itself, because the callback only records the call and does not
        // exit.
        StartupHooks({exePath, registrar, [&](int) { exited = true; }}).run(arguments);
        EXPECT_FALSE(exited);
    }
    EXPECT_FALSE(registered());
}

} // namespace
} // namespace quorlan::native
