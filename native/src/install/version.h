#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlan::native {

// A release version: one to four dot-separated numbers, then an optional
// pre-release ("-beta.2") and an optional build tag ("+abc", ignored when
// ordering). Ordered as semantic versions order: missing numbers count as 0,
// a pre-release comes before its release.
class Version {
public:
    static std::optional<Version> parse(std::string_view text);

    const std::string &text() const { return text_; }

    friend std::strong_ordering operator<=>(const Version &a, const Version &b);
    friend bool operator==(const Version &a, const Version &b) {
        return (a <=> b) == std::strong_ordering::equal;
    }

private:
    std::string text_;
    std::vector<std::uint64_t> numbers_;
    std::vector<std::string> preRelease_;
};

} // namespace quorlan::native
