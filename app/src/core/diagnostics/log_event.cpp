/*
 * Turns one event into a JSON object with its time as text.
 */
#include "core/diagnostics/log_event.h"

#include "core/models/wire_timestamp.h"

namespace quorlan {

Json LogEvent::toJson() const {
    return Json{{"at", formatTimestampMicros(at)}, {"kind", kind}, {"message", message}};
}

} // namespace quorlan
