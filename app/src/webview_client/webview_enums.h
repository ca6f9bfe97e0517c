#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorlan::webview_client {

// The enumerations below travel over the plug-in's channels as indices, so
// the order of their members is part of the channel contract.

// What the page's loading is doing ("loadingStateChanged").
enum class LoadingState { none, loading, navigationCompleted };

// Why a navigation failed ("onLoadError"), in the browser's status order.
enum class WebErrorStatus {
    unknown,
    certificateCommonNameIsIncorrect,
    certificateExpired,
    clientCertificateContainsErrors,
    certificateRevoked,
    certificateIsInvalid,
    serverUnreachable,
    timeout,
    errorHttpInvalidServerResponse,
    connectionAborted,
    connectionReset,
    disconnected,
    cannotConnect,
    hostNameNotResolved,
    operationCanceled,
    redirectFailed,
    unexpectedError,
    validAuthenticationCredentialsRequired,
    validProxyAuthenticationRequired,
};

// Which browser process failed ("processFailed"); the last member catches
// every kind the plug-in may add later.
enum class WebviewProcessFailedKind {
    browserProcessExited,
    renderProcessExited,
    renderProcessUnresponsive,
    frameRenderProcessExited,
    utilityProcessExited,
    sandboxHelperProcessExited,
    gpuProcessExited,
    ppapiPluginProcessExited,
    unknown,
};

// The plug-in reads 0 activate, 1 down, 2 enter, 3 leave, 4 up, 5 update.
enum class WebviewPointerEventKind { activate, down, enter, leave, up, update };

// The plug-in reads 1 left, 2 right, 3 middle.
enum class PointerButton { none, primary, secondary, tertiary };

// Indices from the wire: anything out of range is the catch-all member.
WebErrorStatus webErrorStatusAt(std::int64_t index);
WebviewProcessFailedKind processFailedKindAt(std::int64_t index);
// No catch-all: false for an index the plug-in never sends.
bool loadingStateAt(std::int64_t index, LoadingState &state);

// Member names, and the text forms "<Type>.<member>".
std::string_view memberName(LoadingState value);
std::string_view memberName(WebErrorStatus value);
std::string_view memberName(WebviewProcessFailedKind value);
std::string_view memberName(WebviewPointerEventKind value);
std::string_view memberName(PointerButton value);

std::string toText(LoadingState value);
std::string toText(WebErrorStatus value);
std::string toText(WebviewProcessFailedKind value);
std::string toText(WebviewPointerEventKind value);
std::string toText(PointerButton value);

} // namespace quorlan::webview_client
