/*
 * Converts filters between enum members, stored text and JSON, and supports copying, comparing
 * with the defaults and hashing. The member tables serve both directions: entryOf() finds the text
 * for a member, memberOf() the member for a text. Reading is tolerant field by field, so one bad
 * value falls back to its default without losing the others.
 */
#include "features/library/library_filters.h"

#include "core/models/wire_text.h"

#include <algorithm>

namespace quorlan {
namespace {

// Returns the table's own entry and not a copy, so the views handed out by storedValue() and
// filterLabel() point into the table.
template <class E, std::size_t N>
const FilterMember<E> &entryOf(const std::array<FilterMember<E>, N> &members, E value) {
    for (const auto &entry : members) {
        if (entry.member == value)
            return entry;
    }
    // Every member is listed; a value outside the table is a cast bug.
    return members.front();
}

// The member whose stored value is the stored text; anything else is "all".
template <class E, std::size_t N>
E memberOf(const std::array<FilterMember<E>, N> &members, const Json &stored,
           std::string_view key) {
    // The type is tested before the text is taken by reference, since get_ref() throws on a value
    // that is not a string.
    const auto found = stored.find(key);
    if (found == stored.end() || !found->is_string())
        return members.front().member;
    const auto &text = found->template get_ref<const std::string &>();
    for (const auto &entry : members) {
        if (entry.stored == text)
            return entry.member;
    }
    return members.front().member;
}

// "ALL", or exactly four ASCII digits.
bool isYearValue(std::string_view text) {
    // "2024" passes, while "24" and the lower-case "all" do not.
    if (text == kAllYears)
        return true;
    return text.size() == 4 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The shifted seed makes the result depend on the order of the calls. The added constant lets even
// a value of 0 change a seed of 0.
void combine(std::size_t &seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace

std::string_view storedValue(RegionFilter value) {
    return entryOf(kRegionFilters, value).stored;
}
std::string_view storedValue(StatusFilter value) {
    return entryOf(kStatusFilters, value).stored;
}
std::string_view storedValue(SubjectFilter value) {
    return entryOf(kSubjectFilters, value).stored;
}
std::string_view filterLabel(RegionFilter value) {
    return entryOf(kRegionFilters, value).label;
}
std::string_view filterLabel(StatusFilter value) {
    return entryOf(kStatusFilters, value).label;
}
std::string_view filterLabel(SubjectFilter value) {
    return entryOf(kSubjectFilters, value).label;
}

// An absent change keeps the present value, whereas a present but empty one replaces it: a query
// of "" clears the search and leaves the other four fields alone.
LibraryFilters LibraryFilters::copyWith(LibraryFilterChanges changes) const {
    LibraryFilters copy = *this;
    if (changes.region)
        copy.region = *changes.region;
    if (changes.year)
        copy.year = std::move(*changes.year);
    if (changes.status)
        copy.status = *changes.status;
    if (changes.subject)
        copy.subject = *changes.subject;
    if (changes.query)
        copy.query = std::move(*changes.query);
    return copy;
}

// A search text of blanks alone does not count as an active filter.
bool LibraryFilters::isActive() const {
    return region != RegionFilter::all || year != kAllYears || status != StatusFilter::all ||
           subject != SubjectFilter::all || !trimWhitespace(query).empty();
}

// The query is left out on purpose of storage, and LibraryController compares these objects to
// decide whether a change needs writing.
Json LibraryFilters::toJson() const {
    Json stored = Json::object();
    stored["region"] = storedValue(region);
    stored["year"] = year;
    stored["status"] = storedValue(status);
    stored["subject"] = storedValue(subject);
    return stored;
}

LibraryFilters LibraryFilters::fromJson(const std::optional<Json> &stored) {
    LibraryFilters filters;
    if (!stored || !stored->is_object())
        return filters;
    filters.region = memberOf(kRegionFilters, *stored, "region");
    filters.status = memberOf(kStatusFilters, *stored, "status");
    filters.subject = memberOf(kSubjectFilters, *stored, "subject");
    // Only the form of the year is checked here, so a well-formed year is kept even if no paper
    // has it.
    if (const auto year = stored->find("year"); year != stored->end() && year->is_string() &&
                                                isYearValue(year->get_ref<const std::string &>()))
        filters.year = year->get<std::string>();
    return filters;
}

// The query enters untrimmed, so "a" and "a " are hashed as different texts. std::hash may give
// other results in another run, so the value is for use in memory only.
std::size_t LibraryFilters::hash() const {
    std::size_t seed = 0;
    combine(seed, static_cast<std::size_t>(region));
    combine(seed, std::hash<std::string>{}(year));
    combine(seed, static_cast<std::size_t>(status));
    combine(seed, static_cast<std::size_t>(subject));
    combine(seed, std::hash<std::string>{}(query));
    return seed;
}

} // namespace quorlan
