#pragma once

#include <QList>
#include <QNetworkProxy>
#include <string>
#include <string_view>

namespace quorlan {

// Cleans an answer in the automatic proxy configuration form ("DIRECT",
// "PROXY host:port", items separated by ";"): trims it, drops empty items,
// makes sure it ends with "DIRECT" and joins the items with "; ". An empty
// answer, or one with any item other than "DIRECT" or "PROXY host:port", is
// "DIRECT": an answer this client cannot fully use is not used at all.
std::string normalizePacAnswer(std::string_view answer);

// The proxies of a normalised answer, in its order: "PROXY host:port" as an
// HTTP proxy, "DIRECT" as no proxy.
QList<QNetworkProxy> proxiesFromAnswer(std::string_view normalizedAnswer);

} // namespace quorlan
