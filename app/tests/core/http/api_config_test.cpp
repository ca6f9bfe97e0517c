#include "core/http/api_config.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace quorlan {
namespace {

struct SettingCase {
    const char *setting;
    std::optional<std::string> origin; // none: the setting is refused
    ApiTarget target = ApiTarget::http;
};

void PrintTo(const SettingCase &c, std::ostream *out) {
    *out << '"' << c.setting << '"';
}

class ApiConfigSettingTest : public testing::TestWithParam<SettingCase> {};

TEST_P(ApiConfigSettingTest, GivesTheOriginOrRefuses) {
    const auto &c = GetParam();
    if (!c.origin) {
        try {
            ApiConfig::fromSetting(c.setting);
            FAIL() << "accepted " << c.setting;
        } catch (const ApiConfigError &error) {
            EXPECT_EQ(error.value(), c.setting);
            EXPECT_NE(std::string(error.what()).find("QUORLAN_API_BASE"), std::string::npos);
        }
        return;
    }
    const auto config = ApiConfig::fromSetting(c.setting);
    EXPECT_EQ(config.origin().toString().toStdString(), *c.origin);
    EXPECT_EQ(config.target(), c.target);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ApiConfigSettingTest,
    testing::Values(
        SettingCase{"", "https://api.quorlan.app"}, SettingCase{"   ", "https://api.quorlan.app"},
        SettingCase{"fixture:", "http://fixtures.invalid", ApiTarget::inProcessFixtures},
        SettingCase{" fixtures ", "http://fixtures.invalid", ApiTarget::inProcessFixtures},
        SettingCase{"  https://api.example.test:8443/base/path?x=1#frag  ",
                    "https://api.example.test:8443"},
        SettingCase{"http://127.0.0.1:8000", "http://127.0.0.1:8000"},
        SettingCase{"HTTPS://Api.Example.Test/", "https://api.example.test"},
        SettingCase{"https://user:secret@api.example.test", "https://api.example.test"},
        SettingCase{"http://[::1]:9000/x", "http://[::1]:9000"},
        SettingCase{"ftp://api.example.test", std::nullopt},
        SettingCase{"api.example.test", std::nullopt}, SettingCase{"http://", std::nullopt},
        SettingCase{"fixture:x", std::nullopt}, SettingCase{"http://exa mple.test", std::nullopt}));

TEST(ApiConfigTest, NotAnOriginCarriesTheFixedMessage) {
    try {
        ApiConfig::fromSetting("ftp://api.example.test");
        FAIL();
    } catch (const ApiConfigError &error) {
        EXPECT_EQ(error.message(), "must be an http(s) origin or \"fixture:\"");
    }
}

TEST(ApiConfigTest, FromEnvironmentReadsTheBuildSetting) {
    const auto config = ApiConfig::fromEnvironment();
    const auto expected = ApiConfig::fromSetting(QUORLAN_API_BASE);
    EXPECT_EQ(config.origin(), expected.origin());
    EXPECT_EQ(config.target(), expected.target());
}

TEST(ApiConfigTest, FixedSettingsAndDerivedValues) {
    const auto config = ApiConfig::fromSetting("https://api.example.test:8443/x");
    EXPECT_EQ(config.downloadsUrl().toString().toStdString(),
              "https://api.example.test:8443/downloads/desktop/");
    EXPECT_EQ(config.appVersion(), "0.3.2");
    EXPECT_EQ(config.clientTag(), "linux/0.3.2");
    EXPECT_EQ(config.readTimeout().count(), 25);
    EXPECT_EQ(config.longTimeout().count(), 60);
    EXPECT_EQ(config.refreshTimeout().count(), 120);
    EXPECT_EQ(toString(ApiTarget::inProcessFixtures), "ApiTarget.inProcessFixtures");
    EXPECT_EQ(toString(ApiTarget::http), "ApiTarget.http");
}

TEST(ApiConfigTest, TheBackendAndTheWebsiteShareTheOneProductDomain) {
    EXPECT_EQ(ApiConfig::kProductionOrigin, "https://api." + std::string(kProductDomain));
    EXPECT_EQ(productWebsite().host().toStdString(), kProductDomain);
}

} // namespace
} // namespace quorlan
