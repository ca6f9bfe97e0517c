#pragma once

#include <QString>
#include <QUrl>
#include <string_view>

namespace quorlan {

// The product's one domain: every text that names the website names this,
// and the backend lives on its "api." host.
inline constexpr std::string_view kProductDomain = "quorlan.app";

// "https://quorlan.app/": the website a student downloads the app from.
inline QUrl productWebsite() {
    return QUrl(
        QStringLiteral("https://") +
        QString::fromUtf8(kProductDomain.data(), static_cast<qsizetype>(kProductDomain.size())) +
        QLatin1Char('/'));
}

} // namespace quorlan
