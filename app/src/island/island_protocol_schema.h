#pragma once

#include <string_view>

namespace quorlan::island {

// The protocol schema's JSON text, embedded at build time from
// tool/protocol/island_protocol.json.
std::string_view islandProtocolSchemaText();

// The protocol version every message carries in `v`.
inline constexpr int kIslandProtocolVersion = 1;

} // namespace quorlan::island
