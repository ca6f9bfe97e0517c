/*
 * Checks three helpers that turn account and section data into text for the shell: initials from a
 * free-form name, the full and first name from a home reply or a session, and the section labels.
 * Each test compares results with literal expectations; no window is made.
 */
#include "features/shell/account_names.h"
#include "features/shell/initials.h"
#include "features/shell/shell_section.h"
#include "shell_harness.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

// Whitespace of different kinds separates words, and leading or repeated blanks count for nothing:
// "\tzoë\nörs" splits at the newline into two words and gives "ZÖ". Later words are ignored, and a
// name without a word gives "?".
TEST(ShellNamesTest, InitialsTakeTheFirstGraphemeOfTheFirstTwoWords) {
    const struct {
        QString name;
        QString initials;
    } cases[] = {
        {QStringLiteral("  ada   lovelace  byron king "), QStringLiteral("AL")},
        {QStringLiteral("Kamila"), QStringLiteral("K")},
        {QStringLiteral("   "), QStringLiteral("?")},
        {QString(), QStringLiteral("?")},
        {QStringLiteral("\tzoë\nörs"), QStringLiteral("ZÖ")},
        // e and a combining acute accent: one grapheme, kept whole.
        {QStringLiteral("e\u0301mile zola"), QStringLiteral("E\u0301Z")},
        {QStringLiteral("\U0001F600 smile"), QStringLiteral("\U0001F600S")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(initialsOf(c.name), c.initials) << c.name.toStdString();
}

// The home reply wins over the session. Its two names are joined with one space and not trimmed,
// so " Lena " and "Okafor" give " Lena  Okafor" with two blanks in the middle, while the first
// name is trimmed to "Lena". An empty first name adds no leading blank to the full name.
TEST(ShellNamesTest, NamesComeFromTheHomeReplyElseTheSession) {
    const AuthSession named("a", "r", test::FakeTime::kDefaultWallStart, 7,
                            std::string("  Grace   Hopper "));
    const AuthSession unnamed("a", "r", test::FakeTime::kDefaultWallStart, 7);
    const struct {
        const char *what;
        std::optional<HomeResponse> home;
        std::optional<AuthSession> session;
        std::optional<QString> fullName;
        QString firstName;
    } cases[] = {
        {"student", test::homeReply(" Lena ", "Okafor"), named, QStringLiteral(" Lena  Okafor"),
         QStringLiteral("Lena")},
        {"student without a first name greets with the full name", test::homeReply("", "Okafor"),
         named, QStringLiteral("Okafor"), QStringLiteral("Okafor")},
        {"no reply: the display name's first word", std::nullopt, named,
         QStringLiteral("  Grace   Hopper "), QStringLiteral("Grace")},
        {"no reply, no display name", std::nullopt, unnamed, std::nullopt, QString()},
        {"nothing", std::nullopt, std::nullopt, std::nullopt, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const AccountNames names = AccountNames::of(c.home, c.session);
        EXPECT_EQ(names.fullName, c.fullName);
        EXPECT_EQ(names.firstName, c.firstName);
    }
}

TEST(ShellNamesTest, SectionsHaveTheirLabelsInOrder) {
    QStringList labels;
    for (ShellSection section : kShellSections)
        labels << shellSectionLabel(section);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Past papers"), QStringLiteral("Midterms"),
                                   QStringLiteral("Settings")}));
}

} // namespace
} // namespace quorlan
