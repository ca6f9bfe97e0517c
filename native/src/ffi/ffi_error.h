#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quorlan::native {

// The statuses an export returns; the values are part of the C interface.
enum class Status : std::int32_t {
    kOk = 0,
    kBadArgument = -1,
    kNotInitialised = -2,
    kNotLocked = -3,
    kPrecheckFailed = -4,
    kCrypto = -5,
    kSystem = -6,
    kNotAllowed = -7,
    kNoProofKey = -8,
    kNothingToDo = -9,
    kBusy = -10,
    kInternal = -99,
};

// The failure a body throws instead of returning its result. The frame turns
// it into the status and "<export>: <message>"; any other exception is an
// internal fault.
class FfiError : public std::runtime_error {
public:
    FfiError(Status status, const std::string &message)
        : std::runtime_error(message)
        , status_(status) {}

    Status status() const { return status_; }

private:
    Status status_;
};

} // namespace quorlan::native
