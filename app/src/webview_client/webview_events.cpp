/*
 * Builds the one-line texts of the two event records; a failure kind outside the enumeration
 * prints under its catch-all name, while reason and exit code print as the raw numbers sent.
 */
#include "webview_client/webview_events.h"

namespace quorlan::webview_client {

std::string WebviewProcessFailure::toText() const {
    return "WebviewProcessFailure(" + std::string(memberName(failedKind())) + ", reason " +
           std::to_string(reason) + ", exit " + std::to_string(exitCode) + ")";
}

std::string WebviewBlockedEvent::toText() const {
    return "WebviewBlockedEvent(" + what + ", " + uri + ")";
}

} // namespace quorlan::webview_client
