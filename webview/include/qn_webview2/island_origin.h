#pragma once

#include <string_view>

// The island's fixed origin, one setting for the application (which loads
// island pages) and the web view plug-in (which serves and guards them).
// The scheme is registered at start as a secure scheme with a host and no
// port; its host name never resolves on a network.
namespace quorlan::island_origin {

inline constexpr std::string_view kScheme = "quorlan-island";
inline constexpr std::string_view kHost = "island.quorlan";
// Every island page address starts with this text.
inline constexpr std::string_view kPrefix = "quorlan-island://island.quorlan/";

} // namespace quorlan::island_origin
