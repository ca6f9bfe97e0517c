/*
 * Turns one power event into a JSON object for the results report, writing null for an answer that
 * is not known and rounding its time.
 */
#include "island/harness/harness_power_event.h"

#include "core/models/wire_timestamp.h"
#include "island/harness/harness_timings.h"

namespace quorlan::island {

Json HarnessPowerEvent::toJson() const {
    Json json = Json::object();
    json["event"] = event;
    json["at"] = formatTimestampMicros(at);
    json["islandAnswered"] = islandAnswered ? Json(*islandAnswered) : Json(nullptr);
    json["answerMs"] = answerMs ? Json(roundedTenth(*answerMs)) : Json(nullptr);
    return json;
}

} // namespace quorlan::island
