/*
 * Checks how the text of a mimeapps.list changes when one handler is set or removed as the default
 * for one scheme. Each table row gives the text before and after; the test parses the first,
 * applies a single edit and compares the complete result, so a change to any unrelated line, blank
 * line or section also fails.
 */
#include "install/mime_apps_list.h"

#include <gtest/gtest.h>

namespace quorlan::native {
namespace {

constexpr std::string_view kMime = "x-scheme-handler/quorlan";
constexpr std::string_view kId = "quorlan-url-handler.desktop";

// One edit of the list: set chooses setDefault, otherwise removeDefault is called, both with the
// same type and handler.
struct Edit {
    const char *name;
    bool set;
    std::string before;
    std::string after;
};

class MimeAppsListTest : public ::testing::TestWithParam<Edit> {};

TEST_P(MimeAppsListTest, EditsOnlyTheSchemeDefault) {
    MimeAppsList list(GetParam().before);
    if (GetParam().set)
        list.setDefault(kMime, kId);
    else
        list.removeDefault(kMime, kId);

    EXPECT_EQ(list.text(), GetParam().after);
}

// Setting keeps one line for the key: of three, including one with spaces around key and equals
// sign and one in a repeated section, the first is rewritten and the others go, while the second
// header stays. Removing takes only the given handler out of a value, so
// other.desktop;quorlan-url-handler.desktop; becomes other.desktop;. A section emptied by the
// removal goes together with the blank line before it, but one that was already empty stays, and
// the same key under [Other] is not a default and is left alone.
INSTANTIATE_TEST_SUITE_P(
    Edits, MimeAppsListTest,
    ::testing::Values(
        Edit{"SetInEmptyFile", true, "",
             "[Default Applications]\n" + std::string(kMime) + "=" + std::string(kId) + "\n"},
        Edit{"SetAppendsASectionAfterOthers", true, "[Added Associations]\na/b=x.desktop;",
             "[Added Associations]\na/b=x.desktop;\n\n[Default "
             "Applications]\nx-scheme-handler/quorlan=quorlan-url-handler.desktop\n"},
        Edit{"SetAddsTheKeyBeforeTrailingBlankLines", true,
             "[Default Applications]\na/b=x.desktop\n\n[Other]\nk=v\n",
             "[Default "
             "Applications]\na/b=x.desktop\nx-scheme-handler/"
             "quorlan=quorlan-url-handler.desktop\n\n[Other]\nk=v\n"},
        Edit{
            "SetLeavesOneLineForTheKey", true,
            "[Default Applications]\nx-scheme-handler/quorlan=a.desktop\n x-scheme-handler/quorlan "
            "= b.desktop\n[Default Applications]\nx-scheme-handler/quorlan=c.desktop\n",
            "[Default "
            "Applications]\nx-scheme-handler/quorlan=quorlan-url-handler.desktop\n[Default "
            "Applications]\n"},
        Edit{"RemoveKeepsOtherHandlersOfTheScheme", false,
             "[Default "
             "Applications]\nx-scheme-handler/quorlan=other.desktop;quorlan-url-handler.desktop;\n",
             "[Default Applications]\nx-scheme-handler/quorlan=other.desktop;\n"},
        Edit{"RemoveLeavesAnotherHandlerAlone", false,
             "[Default Applications]\nx-scheme-handler/quorlan=other.desktop\n",
             "[Default Applications]\nx-scheme-handler/quorlan=other.desktop\n"},
        Edit{"RemoveDropsASectionLeftEmpty", false,
             "[Added Associations]\na/b=x.desktop;\n\n[Default "
             "Applications]\nx-scheme-handler/quorlan=quorlan-url-handler.desktop\n",
             "[Added Associations]\na/b=x.desktop;\n"},
        Edit{"RemoveKeepsAnEmptySectionItDidNotTouch", false,
             "[Default "
             "Applications]\n\n[Other]\nx-scheme-handler/quorlan=quorlan-url-handler.desktop\n",
             "[Default "
             "Applications]\n\n[Other]\nx-scheme-handler/quorlan=quorlan-url-handler.desktop\n"}),
    [](const auto &info) { return info.param.name; });

} // namespace
} // namespace quorlan::native
