#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorlan::runner {

// Longest launch link, in bytes of UTF-8, that the program accepts.
inline constexpr std::size_t kMaxLaunchLinkBytes = 2048;

// Tag of a hand-over message between two starts of the program ("QRLN").
inline constexpr std::uint32_t kLaunchTag = 0x51524C4E;

// A `quorlan:` link as the program accepts it, from its command line or from
// a second start: 11 to 2048 bytes, the scheme in any letter case, no control
// byte (below 0x20 or 0x7F) anywhere, and well-formed UTF-8 so that the link
// crosses the channel as the text it was.
bool isValidLaunchLink(std::string_view bytes);

// What a second start handed over: a link, a bare request to come forward,
// or nothing usable.
struct LaunchCopyData {
    bool valid = false;
    bool activation = false;
    std::string link;

    friend bool operator==(const LaunchCopyData &, const LaunchCopyData &) = default;
};

// Reads one hand-over: the tag must be kLaunchTag and the payload at most
// 2048 bytes; an empty payload (or a single zero byte) is an activation; one
// trailing zero byte is dropped; what remains must be a valid launch link.
LaunchCopyData parseLaunchCopyData(std::uint32_t tag, const char *data, std::size_t size);

} // namespace quorlan::runner
