#pragma once

#include "core/http/product_domain.h"

#include <QUrl>
#include <chrono>
#include <quorlan_version.h>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorlan {

// Where the API goes: a real backend over HTTP, or the built-in fixtures.
enum class ApiTarget { http, inProcessFixtures };

// "ApiTarget.http", "ApiTarget.inProcessFixtures".
std::string toString(ApiTarget target);

// The build setting QUORLAN_API_BASE names no usable backend.
class ApiConfigError : public std::invalid_argument {
public:
    static constexpr std::string_view kSettingName = "QUORLAN_API_BASE";
    static constexpr std::string_view kNotAnOrigin = "must be an http(s) origin or \"fixture:\"";

    ApiConfigError(std::string value, std::string message);

    // The setting's text as given.
    const std::string &value() const { return value_; }
    const std::string &message() const { return message_; }

private:
    std::string value_;
    std::string message_;
};

// Where the backend is, and the time limits and connection settings every
// request uses. Decided once at start from the build setting; never changes.
class ApiConfig {
public:
    // The backend used when the build names none: the product domain's API
    // host (api_config_test holds the two together).
    static constexpr std::string_view kProductionOrigin = "https://api.quorlan.app";
    // The fixtures target needs an origin for building addresses; the
    // reserved .invalid domain guarantees nothing is ever contacted there.
    static constexpr std::string_view kFixtureOrigin = "http://fixtures.invalid";
    // The platform word of the client tag.
    static constexpr std::string_view kClientPlatform = "linux";

    ApiConfig(QUrl origin, ApiTarget target);

    // From the compiled-in QUORLAN_API_BASE.
    static ApiConfig fromEnvironment();
    // From a QUORLAN_API_BASE text: empty for production, "fixture:" or
    // "fixtures" for the built-in fixtures, else an http(s) origin (path,
    // query and fragment dropped). Throws ApiConfigError.
    static ApiConfig fromSetting(std::string_view apiBase);

    // Scheme, host and, when stated, port; no path.
    const QUrl &origin() const { return origin_; }
    ApiTarget target() const { return target_; }
    // The program's version, from the build.
    std::string_view appVersion() const { return kAppVersion; }
    // The tag every request and the diagnostics carry: the platform, then
    // the version ("linux/0.3.2").
    std::string clientTag() const {
        return std::string(kClientPlatform) + "/" + std::string(appVersion());
    }

    std::chrono::seconds connectTimeout() const { return std::chrono::seconds{10}; }
    std::chrono::seconds idleTimeout() const { return std::chrono::seconds{90}; }
    std::chrono::seconds readTimeout() const { return std::chrono::seconds{25}; }
    std::chrono::seconds writeTimeout() const { return std::chrono::seconds{25}; }
    std::chrono::seconds longTimeout() const { return std::chrono::seconds{60}; }
    std::chrono::seconds refreshTimeout() const { return std::chrono::seconds{120}; }
    int maxConnectionsPerHost() const { return 6; }

    // The origin with the path "/downloads/desktop/".
    QUrl downloadsUrl() const;

private:
    QUrl origin_;
    ApiTarget target_;
};

} // namespace quorlan
