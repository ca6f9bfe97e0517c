#include "launch_queue.h"

namespace quorlan::runner {

bool LaunchQueue::queue(std::string link) {
    if (m_ready)
        return false;
    if (m_links.size() == kCapacity)
        m_links.pop_front();
    m_links.push_back(std::move(link));
    return true;
}

std::vector<std::string> LaunchQueue::takePending() {
    std::vector<std::string> links(std::make_move_iterator(m_links.begin()),
                                   std::make_move_iterator(m_links.end()));
    m_links.clear();
    m_ready = true;
    return links;
}

} // namespace quorlan::runner
