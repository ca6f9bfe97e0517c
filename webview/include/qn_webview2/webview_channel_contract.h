#pragma once

#include <cstdint>
#include <string>

// The web view plug-in's channels: names, methods, argument keys, error
// codes and events, one definition for both ends (the plug-in in webview/,
// the application's web view controller). Every value goes with the
// toolkit's standard method codec; "int" below is its 32-bit integer.
namespace quorlan::webview_contract {

// The plug-in channel: versions, creates and disposes views.
namespace plugin {
inline constexpr char kChannel[] = "quorlan/qn_webview2";

// {kBrowserExePath?, kUserDataPath?, kAdditionalArguments?} (strings; any
// other value counts as absent). Refused while views exist or a creation is
// pending. Replies null.
inline constexpr char kInitializeEnvironment[] = "initializeEnvironment";
inline constexpr char kBrowserExePath[] = "browserExePath";
inline constexpr char kUserDataPath[] = "userDataPath";
inline constexpr char kAdditionalArguments[] = "additionalArguments";
// No argument. Replies the browser's version text, or null.
inline constexpr char kGetWebViewVersion[] = "getWebViewVersion";
// No argument. Gives the keyboard focus back to the program's window;
// replies whether that window exists.
inline constexpr char kReclaimFocus[] = "reclaimFocus";
// No argument. Replies {kTextureId: 64-bit integer}, the view's id.
inline constexpr char kInitialize[] = "initialize";
inline constexpr char kTextureId[] = "textureId";
// The view's id (32- or 64-bit integer). Replies null.
inline constexpr char kDispose[] = "dispose";

// Error codes with their fixed messages (an empty message where none).
inline constexpr char kEnvironmentAlreadyInitialized[] = "environment_already_initialized";
inline constexpr char kEnvironmentAlreadyInitializedMessage[] =
    "The webview environment cannot be configured while webviews exist. Dispose all "
    "WebviewControllers first.";
inline constexpr char kUnsupportedPlatform[] = "unsupported_platform";
inline constexpr char kUnsupportedPlatformMessage[] = "The platform is not supported";
inline constexpr char kInvalidArguments[] = "invalid_arguments";
inline constexpr char kInitializeEnvironmentExpectsMap[] = "initializeEnvironment expects a map.";
inline constexpr char kEnvironmentCreationFailed[] = "environment_creation_failed";
// Message: "Creating the webview failed: {reason} (HRESULT: {code})", or
// "Creating the webview failed." without a reason.
inline constexpr char kWebviewCreationFailed[] = "webview_creation_failed";
inline constexpr char kInvalidId[] = "invalid_id";
} // namespace plugin

// One view's method channel, "quorlan/qn_webview2/{id}".
namespace view {
inline std::string methodChannel(std::int64_t textureId) {
    return std::string(plugin::kChannel) + "/" + std::to_string(textureId);
}

// [x double, y double] in logical pixels: mouse move with held buttons.
inline constexpr char kSetCursorPos[] = "setCursorPos";
// [pointer id int, kind int (PointerKind), x, y, size, pressure doubles].
inline constexpr char kSetPointerUpdate[] = "setPointerUpdate";
// [dx double, dy double]: wheel, horizontal first.
inline constexpr char kSetScrollDelta[] = "setScrollDelta";
// {kButton: int (1 left, 2 right, 3 middle), kIsDown: bool}.
inline constexpr char kSetPointerButton[] = "setPointerButton";
inline constexpr char kButton[] = "button";
inline constexpr char kIsDown[] = "isDown";
// [width, height, scale, x, y] doubles: finite, sizes >= 0, scale > 0.
inline constexpr char kSetSize[] = "setSize";
// A string: the URL, or the HTML.
inline constexpr char kLoadUrl[] = "loadUrl";
inline constexpr char kLoadStringContent[] = "loadStringContent";
// No argument.
inline constexpr char kReload[] = "reload";
inline constexpr char kStop[] = "stop";
inline constexpr char kGoBack[] = "goBack";
inline constexpr char kGoForward[] = "goForward";
inline constexpr char kSuspend[] = "suspend";
inline constexpr char kResume[] = "resume";
// [host string, folder string, access int (1 allow, 2 deny cross-origin,
// other deny)].
inline constexpr char kSetVirtualHostNameMapping[] = "setVirtualHostNameMapping";
// The host string.
inline constexpr char kClearVirtualHostNameMapping[] = "clearVirtualHostNameMapping";
// The script string; replies the script's id string.
inline constexpr char kAddScriptToExecuteOnDocumentCreated[] =
    "addScriptToExecuteOnDocumentCreated";
// The script id string.
inline constexpr char kRemoveScriptToExecuteOnDocumentCreated[] =
    "removeScriptToExecuteOnDocumentCreated";
// The script string; replies the result as JSON text.
inline constexpr char kExecuteScript[] = "executeScript";
// JSON text.
inline constexpr char kPostWebMessage[] = "postWebMessage";
// A string.
inline constexpr char kSetUserAgent[] = "setUserAgent";
// An int, ARGB.
inline constexpr char kSetBackgroundColor[] = "setBackgroundColor";
// A bool.
inline constexpr char kSetZoomControlEnabled[] = "setZoomControlEnabled";
// A double.
inline constexpr char kSetZoomFactor[] = "setZoomFactor";
// No argument; always refused.
inline constexpr char kOpenDevTools[] = "openDevTools";
// A bool; only false is accepted.
inline constexpr char kSetDevToolsEnabled[] = "setDevToolsEnabled";
// The URL string; replies a list of cookie maps.
inline constexpr char kGetCookies[] = "getCookies";
// A cookie map ("expires" optional, "isSession" not read).
inline constexpr char kSetCookie[] = "setCookie";
// [name string, uri string]; an empty uri means every URL.
inline constexpr char kDeleteCookies[] = "deleteCookies";
// No argument.
inline constexpr char kClearCookies[] = "clearCookies";
inline constexpr char kClearCache[] = "clearCache";
// A bool.
inline constexpr char kSetCacheDisabled[] = "setCacheDisabled";
// An int; accepted and without effect (new windows are always refused).
inline constexpr char kSetPopupWindowPolicy[] = "setPopupWindowPolicy";
// A bool.
inline constexpr char kSetDefaultContextMenusEnabled[] = "setDefaultContextMenusEnabled";
// An int: 0 no limit, n at most n frames a second.
inline constexpr char kSetFpsLimit[] = "setFpsLimit";
// No argument; replies the page as PNG bytes.
inline constexpr char kCapturePreview[] = "capturePreview";
// A bool.
inline constexpr char kSetVisible[] = "setVisible";
// A list of host pattern strings.
inline constexpr char kSetAllowedResourceHosts[] = "setAllowedResourceHosts";
// No argument: gives the keyboard focus to the view.
inline constexpr char kMoveFocus[] = "moveFocus";

// Kinds of "setPointerUpdate"; any other number is an update without
// contact.
enum class PointerKind : std::int32_t {
    Activate = 0,
    Down = 1,
    Enter = 2,
    Leave = 3,
    Up = 4,
    Update = 5
};

// Cookie map keys: strings, "expires" a double (seconds since 1970, -1 when
// unset), bools, "sameSite" an int (0 none, 1 lax, 2 strict).
inline constexpr char kCookieName[] = "name";
inline constexpr char kCookieValue[] = "value";
inline constexpr char kCookieDomain[] = "domain";
inline constexpr char kCookiePath[] = "path";
inline constexpr char kCookieExpires[] = "expires";
inline constexpr char kCookieIsSecure[] = "isSecure";
inline constexpr char kCookieIsHttpOnly[] = "isHttpOnly";
inline constexpr char kCookieIsSession[] = "isSession";
inline constexpr char kCookieSameSite[] = "sameSite";

// Error codes; "invalidArguments" always has an empty message.
inline constexpr char kInvalidArguments[] = "invalidArguments";
inline constexpr char kMethodFailed[] = "method_failed";
inline constexpr char kNotSupported[] = "not_supported";
inline constexpr char kScriptFailed[] = "script_failed";
inline constexpr char kScriptFailedMessage[] = "Executing script failed.";
inline constexpr char kPostFailedMessage[] = "Posting the message failed.";
inline constexpr char kUserAgentFailedMessage[] = "Setting the user agent failed.";
inline constexpr char kBackgroundColorFailedMessage[] = "Setting the background color failed.";
inline constexpr char kZoomControlFailedMessage[] = "Updating the zoom control setting failed.";
inline constexpr char kZoomFactorFailedMessage[] = "Setting the zoom factor failed.";
inline constexpr char kOpenDevToolsFailedMessage[] = "Opening DevTools failed.";
inline constexpr char kDevToolsSettingFailedMessage[] = "Updating the DevTools setting failed.";
inline constexpr char kGetCookiesFailedMessage[] = "Retrieving cookies failed.";
inline constexpr char kSetCookieFailedMessage[] = "Setting the cookie failed.";
inline constexpr char kDeleteCookiesFailedMessage[] = "Deleting cookies failed.";
inline constexpr char kContextMenuFailedMessage[] =
    "Updating the default context menu setting failed.";
inline constexpr char kCapturePreviewFailedMessage[] = "Capturing the preview failed.";
inline constexpr char kFolderMappingFailedMessage[] = "Mapping the folder failed.";
} // namespace view

// One view's event channel, "quorlan/qn_webview2/{id}/events": each event is
// the map {kType: one of the names below, kValue: its value}.
namespace events {
inline std::string eventChannel(std::int64_t textureId) {
    return view::methodChannel(textureId) + "/events";
}

inline constexpr char kType[] = "type";
inline constexpr char kValue[] = "value";

// String: the new URL.
inline constexpr char kUrlChanged[] = "urlChanged";
// Int: the failed navigation's error status; before its kLoadingStateChanged 2.
inline constexpr char kOnLoadError[] = "onLoadError";
// Int: kLoadingStarted or kNavigationCompleted.
inline constexpr char kLoadingStateChanged[] = "loadingStateChanged";
inline constexpr std::int32_t kLoadingStarted = 1;
inline constexpr std::int32_t kNavigationCompleted = 2;
// Map {kCanGoBack: bool, kCanGoForward: bool}.
inline constexpr char kHistoryChanged[] = "historyChanged";
inline constexpr char kCanGoBack[] = "canGoBack";
inline constexpr char kCanGoForward[] = "canGoForward";
// String: the security state as JSON text.
inline constexpr char kSecurityStateChanged[] = "securityStateChanged";
// String: the document title.
inline constexpr char kTitleChanged[] = "titleChanged";
// String: one of the cursor names below.
inline constexpr char kCursorChanged[] = "cursorChanged";
// String: the posted message as JSON text (a posted string keeps its quotes).
inline constexpr char kWebMessageReceived[] = "webMessageReceived";
// Bool.
inline constexpr char kContainsFullScreenElementChanged[] = "containsFullScreenElementChanged";
// Bool: true the view got the keyboard focus, false it lost it.
inline constexpr char kFocus[] = "focus";
// Map {kKind: int (ProcessFailedKind), kReason: int (-1 unknown),
// kExitCode: int (0 unknown)}.
inline constexpr char kProcessFailed[] = "processFailed";
inline constexpr char kKind[] = "kind";
inline constexpr char kReason[] = "reason";
inline constexpr char kExitCode[] = "exitCode";
enum class ProcessFailedKind : std::int32_t {
    BrowserProcessExited = 0,
    RenderProcessExited = 1,
    RenderProcessUnresponsive = 2,
    FrameRenderProcessExited = 3,
};
// Map {kWhat: one of the refusals below, kUri: the URL or empty}.
inline constexpr char kBlocked[] = "blocked";
inline constexpr char kWhat[] = "what";
inline constexpr char kUri[] = "uri";
inline constexpr char kBlockedNavigation[] = "navigation";
inline constexpr char kBlockedFrame[] = "frame";
inline constexpr char kBlockedResource[] = "resource";
inline constexpr char kBlockedNewWindow[] = "newWindow";
inline constexpr char kBlockedPermission[] = "permission";
inline constexpr char kBlockedDownload[] = "download";
inline constexpr char kBlockedExternalUri[] = "externalUri";
inline constexpr char kBlockedDialog[] = "dialog";

// Cursor names of kCursorChanged; an unknown cursor is kCursorBasic.
inline constexpr char kCursorBasic[] = "basic";
inline constexpr char kCursorClick[] = "click";
inline constexpr char kCursorHelp[] = "help";
inline constexpr char kCursorMove[] = "move";
inline constexpr char kCursorNoDrop[] = "noDrop";
inline constexpr char kCursorPrecise[] = "precise";
inline constexpr char kCursorProgress[] = "progress";
inline constexpr char kCursorText[] = "text";
inline constexpr char kCursorWait[] = "wait";
inline constexpr char kCursorResizeRight[] = "resizeRight";
inline constexpr char kCursorResizeUpDown[] = "resizeUpDown";
inline constexpr char kCursorResizeUpLeftDownRight[] = "resizeUpLeftDownRight";
inline constexpr char kCursorResizeUpRightDownLeft[] = "resizeUpRightDownLeft";
inline constexpr char kCursorNone[] = "none";
} // namespace events

} // namespace quorlan::webview_contract
