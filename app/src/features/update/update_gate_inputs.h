#pragma once

#include "core/http/api_exception.h"
#include "core/models/home_response.h"

#include <optional>
#include <string>

namespace quorlan {

// What the update-required card says, from the backend's demand and the
// last home reply's policy.
struct UpdateCardInputs {
    std::optional<std::string> message;
    std::optional<std::string> downloadUrl;
    std::optional<std::string> versionNeeded;

    bool operator==(const UpdateCardInputs &) const = default;
};

// None while nothing requires an update: neither a demand nor a policy
// that says "required". The demand's own values come first, the policy's
// fill in what it lacks.
std::optional<UpdateCardInputs> updateCardInputs(const std::optional<UpdateRequired> &required,
                                                 const std::optional<AppPolicy> &policy);

} // namespace quorlan
