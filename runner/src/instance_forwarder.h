#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace quorlan::runner {

// The passing of time while a second start looks for the running instance.
class ForwardWaiter {
public:
    virtual ~ForwardWaiter() = default;
    virtual std::chrono::milliseconds elapsed() const = 0;
    virtual void pause(std::chrono::milliseconds step) = 0;
};

// Real time: a steady clock started at construction, and a real sleep.
class SteadyForwardWaiter final : public ForwardWaiter {
public:
    SteadyForwardWaiter();
    std::chrono::milliseconds elapsed() const override;
    void pause(std::chrono::milliseconds step) override;

private:
    std::chrono::steady_clock::time_point start_;
};

// A second start hands its link, or a bare request to come forward, to the
// running instance. Message: the tag kLaunchTag and the payload's byte count
// (each 32-bit, big-endian), then the link's bytes; answer: one byte, 1 when
// taken. The socket is tried every 100 ms until `limit` has passed; the
// answer is awaited at most 5 s. Only a peer running as the same user is
// given the link. True only when the running instance answered 1.
bool forwardToRunningInstance(const std::string &socketFile, const std::optional<std::string> &link,
                              std::chrono::milliseconds limit, ForwardWaiter &waiter);

} // namespace quorlan::runner
