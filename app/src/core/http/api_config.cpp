/*
 * Turns the build's setting text into an origin and a target, or throws ApiConfigError. The text
 * is trimmed and matched against the special forms first, and only what remains is parsed as a URL
 * and cut down to its origin.
 */
#include "core/http/api_config.h"

#include <QString>
#include <utility>

#ifndef QUORLAN_API_BASE
#error "QUORLAN_API_BASE must be defined by the build"
#endif

namespace quorlan {

namespace {

std::string describe(std::string_view value, std::string_view message) {
    return "Invalid argument (" + std::string(ApiConfigError::kSettingName) +
           "): " + std::string(message) + ": \"" + std::string(value) + "\"";
}

} // namespace

std::string toString(ApiTarget target) {
    switch (target) {
    case ApiTarget::http:
        return "ApiTarget.http";
    case ApiTarget::inProcessFixtures:
        return "ApiTarget.inProcessFixtures";
    }
    return "ApiTarget.unknown";
}

// The base is initialised before the members, so describe reads both texts before they are moved
// from.
ApiConfigError::ApiConfigError(std::string value, std::string message)
    : std::invalid_argument(describe(value, message))
    , value_(std::move(value))
    , message_(std::move(message)) {}

ApiConfig::ApiConfig(QUrl origin, ApiTarget target)
    : origin_(std::move(origin))
    , target_(target) {}

ApiConfig ApiConfig::fromEnvironment() {
    return fromSetting(QUORLAN_API_BASE);
}

ApiConfig ApiConfig::fromSetting(std::string_view apiBase) {
    // Text of nothing but spaces becomes empty here and selects production.
    const QString text = QString::fromUtf8(apiBase.data(), qsizetype(apiBase.size())).trimmed();
    if (text.isEmpty())
        return {QUrl(QString::fromLatin1(kProductionOrigin)), ApiTarget::http};
    if (text == QLatin1String("fixture:") || text == QLatin1String("fixtures"))
        return {QUrl(QString::fromLatin1(kFixtureOrigin)), ApiTarget::inProcessFixtures};

    // Strict parsing rejects malformed text instead of repairing it. A bare host name still
    // parses, as a relative path with no scheme, and "localhost:8080" parses with the scheme
    // "localhost"; the scheme check below turns both away.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        throw ApiConfigError(std::string(apiBase), url.errorString().toStdString());
    const QString scheme = url.scheme();
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        throw ApiConfigError(std::string(apiBase), std::string(ApiConfigError::kNotAnOrigin));

    // Only scheme, host and port survive: no path, query, fragment or user info.
    QUrl origin;
    origin.setScheme(scheme);
    origin.setHost(url.host());
    // With no port stated, port() gives -1, and setting -1 leaves the origin without one.
    origin.setPort(url.port());
    return {origin, ApiTarget::http};
}

QUrl ApiConfig::downloadsUrl() const {
    QUrl url = origin_;
    url.setPath(QStringLiteral("/downloads/desktop/"));
    return url;
}

} // namespace quorlan
