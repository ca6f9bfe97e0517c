/*
 * Keeps the hosts' event stream, ends it once, and matches messages to the host's kind.
 */
#include "island/island_host.h"

#include <algorithm>

namespace quorlan::island {

IslandHost::IslandHost(IslandKind kind, QObject *parent)
    : QObject(parent)
    , kind_(kind) {}

IslandHost::~IslandHost() = default;

bool IslandHost::accepts(const IslandMessage &message) const {
    const auto islands = message.islands();
    return std::find(islands.begin(), islands.end(), kind_) != islands.end();
}

void IslandHost::emitEvent(const IslandEvent &event) {
    if (eventsClosed_)
        return;
    emit eventEmitted(event);
}

void IslandHost::closeEvents() {
    if (eventsClosed_)
        return;
    // Set before the signal, so a listener that calls back in can neither emit an event nor end
    // the stream again.
    eventsClosed_ = true;
    emit eventsEnded();
}

} // namespace quorlan::island
