#pragma once

#include <cstddef>
#include <functional>

namespace quorlan {

// One hash over several values, order-sensitive, for the small session
// records whose equality covers every field.
template <class... T> std::size_t hashFields(const T &...values) {
    std::size_t seed = 0;
    ((seed ^= std::hash<T>{}(values) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)), ...);
    return seed;
}

} // namespace quorlan
