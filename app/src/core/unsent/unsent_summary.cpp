/*
 * Keeps the positive counts per source with their sum, and turns them into JSON or a warning text.
 */
#include "core/unsent/unsent_summary.h"

namespace quorlan {

UnsentSummary::UnsentSummary(const OrderedMap<std::string, std::int64_t> &counts) {
    for (const auto &[source, count] : counts) {
        // Counts of 2, 0 and -1 leave one entry and a total of 2; a summary without entries has
        // the total 0.
        if (count > 0) {
            bySource_.insertOrAssign(source, count);
            total_ += count;
        }
    }
}

Json UnsentSummary::toJson() const {
    Json bySource = Json::object();
    for (const auto &[source, count] : bySource_)
        bySource[source] = count;
    return Json{{"total", total_}, {"by_source", std::move(bySource)}};
}

std::string UnsentSummary::describe(std::string_view suffix) const {
    const bool one = total_ == 1;
    std::string text = one ? "1 item is" : std::to_string(total_) + " items are";
    text += " saved on this computer, but Quorlan hasn't received ";
    text += one ? "it" : "them";
    text += " yet. Connect to the internet and keep the app open until ";
    text += one ? "it is" : "they are";
    text += " sent. ";
    text += suffix;
    return text;
}

} // namespace quorlan
