/*
 * Holds early links in a bounded deque until the first takePending sets ready_, which is not
 * reset, so queue refuses links from then on.
 */
#include "launch_queue.h"

namespace quorlan::runner {

bool LaunchQueue::queue(std::string link) {
    if (ready_)
        return false;
    // With eight links held, a ninth pushes out the first.
    if (links_.size() == kCapacity)
        links_.pop_front();
    links_.push_back(std::move(link));
    return true;
}

std::vector<std::string> LaunchQueue::takePending() {
    std::vector<std::string> links(std::make_move_iterator(links_.begin()),
                                   std::make_move_iterator(links_.end()));
    links_.clear();
    ready_ = true;
    return links;
}

} // namespace quorlan::runner
