#pragma once

#include <cstdint>
#include <string>

namespace quorlan {

// One entry of the media index: where the sealed file of a key lies.
struct MediaRow {
    std::string key{};
    std::string path{};     // full path of the sealed file
    std::int64_t bytes = 0; // length of the plain media
    std::string contentType{};

    bool operator==(const MediaRow &) const = default;
};

} // namespace quorlan
