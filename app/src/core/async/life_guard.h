#pragma once

#include <cstdint>
#include <memory>

namespace quorlan {

// Tells a member coroutine, after each suspension, whether its object still
// exists and its run is still current. The owner keeps a LifeGuard member; a
// coroutine takes a token before its first co_await and returns quietly as
// soon as the token reports the owner gone:
//
//   auto alive = guard_.token();
//   auto reply = co_await api_.fetch();
//   if (!alive)
//       co_return;
//
// invalidate() ends every earlier token while the owner lives on (a reload
// that supersedes the one in flight). A run that must still finish some
// bookkeeping after it was superseded asks ownerExists() for that part:
// one guard answers both questions, so an owner never needs a second
// mechanism (a generation count of its own) beside it. UI thread only. A
// QObject may use QPointer instead when only its existence matters.
class LifeGuard {
public:
    class Token {
    public:
        // The owner exists and nothing invalidated the token since it was taken.
        bool isAlive() const;
        explicit operator bool() const { return isAlive(); }
        // The owner exists, whether or not the token was invalidated since.
        bool ownerExists() const;

    private:
        friend class LifeGuard;
        Token(std::weak_ptr<const std::uint64_t> generation, std::uint64_t taken);

        std::weak_ptr<const std::uint64_t> generation_;
        std::uint64_t taken_ = 0;
    };

    LifeGuard();
    // Neither copied nor moved: tokens belong to the one object that made them.
    LifeGuard(const LifeGuard &) = delete;
    LifeGuard &operator=(const LifeGuard &) = delete;

    Token token() const;
    void invalidate();

private:
    std::shared_ptr<std::uint64_t> generation_;
};

} // namespace quorlan
