/*
 * Compares the number stored in a token with a counter that the guard owns and the token
 * references weakly.
 */
#include "core/async/life_guard.h"

#include <utility>

namespace quorlan {

LifeGuard::Token::Token(std::weak_ptr<const std::uint64_t> generation, std::uint64_t taken)
    : generation_(std::move(generation))
    , taken_(taken) {}

bool LifeGuard::Token::isAlive() const {
    const auto generation = generation_.lock();
    // A token taken at 0 stops matching once invalidate() raises the counter to 1.
    return generation && *generation == taken_;
}

bool LifeGuard::Token::ownerExists() const {
    return !generation_.expired();
}

LifeGuard::LifeGuard()
    : generation_(std::make_shared<std::uint64_t>(0)) {}

LifeGuard::Token LifeGuard::token() const {
    return Token(generation_, *generation_);
}

void LifeGuard::invalidate() {
    ++*generation_;
}

} // namespace quorlan
