#pragma once

#include "core/models/json_reader.h"
#include "island/island_kind.h"

#include <optional>
#include <string>
#include <string_view>

namespace quorlan::island {

// Checks a page's decoded message against the protocol schema for the island
// kind that sent it. Gives the first problem as "<path>: <problem>" (for
// example "$.list[2].kind: expected one of [...]"), or no value when valid.
std::optional<std::string> validateIslandMessage(const quorlan::Json &message, IslandKind kind);

// Decodes a page's text first: "not JSON: " + the reader's error when it is
// not JSON, otherwise validateIslandMessage of the decoded value.
std::optional<std::string> validateIslandText(IslandKind kind, std::string_view text);

} // namespace quorlan::island
