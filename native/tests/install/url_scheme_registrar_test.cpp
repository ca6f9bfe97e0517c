/*
 * Checks the two files that make a program the handler of the quorlan scheme: its desktop entry
 * and the default in mimeapps.list. A registrar works on data and config folders inside a
 * temporary home, and the tests read the results back from disk. Simple paths are compared with
 * the exact file text; paths that need escaping go through execArguments, a small independent
 * reader, so the tests depend on what a launcher would see and not on how it was written. Further
 * tests cover refused paths, existing user content, links, removal and failure.
 */
#include "ffi/ffi_error.h"
#include "file_text.h"
#include "install/url_scheme_registrar.h"
#include "temp_env.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace quorlan::native {
namespace {

using test::readText;
using test::TempFolder;
using test::writeText;

// Reads a desktop entry's Exec value back the way launchers do: the string
// escapes first, then the quoting rules split the arguments, then "%%" is a
// literal percent sign.
std::vector<std::string> execArguments(const std::string &entry) {
    std::string value;
    int execLines = 0;
    std::size_t start = 0;
    while (start < entry.size()) {
        const std::size_t end = entry.find('\n', start);
        // For a last line without a newline end is npos; the length is then huge and substr cuts
        // it to the rest of the text.
        const std::string line = entry.substr(start, end - start);
        start = end == std::string::npos ? entry.size() : end + 1;
        if (line.rfind("Exec=", 0) == 0) {
            value = line.substr(5);
            ++execLines;
        }
    }
    // Exactly one Exec line may exist; a second would mean that part of the path had become a line
    // of its own.
    EXPECT_EQ(execLines, 1);

    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            unescaped += value[i];
            continue;
        }
        // A string value knows only these escapes.
        const char next = value[++i];
        const std::string_view escapes = "sntr\\";
        EXPECT_NE(escapes.find(next), std::string_view::npos) << "escape \\" << next;
        unescaped += next == 's'   ? ' '
                     : next == 'n' ? '\n'
                     : next == 't' ? '\t'
                     : next == 'r' ? '\r'
                                   : next;
    }

    // Second pass, over text whose string escapes are already gone. A single backslash in a path
    // therefore takes four in the file: the first pass leaves two, and this one leaves one.
    std::vector<std::string> arguments;
    std::string current;
    bool inQuotes = false;
    // Kept apart from current so that an empty pair of quotes still counts as an argument.
    bool hasArgument = false;
    for (std::size_t i = 0; i < unescaped.size(); ++i) {
        const char c = unescaped[i];
        if (inQuotes && c == '\\' && i + 1 < unescaped.size()) {
            current += unescaped[++i];
        } else if (c == '"') {
            inQuotes = !inQuotes;
            hasArgument = true;
        } else if (c == ' ' && !inQuotes) {
            // With several spaces in a row only the first ends an argument; the others find
            // nothing to add.
            if (hasArgument)
                arguments.push_back(current);
            current.clear();
            hasArgument = false;
        } else {
            current += c;
            hasArgument = true;
        }
    }
    EXPECT_FALSE(inQuotes);
    if (hasArgument)
        arguments.push_back(current);

    // Done after the split, on each argument by itself: 100%% becomes 100%, while %u stays as it
    // is because no second percent sign follows.
    for (std::string &argument : arguments) {
        std::string literal;
        for (std::size_t i = 0; i < argument.size(); ++i) {
            // The first sign is copied before the second is skipped, so four in a row give two.
            literal += argument[i];
            if (argument[i] == '%' && i + 1 < argument.size() && argument[i + 1] == '%')
                ++i;
        }
        argument = literal;
    }
    return arguments;
}

class UrlSchemeRegistrarTest : public ::testing::Test {
protected:
    TempFolder home;
    // Initialised from home, which therefore has to be declared first. Neither folder exists yet;
    // the registrar has to create them.
    UrlSchemeRegistrar registrar{home.path() / "data", home.path() / "config"};

    std::string entry() const { return readText(registrar.desktopEntryPath()); }
    std::string mimeApps() const { return readText(registrar.mimeAppsPath()); }
};

TEST_F(UrlSchemeRegistrarTest, WritesTheHandlerEntryAndMakesItTheDefault) {
    registrar.registerScheme("/opt/quorlan/Quorlan");

    EXPECT_EQ(registrar.desktopEntryPath(),
              home.path() / "data" / "applications" / "quorlan-url-handler.desktop");
    // The complete text is fixed here, including the order of the keys and the final newline.
    EXPECT_EQ(entry(), "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Quorlan\n"
                       "Exec=\"/opt/quorlan/Quorlan\" %u\n"
                       "NoDisplay=true\n"
                       "Terminal=false\n"
                       "MimeType=x-scheme-handler/quorlan;\n");
    EXPECT_EQ(mimeApps(), "[Default Applications]\n"
                          "x-scheme-handler/quorlan=quorlan-url-handler.desktop\n");
}

TEST_F(UrlSchemeRegistrarTest, RegisteringTwiceGivesTheSameFiles) {
    registrar.registerScheme("/opt/quorlan/Quorlan");
    const std::string firstEntry = entry();
    const std::string firstMimeApps = mimeApps();

    // The second call finds its own entry and default in place and must neither repeat a line nor
    // add a section.
    registrar.registerScheme("/opt/quorlan/Quorlan");

    EXPECT_EQ(entry(), firstEntry);
    EXPECT_EQ(mimeApps(), firstMimeApps);
}

TEST_F(UrlSchemeRegistrarTest, RegisteringAgainFollowsAMovedProgram) {
    registrar.registerScheme("/opt/old/Quorlan");
    registrar.registerScheme("/opt/new/Quorlan");

    // The entry is rewritten as a whole, so the old path is gone and one program argument is left.
    EXPECT_EQ(execArguments(entry()), (std::vector<std::string>{"/opt/new/Quorlan", "%u"}));
}

TEST_F(UrlSchemeRegistrarTest, TrimsWhiteSpaceAroundThePath) {
    // The bytes C2 A0 are a no-break space, so trimming has to go beyond ASCII. The space inside
    // my app is part of the path and stays.
    registrar.registerScheme(" \t/opt/my app/Quorlan\xC2\xA0 ");

    EXPECT_EQ(execArguments(entry()), (std::vector<std::string>{"/opt/my app/Quorlan", "%u"}));
}

// A path that must be turned down, with the exact message expected for it.
struct Refusal {
    const char *name;
    std::string path;
    const char *message;
};

class UrlSchemeRefusalTest : public UrlSchemeRegistrarTest,
                             public ::testing::WithParamInterface<Refusal> {};

TEST_P(UrlSchemeRefusalTest, RefusesThePathAndWritesNothing) {
    try {
        registrar.registerScheme(GetParam().path);
        // Reached only when the path was accepted; FAIL also leaves the test, so the checks after
        // the try block are skipped.
        FAIL() << "accepted";
    } catch (const FfiError &error) {
        EXPECT_EQ(error.status(), Status::kBadArgument);
        EXPECT_STREQ(error.what(), GetParam().message);
    }
    // The path has to be judged before the first write, or a refusal could leave one of the two
    // files behind.
    EXPECT_FALSE(std::filesystem::exists(registrar.desktopEntryPath()));
    EXPECT_FALSE(std::filesystem::exists(registrar.mimeAppsPath()));
}

// Trimming comes before the checks: blanks alone count as empty, and a tab is refused only inside
// the path. The newline case would otherwise put a second Exec line into the entry. C2 85 encodes
// U+0085, a control character outside ASCII, so a test of single bytes below 0x20 would miss it.
INSTANTIATE_TEST_SUITE_P(
    Paths, UrlSchemeRefusalTest,
    ::testing::Values(
        Refusal{"Empty", "", "exe_path is empty"},
        Refusal{"BlanksOnly", " \t ", "exe_path is empty"},
        Refusal{"Quote", "/opt/\"quoted\"/Quorlan", "exe_path contains a quote"},
        Refusal{"Newline", "/opt/q\nExec=/bin/evil", "exe_path contains a control character"},
        Refusal{"CarriageReturn", "/opt/q\r/Quorlan", "exe_path contains a control character"},
        Refusal{"InnerTab", "/opt/q\t/Quorlan", "exe_path contains a control character"},
        Refusal{"Delete", "/opt/q\x7F/Quorlan", "exe_path contains a control character"},
        Refusal{"NextLine", "/opt/q\xC2\x85/Quorlan", "exe_path contains a control character"}),
    [](const auto &info) { return info.param.name; });

class UrlSchemeEscapingTest : public UrlSchemeRegistrarTest,
                              public ::testing::WithParamInterface<const char *> {};

TEST_P(UrlSchemeEscapingTest, ThePathReadsBackAsOneArgument) {
    registrar.registerScheme(GetParam());

    const std::string text = entry();
    EXPECT_EQ(execArguments(text), (std::vector<std::string>{GetParam(), "%u"}));
    // One header and six keys make seven lines; any other count means that the path added or
    // swallowed one.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);
}

// The dollar sign, backquote and backslash need an escape inside quotes and the percent sign has
// to be doubled. Spaces and the other shell characters are covered by the quotes alone, and the
// non-ASCII letters pass through unchanged.
INSTANTIATE_TEST_SUITE_P(Paths, UrlSchemeEscapingTest,
                         ::testing::Values("/home/ann/My Apps/Quorlan", "/opt/$HOME/Quorlan",
                                           "/opt/100%/Quorlan", "/opt/%u %f/Quorlan",
                                           "/opt/back\\slash/Quorlan", "/opt/two\\\\/Quorlan",
                                           "/opt/`id`/Quorlan", "/opt/a'b;c&d|e/Quorlan",
                                           "/opt/ünïcødé/Quorlan"));

TEST_F(UrlSchemeRegistrarTest, KeepsWhatElseTheUserListsAndReplacesAnotherHandler) {
    writeText(registrar.mimeAppsPath(), "[Added Associations]\n"
                                        "text/plain=editor.desktop;\n"
                                        "\n"
                                        "[Default Applications]\n"
                                        "x-scheme-handler/quorlan=other.desktop\n"
                                        "x-scheme-handler/https=browser.desktop\n");
    ::chmod(registrar.mimeAppsPath().c_str(), 0600);

    registrar.registerScheme("/opt/quorlan/Quorlan");

    // The handler is replaced on its own line, so the order of the user's other entries is kept.
    EXPECT_EQ(mimeApps(), "[Added Associations]\n"
                          "text/plain=editor.desktop;\n"
                          "\n"
                          "[Default Applications]\n"
                          "x-scheme-handler/quorlan=quorlan-url-handler.desktop\n"
                          "x-scheme-handler/https=browser.desktop\n");
    // The mode set above has to survive the rewrite; a newly created file would normally get wider
    // permissions.
    EXPECT_EQ(std::filesystem::status(registrar.mimeAppsPath()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    registrar.unregisterScheme();

    // Only the registrar's own line goes. The earlier other.desktop is not brought back, since
    // registering did not keep it.
    EXPECT_EQ(mimeApps(), "[Added Associations]\n"
                          "text/plain=editor.desktop;\n"
                          "\n"
                          "[Default Applications]\n"
                          "x-scheme-handler/https=browser.desktop\n");
}

TEST_F(UrlSchemeRegistrarTest, WritesThroughALinkedMimeAppsList) {
    writeText(home.path() / "dotfiles" / "mimeapps.list", "[Default Applications]\n");
    std::filesystem::create_directories(home.path() / "config");
    std::filesystem::create_symlink(home.path() / "dotfiles" / "mimeapps.list",
                                    registrar.mimeAppsPath());

    registrar.registerScheme("/opt/quorlan/Quorlan");

    // The link has to remain a link with the new text in its target; renaming a new file over the
    // link would cut off the user's copy.
    EXPECT_TRUE(std::filesystem::is_symlink(registrar.mimeAppsPath()));
    EXPECT_EQ(readText(home.path() / "dotfiles" / "mimeapps.list"),
              "[Default Applications]\n"
              "x-scheme-handler/quorlan=quorlan-url-handler.desktop\n");
}

TEST_F(UrlSchemeRegistrarTest, UnregisterRemovesBothFiles) {
    registrar.registerScheme("/opt/quorlan/Quorlan");

    registrar.unregisterScheme();

    EXPECT_FALSE(std::filesystem::exists(registrar.desktopEntryPath()));
    // The list held nothing but this default, so the file itself is removed and not left empty.
    EXPECT_FALSE(std::filesystem::exists(registrar.mimeAppsPath()));
}

TEST_F(UrlSchemeRegistrarTest, UnregisterOfNothingSucceedsAndWritesNothing) {
    EXPECT_NO_THROW(registrar.unregisterScheme());

    // Not even the folders may appear, so removal must not create them on its way.
    EXPECT_FALSE(std::filesystem::exists(home.path() / "data"));
    EXPECT_FALSE(std::filesystem::exists(home.path() / "config"));
}

TEST_F(UrlSchemeRegistrarTest, AFolderThatCannotBeMadeIsASystemFailure) {
    writeText(home.path() / "data", "a file where the data home should be");

    try {
        registrar.registerScheme("/opt/quorlan/Quorlan");
        FAIL() << "accepted";
    } catch (const FfiError &error) {
        EXPECT_EQ(error.status(), Status::kSystem);
        // rfind with position 0 matches only at the start, so this checks the beginning of the
        // message and leaves the rest, which may vary, open.
        EXPECT_EQ(
            std::string(error.what()).rfind("cannot create " + (home.path() / "data").string(), 0),
            0u)
            << error.what();
    }
}

} // namespace
} // namespace quorlan::native
