#pragma once

#include "core/models/home_response.h"

#include <optional>
#include <string>

namespace quorlan {

// The result of V1Api::home. `home` is present exactly when `notModified` is
// false; `etag` is the reply's entity tag (on a not-modified answer without
// one, the tag that was sent).
struct HomeFetch {
    bool notModified = false;
    std::optional<HomeResponse> home;
    std::optional<std::string> etag;
};

} // namespace quorlan
