#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace quorlan::runner {

// Launch links that arrive before the application is ready to take them.
// At most kCapacity are kept, the oldest dropped first. The application's
// first take marks it ready for the rest of the process; from then on
// nothing is queued and links go straight to the application.
class LaunchQueue {
public:
    static constexpr std::size_t kCapacity = 8;

    bool isApplicationReady() const { return ready_; }

    // Queues the link while the application is not ready; false when it is
    // ready and the caller must send the link at once.
    bool queue(std::string link);

    // The queued links, oldest first; empties the queue and marks the
    // application ready.
    std::vector<std::string> takePending();

private:
    std::deque<std::string> links_;
    bool ready_ = false;
};

} // namespace quorlan::runner
