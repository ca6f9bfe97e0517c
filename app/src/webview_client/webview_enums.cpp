/*
 * Turns numeric indices into enum values and enum values into text. Each name array is indexed by
 * the enum's number, so it must follow the order of its enum. The index functions check the range
 * before casting: an index that does not fit becomes the unknown member or, for loading states, a
 * false return. toText() puts the type's name before what memberName() finds.
 */
#include "webview_client/webview_enums.h"

#include <array>
#include <cstddef>

namespace quorlan::webview_client {

namespace {

constexpr std::array<std::string_view, 3> kLoadingStates{"none", "loading", "navigationCompleted"};

constexpr std::array<std::string_view, 19> kWebErrorStatuses{
    "unknown",
    "certificateCommonNameIsIncorrect",
    "certificateExpired",
    "clientCertificateContainsErrors",
    "certificateRevoked",
    "certificateIsInvalid",
    "serverUnreachable",
    "timeout",
    "errorHttpInvalidServerResponse",
    "connectionAborted",
    "connectionReset",
    "disconnected",
    "cannotConnect",
    "hostNameNotResolved",
    "operationCanceled",
    "redirectFailed",
    "unexpectedError",
    "validAuthenticationCredentialsRequired",
    "validProxyAuthenticationRequired",
};

// "unknown" comes last here, whereas it comes first among the error statuses;
// processFailedKindAt() relies on that position.
constexpr std::array<std::string_view, 9> kProcessFailedKinds{
    "browserProcessExited",     "renderProcessExited",      "renderProcessUnresponsive",
    "frameRenderProcessExited", "utilityProcessExited",     "sandboxHelperProcessExited",
    "gpuProcessExited",         "ppapiPluginProcessExited", "unknown",
};

constexpr std::array<std::string_view, 6> kPointerEventKinds{"activate", "down", "enter",
                                                             "leave",    "up",   "update"};

constexpr std::array<std::string_view, 4> kPointerButtons{"none", "primary", "secondary",
                                                          "tertiary"};

template <typename Enum, std::size_t N>
std::string_view nameIn(const std::array<std::string_view, N> &names, Enum value) {
    // at() throws std::out_of_range if the value was cast from a number beyond the array.
    return names.at(static_cast<std::size_t>(value));
}

// For example, "PointerButton" and "primary" give "PointerButton.primary".
std::string dotted(std::string_view type, std::string_view member) {
    std::string text(type);
    text += '.';
    text += member;
    return text;
}

} // namespace

WebErrorStatus webErrorStatusAt(std::int64_t index) {
    // With 19 names, 0 to 18 are cast, while -1 and 19 give unknown. The comparison is made in 64
    // bits before the cast, so a huge index cannot be cut down to a valid one.
    if (index < 0 || index >= static_cast<std::int64_t>(kWebErrorStatuses.size()))
        return WebErrorStatus::unknown;
    return static_cast<WebErrorStatus>(index);
}

WebviewProcessFailedKind processFailedKindAt(std::int64_t index) {
    // The bound is the unknown member itself: 0 to 7 are cast and 8 already returns unknown. A new
    // kind has to go before it, in the enum and in the array.
    if (index < 0 || index >= static_cast<std::int64_t>(WebviewProcessFailedKind::unknown))
        return WebviewProcessFailedKind::unknown;
    return static_cast<WebviewProcessFailedKind>(index);
}

bool loadingStateAt(std::int64_t index, LoadingState &state) {
    // On false, `state` is left untouched, so the caller must test the result before using it.
    if (index < 0 || index >= static_cast<std::int64_t>(kLoadingStates.size()))
        return false;
    state = static_cast<LoadingState>(index);
    return true;
}

// The views returned by this group point at string literals and stay valid for the whole run.
std::string_view memberName(LoadingState value) {
    return nameIn(kLoadingStates, value);
}
std::string_view memberName(WebErrorStatus value) {
    return nameIn(kWebErrorStatuses, value);
}
std::string_view memberName(WebviewProcessFailedKind value) {
    return nameIn(kProcessFailedKinds, value);
}
std::string_view memberName(WebviewPointerEventKind value) {
    return nameIn(kPointerEventKinds, value);
}
std::string_view memberName(PointerButton value) {
    return nameIn(kPointerButtons, value);
}

std::string toText(LoadingState value) {
    return dotted("LoadingState", memberName(value));
}
std::string toText(WebErrorStatus value) {
    return dotted("WebErrorStatus", memberName(value));
}
std::string toText(WebviewProcessFailedKind value) {
    return dotted("WebviewProcessFailedKind", memberName(value));
}
std::string toText(WebviewPointerEventKind value) {
    return dotted("WebviewPointerEventKind", memberName(value));
}
std::string toText(PointerButton value) {
    return dotted("PointerButton", memberName(value));
}

} // namespace quorlan::webview_client
