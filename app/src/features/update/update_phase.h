#pragma once

#include <string_view>

namespace quorlan {

// Where the self-update stands, in the order a successful update passes.
enum class UpdatePhase { idle, checking, upToDate, downloading, ready, failed };

// "idle", "checking", ...: for logs and test names.
std::string_view toString(UpdatePhase phase);

} // namespace quorlan
