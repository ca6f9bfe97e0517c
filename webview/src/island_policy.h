#pragma once

#include <string>
#include <string_view>
#include <vector>

// The island policy's decisions on URL texts. They keep a view inside the
// island origin and its resources inside the island and the allowed hosts;
// the page, the request interceptor and the scheme handler act on them.
namespace quorlan::webview {

// What a blocked report names as refused.
namespace blocked {
inline constexpr std::string_view kNavigation = "navigation";
inline constexpr std::string_view kFrame = "frame";
inline constexpr std::string_view kResource = "resource";
inline constexpr std::string_view kNewWindow = "newWindow";
inline constexpr std::string_view kPermission = "permission";
inline constexpr std::string_view kDownload = "download";
inline constexpr std::string_view kDialog = "dialog";
inline constexpr std::string_view kExternalUri = "externalUri";
inline constexpr std::string_view kWebRtc = "webrtc";
inline constexpr std::string_view kSharedWorker = "sharedWorker";
} // namespace blocked

// The scheme before the first ':', lower-cased; empty when there is none or
// it holds a character a scheme may not hold.
std::string parseUrlScheme(std::string_view url);
// The host of a "scheme://authority" URL without its port, lower-cased.
// Empty when there is no authority, when it carries user information ('@')
// or when it is an IPv6 literal.
std::string parseUrlHost(std::string_view url);
// "*.suffix" matches subdomains of suffix at any depth, never suffix
// itself; anything else matches one host exactly. ASCII case folding only.
bool matchesAllowedHost(std::string_view host, std::string_view pattern);

// A link the browser would hand to another program (mailto:, tel:, a
// settings page): any scheme the browser does not load itself.
bool isExternalUri(std::string_view url);

// The island scheme with the island host.
bool isIslandOrigin(std::string_view url);
// A top-level page address: the island prefix exactly (no port, no user
// information), then any path.
bool isIslandNavigationAllowed(std::string_view url);
// A frame address: an island page, or exactly "about:blank" or "about:srcdoc".
bool isIslandFrameNavigationAllowed(std::string_view url);
// A sub-resource: blob, data and about URLs; the island host on the island
// scheme; https to a host that one of the patterns allows.
bool isIslandResourceAllowed(std::string_view url, const std::vector<std::string> &allowedHosts);

} // namespace quorlan::webview
