/*
 * Pins down the rules for launch links, hand-over payloads and command line arguments, largely as
 * tables of input and expected result. Rows with a name print it on failure, so a broken rule can
 * be found without counting rows.
 */
#include "command_line.h"
#include "launch_link.h"

#include <gtest/gtest.h>
#include <string>

namespace quorlan::runner {
namespace {

// The size covers the whole link: 2048 means the 8 bytes of the scheme and 2040 letters. A size
// under 8 would cut into the scheme itself.
std::string linkOfSize(std::size_t size) {
    std::string link = "quorlan:";
    link.resize(size, 'a');
    return link;
}

// The first three rows set the lower limit between 10 and 11 bytes, the two sized ones the upper
// limit at 2048. The rows with a bad byte are longer than 11 bytes, so it is the byte and not the
// length that gets them refused.
TEST(LaunchLink, AcceptsOnlyWellFormedLinksWithinTheLimits) {
    const struct {
        const char *name;
        std::string link;
        bool valid;
    } cases[] = {
        {"scheme and one character", "quorlan:a", false},
        {"scheme and two characters", "quorlan:ab", false},
        {"scheme and three characters", "quorlan:abc", true},
        {"2048 bytes", linkOfSize(2048), true},
        {"2049 bytes", linkOfSize(2049), false},
        {"scheme in capitals", "QUORLAN:midterm/42", true},
        {"scheme in mixed case", "QuOrLaN:midterm/42", true},
        {"another scheme", "https://quorlan", false},
        {"tab inside", "quorlan:mid\tterm", false},
        {"DEL inside", "quorlan:mid\x7Fterm", false},
        {"newline at the end", "quorlan:midterm\n", false},
        {"e with acute accent", "quorlan:caf\xC3\xA9", true},
        {"a lone continuation byte", "quorlan:caf\xA9xx", false},
        {"a cut sequence", "quorlan:cafe\xC3", false},
    };
    for (const auto &[name, link, valid] : cases)
        EXPECT_EQ(isValidLaunchLink(link), valid) << name;
}

TEST(LaunchLink, ReadsAHandOverAsLinkActivationOrNothing) {
    constexpr std::uint32_t kOtherTag = 0x4E4C5251;
    // A refused hand-over must equal a default-constructed value, with no part of the payload left
    // in it.
    const LaunchCopyData invalid{};
    const LaunchCopyData activation{.valid = true, .activation = true, .link = {}};
    const auto link = [](std::string text) {
        return LaunchCopyData{.valid = true, .activation = false, .link = std::move(text)};
    };
    const std::string oversize = linkOfSize(2049);
    const std::string full = linkOfSize(2048);
    // The link is 14 bytes, so lengths 15 and 16 add one and two zero bytes; the length is given
    // because a plain literal would stop at the first zero. One trailing zero is tolerated, two
    // are not, and a lone zero counts as empty.
    const struct {
        const char *name;
        std::uint32_t tag;
        std::string payload;
        bool nullData;
        LaunchCopyData expected;
    } cases[] = {
        {"a link", kLaunchTag, "quorlan:open/1", false, link("quorlan:open/1")},
        {"a link and one zero byte", kLaunchTag, std::string("quorlan:open/1\0", 15), false,
         link("quorlan:open/1")},
        {"a link and two zero bytes", kLaunchTag, std::string("quorlan:open/1\0\0", 16), false,
         invalid},
        {"empty", kLaunchTag, "", false, activation},
        {"empty without data", kLaunchTag, "", true, activation},
        {"one zero byte", kLaunchTag, std::string("\0", 1), false, activation},
        {"bytes without data", kLaunchTag, "quorlan:open/1", true, invalid},
        {"another tag", kOtherTag, "quorlan:open/1", false, invalid},
        {"another tag, empty", kOtherTag, "", false, invalid},
        {"2048 bytes", kLaunchTag, full, false, link(full)},
        {"2049 bytes", kLaunchTag, oversize, false, invalid},
        {"not a link", kLaunchTag, "https://example.org", false, invalid},
    };
    for (const auto &[name, tag, payload, nullData, expected] : cases) {
        // A null pointer still goes with the payload's size, so the row "bytes without data"
        // claims 14 bytes that are not there.
        EXPECT_EQ(parseLaunchCopyData(tag, nullData ? nullptr : payload.data(), payload.size()),
                  expected)
            << name;
    }
}

TEST(CommandLine, PicksTheFirstValidLinkAndExactSwitches) {
    // "quorlan:x" is only 9 bytes and thus no valid link, which makes the fourth argument the
    // first match; the later valid link must be ignored.
    const char *argv[] = {"/opt/Quorlan/Quorlan", "--verbose",           "quorlan:x",
                          "quorlan:first/1",      "\xFF\xFEquorlan:bad", "quorlan:second/2",
                          "--S1-HARNESS"};
    const auto arguments = commandLineArguments(7, argv);
    ASSERT_EQ(arguments.size(), 7u);
    // The emptied argument keeps its slot, so the count stays seven and the ones after it do not
    // shift.
    EXPECT_EQ(arguments[4], "") << "not UTF-8: emptied";
    EXPECT_EQ(extractLaunchLink(arguments), "quorlan:first/1");
    EXPECT_FALSE(hasArgument(arguments, "--s1-harness"));
    EXPECT_TRUE(hasArgument(arguments, "--S1-HARNESS"));
    EXPECT_FALSE(extractLaunchLink({"--s1-harness", "quorlan:a"}).has_value());
    EXPECT_TRUE(commandLineArguments(0, nullptr).empty());
}

TEST(CommandLine, AppendsTheRendererChoiceLast) {
    // Only --new-renderer selects the new renderer here. A --qn-renderer=new given by the caller
    // is passed through, but the program's own choice still follows it as the last argument.
    const struct {
        std::vector<std::string> program;
        std::vector<std::string> expected;
    } cases[] = {
        {{}, {"--qn-renderer=classic"}},
        {{"--new-renderer"}, {"--new-renderer", "--qn-renderer=new"}},
        {{"--qn-renderer=new", "quorlan:abc"},
         {"--qn-renderer=new", "quorlan:abc", "--qn-renderer=classic"}},
    };
    for (const auto &[program, expected] : cases)
        EXPECT_EQ(applicationArguments(program), expected);
}

} // namespace
} // namespace quorlan::runner
