/*
 * Puts ShellController through short sequences of landing, choosing and resetting, and compares
 * the section, its two flags and the number of change signals at the end. Small factory functions
 * turn each call into a value, so a case is one row of a table and runs on a controller of its
 * own. The rule for the default section is also checked by itself, without a controller.
 */
#include "features/shell/shell_controller.h"
#include "shell_harness.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace quorlan {
namespace {

using test::availableMidterm;
using test::homeReply;
using test::scheduledMidterm;

using Step = std::function<void(ShellController &)>;

// The step keeps its own copy of the reply, so it can run long after the table was built. An empty
// optional stands for a home page that has not been answered yet.
Step land(std::optional<HomeResponse> home) {
    return [home = std::move(home)](ShellController &shell) { shell.land(home); };
}
Step select(ShellSection section) {
    return [section](ShellController &shell) { shell.select(section); };
}
Step reset() {
    return [](ShellController &shell) { shell.reset(); };
}

// Both replies hold the same scheduled midterm and differ only in the open one, so a different
// landing can come only from that.
const HomeResponse kWithAvailable =
    homeReply("Ada", "King", {scheduledMidterm(1), availableMidterm(2)});
const HomeResponse kWithoutAvailable = homeReply("Ada", "King", {scheduledMidterm(1)});

// The first reply decides the section once, and a choice made by the student wins over it. The
// last case but one shows the counting: settings is signal 1, reset to past papers is 2, and
// landing on midterms is 3.
TEST(ShellControllerTest, LandsOncePerSignInAndNeverOverridesTheStudentsChoice) {
    const struct {
        const char *what;
        std::vector<Step> steps;
        ShellSection section;
        // True once a reply has been taken into account, even if the section stayed as it was
        // because the student had already chosen.
        bool landed;
        // Set by a selection even when that section is already shown, and cleared by reset.
        bool userChose;
        // Counts moves to another section; a change of the flags alone sends no signal.
        int notifications;
    } cases[] = {
        {"nothing yet", {}, ShellSection::pastPapers, false, false, 0},
        {"no reply: no decision", {land(std::nullopt)}, ShellSection::pastPapers, false, false, 0},
        {"available midterm lands on midterms",
         {land(kWithAvailable)},
         ShellSection::midterms,
         true,
         false,
         1},
        {"none available stays on past papers without a notification",
         {land(kWithoutAvailable)},
         ShellSection::pastPapers,
         true,
         false,
         0},
        {"a later reply never moves the student",
         {land(kWithAvailable), land(kWithoutAvailable)},
         ShellSection::midterms,
         true,
         false,
         1},
        {"a later available midterm does not move either",
         {land(kWithoutAvailable), land(kWithAvailable)},
         ShellSection::pastPapers,
         true,
         false,
         0},
        {"settings chosen before the first reply stays",
         {select(ShellSection::settings), land(kWithAvailable)},
         ShellSection::settings,
         true,
         true,
         1},
        {"choosing the shown section only records the choice",
         {select(ShellSection::pastPapers), land(kWithAvailable)},
         ShellSection::pastPapers,
         true,
         true,
         0},
        {"reset returns to past papers and decides again",
         {land(kWithAvailable), reset(), land(kWithoutAvailable)},
         ShellSection::pastPapers,
         true,
         false,
         2},
        {"after reset a new sign-in lands on midterms again",
         {select(ShellSection::settings), reset(), land(kWithAvailable)},
         ShellSection::midterms,
         true,
         false,
         3},
        {"reset on past papers does not notify",
         {land(kWithoutAvailable), reset()},
         ShellSection::pastPapers,
         false,
         false,
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ShellController shell;
        int notifications = 0;
        // Connected before the first step so that no signal is missed. The lambda runs directly
        // inside the emit, so the count is complete without an event loop.
        QObject::connect(&shell, &ShellController::changed, [&] { ++notifications; });
        for (const Step &step : c.steps)
            step(shell);
        EXPECT_EQ(shell.section(), c.section);
        EXPECT_EQ(shell.landed(), c.landed);
        EXPECT_EQ(shell.userChose(), c.userChose);
        EXPECT_EQ(notifications, c.notifications);
    }
}

// The choice depends on the reply alone: an open midterm leads to midterms, while a scheduled one
// or an empty list leads to past papers.
TEST(ShellControllerTest, DefaultSectionFollowsTheAvailableGroup) {
    EXPECT_EQ(ShellController::defaultSectionFor(kWithAvailable), ShellSection::midterms);
    EXPECT_EQ(ShellController::defaultSectionFor(kWithoutAvailable), ShellSection::pastPapers);
    EXPECT_EQ(ShellController::defaultSectionFor(homeReply("A", "B")), ShellSection::pastPapers);
}

} // namespace
} // namespace quorlan
