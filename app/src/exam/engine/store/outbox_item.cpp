/*
 * Prints an outbox item as one line with its kind and state by name, leaving out the payload.
 */
#include "exam/engine/store/outbox_item.h"

namespace quorlan {

std::ostream &operator<<(std::ostream &out, const OutboxItem &item) {
    return out << "OutboxItem(#" << item.id << ' ' << detail::enumEntry(item.kind).name << ' '
               << item.idemKey << ' ' << detail::enumEntry(item.state).name
               << " tries=" << item.tries << ')';
}

} // namespace quorlan
