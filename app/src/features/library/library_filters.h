#pragma once

#include "core/models/json_reader.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorlan {

// One option of a library filter: the member, the text the settings keep and
// the text the filter control shows.
template <class E> struct FilterMember {
    E member;
    std::string_view stored;
    std::string_view label;
};

enum class RegionFilter { all, us, international };
enum class StatusFilter { all, newPaper, progress, completed };
enum class SubjectFilter { all, readingWriting, math };

// Every member of each filter, in the order the options are shown and counted.
inline constexpr std::array<FilterMember<RegionFilter>, 3> kRegionFilters{{
    {RegionFilter::all, "ALL", "All"},
    {RegionFilter::us, "US", "US"},
    {RegionFilter::international, "INTL", "International"},
}};
inline constexpr std::array<FilterMember<StatusFilter>, 4> kStatusFilters{{
    {StatusFilter::all, "ALL", "All"},
    {StatusFilter::newPaper, "new", "New"},
    {StatusFilter::progress, "progress", "In progress"},
    {StatusFilter::completed, "completed", "Completed"},
}};
inline constexpr std::array<FilterMember<SubjectFilter>, 3> kSubjectFilters{{
    {SubjectFilter::all, "ALL", "All"},
    {SubjectFilter::readingWriting, "RW", "R&W"},
    {SubjectFilter::math, "MATH", "Math"},
}};

std::string_view storedValue(RegionFilter value);
std::string_view storedValue(StatusFilter value);
std::string_view storedValue(SubjectFilter value);
std::string_view filterLabel(RegionFilter value);
std::string_view filterLabel(StatusFilter value);
std::string_view filterLabel(SubjectFilter value);

// The year filter's value for every year.
inline constexpr std::string_view kAllYears = "ALL";

// The fields copyWith replaces; an absent one keeps its value.
struct LibraryFilterChanges {
    std::optional<RegionFilter> region{};
    std::optional<std::string> year{};
    std::optional<StatusFilter> status{};
    std::optional<SubjectFilter> subject{};
    std::optional<std::string> query{};
};

// What the student chose to see in the library. The query is the search text
// as typed; it is never stored.
struct LibraryFilters {
    RegionFilter region = RegionFilter::all;
    std::string year{kAllYears}; // "ALL" or four decimal digits
    StatusFilter status = StatusFilter::all;
    SubjectFilter subject = SubjectFilter::all;
    std::string query{};

    LibraryFilters copyWith(LibraryFilterChanges changes) const;
    // Some filter narrows the list, or the trimmed query is not empty.
    bool isActive() const;

    // {"region", "year", "status", "subject"} with their stored values.
    Json toJson() const;
    // No stored object gives the defaults; an unknown or missing value gives
    // its filter's "all", a year that is not "ALL" or four digits gives "ALL".
    static LibraryFilters fromJson(const std::optional<Json> &stored);

    std::size_t hash() const;
    friend bool operator==(const LibraryFilters &, const LibraryFilters &) = default;
};

} // namespace quorlan

template <> struct std::hash<quorlan::LibraryFilters> {
    std::size_t operator()(const quorlan::LibraryFilters &filters) const { return filters.hash(); }
};
