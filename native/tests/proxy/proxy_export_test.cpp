// qn_proxy_for over the real libproxy, configured through the proxy
// environment variables (libproxy's configuration outside a desktop).
#include "native_library.h"
#include "temp_env.h"

#include <gtest/gtest.h>

namespace quorlan::native::test {
namespace {

std::string proxyFor(const NativeLibrary &library, const char *url) {
    char *answer = nullptr;
    EXPECT_EQ(library->proxyFor(url, &answer), QN_OK) << library.lastError().value_or("");
    return library.takeText(answer).value_or("<null>");
}

TEST(ProxyExport, AnswersFromTheSystemConfiguration) {
    ScopedEnvironment environment;
    // No desktop session: libproxy reads the environment.
    for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "no_proxy", "NO_PROXY", "all_proxy",
                             "ALL_PROXY", "ftp_proxy", "HTTP_PROXY", "HTTPS_PROXY"})
        environment.set(name, std::nullopt);
    environment.set("http_proxy", "http://user:secret@proxy.test:3128");
    environment.set("https_proxy", "http://secure.test:8443/");
    NativeLibrary library;
    EXPECT_EQ(proxyFor(library, "http://example.test/"), "PROXY proxy.test:3128; DIRECT");
    EXPECT_EQ(proxyFor(library, "https://example.test/"), "PROXY secure.test:8443; DIRECT");

    // A changed configuration is not seen while the answer is fresh.
    environment.set("http_proxy", std::nullopt);
    EXPECT_EQ(proxyFor(library, "HTTP://EXAMPLE.test:80/x"), "PROXY proxy.test:3128; DIRECT");
    EXPECT_EQ(proxyFor(library, "http://other.test/"), "DIRECT");
}

} // namespace
} // namespace quorlan::native::test
