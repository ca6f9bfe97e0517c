/*
 * Handles proxy answers in two steps: normalizePacAnswer checks raw text and gives it a closing
 * DIRECT, and proxiesFromAnswer turns that text into Qt proxies. Both split the text with items().
 * The second step needs the first, as it takes the space and the colon of a PROXY item for
 * granted.
 */
#include "core/http/proxy_answer.h"

#include "core/models/wire_text.h"

#include <QString>
#include <regex>
#include <vector>

namespace quorlan {

namespace {

constexpr std::string_view kDirect = "DIRECT";
std::vector<std::string_view> items(std::string_view answer) {
    std::vector<std::string_view> result;
    while (true) {
        const auto end = answer.find(';');
        // Without a further ";" `end` is npos and substr takes the rest, so the last item is
        // handled before the return.
        const auto item = trimAsciiSpace(answer.substr(0, end));
        if (!item.empty())
            result.push_back(item);
        if (end == std::string_view::npos)
            return result;
        answer.remove_prefix(end + 1);
    }
}

// The port's range is not checked here: "PROXY a:99999" passes and is skipped later by
// proxiesFromAnswer.
bool isProxyItem(std::string_view item) {
    static const std::regex pattern(R"(^PROXY [^\s;]+:\d+$)");
    return std::regex_match(item.begin(), item.end(), pattern);
}

} // namespace

std::string normalizePacAnswer(std::string_view answer) {
    const auto list = items(trimAsciiSpace(answer));
    if (list.empty())
        return std::string(kDirect);
    for (const auto item : list) {
        if (item != kDirect && !isProxyItem(item))
            return std::string(kDirect);
    }
    std::string result;
    for (const auto item : list) {
        if (!result.empty())
            result += "; ";
        result += item;
    }
    // Looks at the last item alone: "PROXY a:1;PROXY b:2" becomes "PROXY a:1; PROXY b:2; DIRECT".
    if (list.back() != kDirect)
        result += "; DIRECT";
    return result;
}

QList<QNetworkProxy> proxiesFromAnswer(std::string_view normalizedAnswer) {
    QList<QNetworkProxy> proxies;
    for (const auto item : items(normalizedAnswer)) {
        if (item == kDirect) {
            proxies.append(QNetworkProxy(QNetworkProxy::NoProxy));
            continue;
        }
        // "PROXY host:port"; the host may itself hold colons (an IPv6 address).
        const auto hostPort = item.substr(item.find(' ') + 1);
        // Splits at the last colon: "[::1]:8080" gives host "[::1]" and port 8080, and the host
        // then loses its brackets.
        const auto colon = hostPort.rfind(':');
        QString host = QString::fromUtf8(hostPort.data(), qsizetype(colon));
        if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
            host = host.mid(1, host.size() - 2);
        bool ok = false;
        const uint port = QString::fromUtf8(hostPort.substr(colon + 1).data(),
                                            qsizetype(hostPort.size() - colon - 1))
                              .toUInt(&ok);
        // A port that does not fit is no usable proxy: skip the item, the
        // trailing DIRECT still stands.
        if (!ok || port > 65535 || host.isEmpty())
            continue;
        proxies.append(QNetworkProxy(QNetworkProxy::HttpProxy, host, quint16(port)));
    }
    // Qt expects at least one entry, even when each item was skipped.
    if (proxies.isEmpty())
        proxies.append(QNetworkProxy(QNetworkProxy::NoProxy));
    return proxies;
}

} // namespace quorlan
