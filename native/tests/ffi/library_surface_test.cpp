// What the built file shows the outside: the qn_* exports and nothing else,
// and a header that plain C accepts.
#include "native_library.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

extern "C" int quorlan_native_header_matches(void);

namespace quorlan::native::test {
namespace {

TEST(LibrarySurface, OnlyTheExportsAreVisible) {
    const std::string command =
        "nm -D --defined-only '" + NativeLibrary::builtPath().string() + "' 2>/dev/null";
    std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> symbols;
    char line[512];
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
        std::string text(line);
        const auto space = text.find_last_of(' ');
        std::string name = text.substr(space + 1);
        name.erase(name.find_last_not_of("\r\n") + 1);
        symbols.insert(name);
    }
    const std::set<std::string> expected = {
        "qn_away_now", "qn_battery_json", "qn_free",    "qn_free_bytes", "qn_last_error",
        "qn_open",     "qn_pkce_new",     "qn_protect", "qn_prove",      "qn_proxy_for",
        "qn_seal",     "qn_unprotect",    "qn_version"};
    EXPECT_EQ(symbols, expected);
}

TEST(LibrarySurface, HeaderCompilesAsCWithTheBoundSignatures) {
    EXPECT_EQ(quorlan_native_header_matches(), 1);
}

} // namespace
} // namespace quorlan::native::test
