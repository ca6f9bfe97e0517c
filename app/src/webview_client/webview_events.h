#pragma once

#include "webview_client/webview_enums.h"

#include <QMetaType>
#include <cstdint>
#include <string>

namespace quorlan::webview_client {

// A browser process of the view failed. `kind` is kept as sent: an index of
// WebviewProcessFailedKind that may lie outside it.
struct WebviewProcessFailure {
    std::int64_t kind = 0;
    std::int64_t reason = 0;
    std::int64_t exitCode = 0;

    WebviewProcessFailedKind failedKind() const { return processFailedKindAt(kind); }
    // "WebviewProcessFailure(<kind name>, reason <reason>, exit <exit code>)"
    std::string toText() const;

    friend bool operator==(const WebviewProcessFailure &, const WebviewProcessFailure &) = default;
};

// Something the island policy refused: what it was (navigation, frame,
// resource, newWindow, permission, download, externalUri, dialog) and where.
struct WebviewBlockedEvent {
    std::string what;
    std::string uri;

    // "WebviewBlockedEvent(<what>, <uri>)"
    std::string toText() const;

    friend bool operator==(const WebviewBlockedEvent &, const WebviewBlockedEvent &) = default;
};

} // namespace quorlan::webview_client

Q_DECLARE_METATYPE(quorlan::webview_client::WebviewProcessFailure)
Q_DECLARE_METATYPE(quorlan::webview_client::WebviewBlockedEvent)
