#pragma once

#include "exam/engine/session/hash_fields.h"

#include <cstdint>

namespace quorlan {

// The sitting stands between two modules.
struct ModuleTransition {
    std::int64_t fromModule = 0; // 1-based number of the module that ended
    std::int64_t toModule = 0;   // the number that follows
    // Every transition the engine builds has it: the next module's content
    // has not arrived yet.
    bool awaitingContent = true;

    bool operator==(const ModuleTransition &) const = default;
};

} // namespace quorlan

template <> struct std::hash<quorlan::ModuleTransition> {
    std::size_t operator()(const quorlan::ModuleTransition &t) const {
        return quorlan::hashFields(t.fromModule, t.toModule, t.awaitingContent);
    }
};
