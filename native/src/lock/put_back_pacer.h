#pragma once

#include <chrono>
#include <optional>

namespace quorlan::native {

// Paces the lockdown's requests to put the exam window back (map, full
// screen, raise). Each request comes back as events that run the
// guard again; a window manager that does not carry a request out would
// otherwise be asked again on every echo, as fast as the server answers. A
// burst of kBurst requests passes at once, so a real attack is answered
// without delay; more within kWindow wait for the next window (the
// lockdown's periodic check asks again).
class PutBackPacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kBurst = 8;
    static constexpr std::chrono::milliseconds kWindow{200};

    // Whether a request may go out at now; counts it when it may.
    bool allow(Clock::time_point now);

private:
    std::optional<Clock::time_point> windowStart_;
    int sent_ = 0;
};

} // namespace quorlan::native
