#pragma once

#include "core/models/json_reader.h"
#include "core/models/ordered_map.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quorlan {

// How much work waits to be sent, by source. Immutable.
class UnsentSummary {
public:
    // The suffixes that the sign-out and the data deletion put after describe().
    static constexpr std::string_view kSignOutSuffix =
        "Signing out now would leave them on this computer, where they can no longer be sent.";
    static constexpr std::string_view kDeleteDataSuffix =
        "Deleting the data now would lose them, so it has to wait until they are sent.";

    UnsentSummary() = default;
    // Sources whose count is not above 0 are left out.
    explicit UnsentSummary(const OrderedMap<std::string, std::int64_t> &counts);

    const OrderedMap<std::string, std::int64_t> &bySource() const { return bySource_; }
    std::int64_t total() const { return total_; }
    bool isEmpty() const { return total_ == 0; }

    // {"total": N, "by_source": {source: count, ...}}
    Json toJson() const;
    // The warning shown before the work would be lost, ending in `suffix`.
    std::string describe(std::string_view suffix) const;

    bool operator==(const UnsentSummary &) const = default;

private:
    OrderedMap<std::string, std::int64_t> bySource_;
    std::int64_t total_ = 0;
};

} // namespace quorlan
