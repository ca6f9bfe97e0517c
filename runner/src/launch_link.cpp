/*
 * Checks launch links and turns a raw hand-over payload into a LaunchCopyData. parseLaunchCopyData
 * settles the tag, the size and the empty cases, then leaves the remaining text to
 * isValidLaunchLink; a refusal is the default value, with valid false.
 */
#include "launch_link.h"

#include <qn/toolkit/strict_utf8.h>

namespace quorlan::runner {

namespace {

constexpr std::string_view kScheme = "quorlan:";
constexpr std::size_t kMinLaunchLinkBytes = 11;

char foldAsciiUpper(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool isValidLaunchLink(std::string_view bytes) {
    if (bytes.size() < kMinLaunchLinkBytes || bytes.size() > kMaxLaunchLinkBytes)
        return false;
    // The 11-byte minimum exceeds the scheme's 8 bytes, so the index stays inside the text.
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        if (foldAsciiUpper(bytes[i]) != kScheme[i])
            return false;
    }
    for (const char c : bytes) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fail the test below
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return false;
    }
    return qn::isWellFormedUtf8(bytes);
}

LaunchCopyData parseLaunchCopyData(std::uint32_t tag, const char *data, std::size_t size) {
    if (tag != kLaunchTag || size > kMaxLaunchLinkBytes)
        return {};
    if (size == 0)
        return {.valid = true, .activation = true, .link = {}};
    if (!data)
        return {};
    std::string_view text(data, size);
    // Only one zero goes: a second would stay and be refused as a control byte. The size limit was
    // applied with the zero included.
    if (text.back() == '\0')
        text.remove_suffix(1);
    if (text.empty())
        return {.valid = true, .activation = true, .link = {}};
    if (!isValidLaunchLink(text))
        return {};
    return {.valid = true, .activation = false, .link = std::string(text)};
}

} // namespace quorlan::runner
