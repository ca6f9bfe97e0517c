// The look-up's choice between automatic and manual settings, and its cache,
// over a fake system configuration and a fake clock.
#include "ffi/ffi_error.h"
#include "proxy/proxy_lookup.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorlan::native {
namespace {

using namespace std::chrono_literals;

class FakeSystemProxy : public SystemProxy {
public:
    std::optional<ProxySettings> configured = ProxySettings{};
    std::optional<AutoProxyAnswer> automatic;
    int settingsReads = 0;
    std::vector<std::string> autoUrls;

    std::optional<ProxySettings> settings() override {
        ++settingsReads;
        return configured;
    }
    std::optional<AutoProxyAnswer> autoProxy(const std::string &url,
                                             const ProxySettings &) override {
        autoUrls.push_back(url);
        return automatic;
    }
};

// A look-up over a fake system configuration, on a clock the test moves.
struct Harness {
    Harness() {
        auto fake = std::make_unique<FakeSystemProxy>();
        system = fake.get();
        lookup = std::make_unique<ProxyLookup>(std::move(fake), [this] { return now; });
    }
    Harness(const Harness &) = delete;
    Harness &operator=(const Harness &) = delete;

    FakeSystemProxy *system = nullptr;
    std::chrono::steady_clock::time_point now{};
    std::unique_ptr<ProxyLookup> lookup;
};

class ProxyLookupTest : public testing::Test, protected Harness {};

TEST_F(ProxyLookupTest, SettingsDecideTheAnswer) {
    struct Case {
        const char *label;
        std::optional<ProxySettings> settings;
        std::optional<AutoProxyAnswer> automatic;
        const char *url;
        const char *answer;
        bool asksAutomatic;
    };
    const ProxySettings autoDetect{true, std::nullopt, std::nullopt, std::nullopt};
    const ProxySettings script{false, "http://wpad/proxy.pac", "manual:1", std::nullopt};
    const ProxySettings manual{false, std::nullopt, "http=p1:3128;https=p2",
                               "<local>;*.corp.example"};
    const ProxySettings autoThenManual{true, std::nullopt, "m:8080", std::nullopt};
    const ProxySettings socksOnly{false, std::nullopt, "socks=s:1080", std::nullopt};
    const std::vector<Case> cases = {
        {"detected proxy", autoDetect, AutoProxyAnswer{true, "http://a:1;direct"},
         "https://x.example/", "PROXY a:1; DIRECT", true},
        {"detection says direct", autoDetect, AutoProxyAnswer{false, "DIRECT"},
         "https://x.example/", "DIRECT", true},
        {"detection fails, no manual proxy", autoDetect, std::nullopt, "https://x.example/",
         "DIRECT", true},
        {"script fails, manual proxy", script, std::nullopt, "http://x.example/",
         "PROXY manual:1; DIRECT", true},
        {"detection fails, manual proxy", autoThenManual, std::nullopt, "ws://x.example/",
         "PROXY m:8080; DIRECT", true},
        {"manual, per scheme", manual, std::nullopt, "wss://x.example/", "PROXY p2:80; DIRECT",
         false},
        {"manual, bypassed local name", manual, std::nullopt, "http://intranet/", "DIRECT", false},
        {"manual, bypassed domain", manual, std::nullopt, "https://a.corp.example:8443/", "DIRECT",
         false},
        {"manual SOCKS only", socksOnly, std::nullopt, "http://x.example/", "DIRECT", false},
        {"settings unreadable: detection tried", std::nullopt, AutoProxyAnswer{true, "http://d:3"},
         "http://x.example/", "PROXY d:3; DIRECT", true},
        {"nothing configured", ProxySettings{}, std::nullopt, "http://x.example/", "DIRECT", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Harness fresh;
        fresh.system->configured = c.settings;
        fresh.system->automatic = c.automatic;
        EXPECT_EQ(fresh.lookup->proxyFor(c.url), c.answer);
        EXPECT_EQ(fresh.system->autoUrls.size(), c.asksAutomatic ? 1u : 0u);
    }
}

TEST_F(ProxyLookupTest, AutomaticConfigurationGetsTheUrlAsGiven) {
    system->configured = ProxySettings{true, std::nullopt, std::nullopt, std::nullopt};
    lookup->proxyFor("  HTTPS://User@X.Example:443/a b?c#d");
    ASSERT_EQ(system->autoUrls.size(), 1u);
    EXPECT_EQ(system->autoUrls[0], "  HTTPS://User@X.Example:443/a b?c#d");
}

TEST_F(ProxyLookupTest, AnswersAreKeptPerSchemeHostAndPortFor300Seconds) {
    system->configured = ProxySettings{false, std::nullopt, "first:1", std::nullopt};
    EXPECT_EQ(lookup->proxyFor("https://Host.Example/"), "PROXY first:1; DIRECT");
    system->configured = ProxySettings{false, std::nullopt, "second:2", std::nullopt};

    // Same key: letter case and the default port do not matter; the changed
    // settings are not seen while the answer is fresh.
    now += 299s + 999ms;
    EXPECT_EQ(lookup->proxyFor("https://host.example:443/other"), "PROXY first:1; DIRECT");
    EXPECT_EQ(system->settingsReads, 1);

    // Other keys: another port, another scheme.
    EXPECT_EQ(lookup->proxyFor("https://host.example:8443/"), "PROXY second:2; DIRECT");
    EXPECT_EQ(lookup->proxyFor("wss://host.example/"), "PROXY second:2; DIRECT");
    EXPECT_EQ(system->settingsReads, 3);

    now += 1ms;
    EXPECT_EQ(lookup->proxyFor("https://host.example/"), "PROXY second:2; DIRECT");
    EXPECT_EQ(system->settingsReads, 4);
}

TEST_F(ProxyLookupTest, FailedLookupsAreKeptRefusedUrlsAreNot) {
    system->configured = ProxySettings{true, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(lookup->proxyFor("http://slow.example/"), "DIRECT");
    system->automatic = AutoProxyAnswer{true, "http://late:1"};
    EXPECT_EQ(lookup->proxyFor("http://slow.example/"), "DIRECT");
    EXPECT_EQ(system->autoUrls.size(), 1u);

    const struct {
        const char *url;
        const char *message;
    } refused[] = {
        {"ftp://files.example/", "unsupported URL scheme ftp"},
        {"file:///etc/passwd", "unsupported URL scheme file"},
        {"//no-scheme", "not a URL (no scheme)"},
        {"https:///", "the URL has no host"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.url);
        try {
            lookup->proxyFor(r.url);
            ADD_FAILURE() << "answered";
        } catch (const FfiError &error) {
            EXPECT_EQ(error.status(), Status::kBadArgument);
            EXPECT_STREQ(error.what(), r.message);
        }
    }
    EXPECT_EQ(system->settingsReads, 1);
}

} // namespace
} // namespace quorlan::native
