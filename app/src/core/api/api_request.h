#pragma once

#include "core/models/json_reader.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace quorlan {

// One backend request as an operation defines it, before transport: the
// HTTP client adds the client header, the token and the content type, and
// sends it with this time limit.
struct ApiRequest {
    static constexpr std::chrono::seconds kDefaultTimeout{25};
    // Opening an exam, result polls, midterm module submits and PDFs.
    static constexpr std::chrono::seconds kLongTimeout{60};
    static constexpr std::chrono::seconds kRefreshTimeout{120};

    std::string method;
    // Relative to the origin; may carry a query.
    std::string path;
    std::optional<Json> body;
    std::string accept = "application/json";
    // Whether the signed-in user's bearer token goes with it.
    bool auth = true;
    std::optional<std::string> idempotencyKey;
    std::optional<std::string> lockdownSession;
    std::optional<std::string> ifNoneMatch;
    // Accepted besides 200 to 299.
    std::vector<int> okStatuses;
    std::chrono::seconds timeout = kDefaultTimeout;
};

} // namespace quorlan
