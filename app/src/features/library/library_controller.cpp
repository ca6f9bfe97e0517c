/*
 * Holds the current filters and a lazily built view of the papers. Setters copy the filters with
 * one field replaced and go through applyFilters(), which announces a change but builds no view;
 * the next viewFor() sees that the memo is out of date. attachSettings() and reset() bypass that
 * path, so neither writes anything back to the store.
 */
#include "features/library/library_controller.h"

#include "core/async/detached.h"
#include "core/store/settings_store.h"

#include <utility>

namespace quorlan {

namespace {
const std::vector<PastpaperRow> kNoRows;
} // namespace

LibraryController::LibraryController(QObject *parent)
    : QObject(parent) {}

// Null rows give the view of an empty list. The returned reference holds until the next rebuild or
// reset(). Keeping the shared pointer in the memo also keeps the old list alive, so a new list
// can't turn up at the same address and pass for it.
const LibraryView &LibraryController::viewFor(const PaperRows &rows) {
    if (memoView_ && memoRows_ == rows && memoFilters_ == filters_)
        return *memoView_;
    memoView_ = std::make_unique<LibraryView>(buildLibraryView(rows ? *rows : kNoRows, filters_));
    memoRows_ = rows;
    memoFilters_ = filters_;
    return *memoView_;
}

void LibraryController::setQuery(std::string query) {
    applyFilters(filters_.copyWith({.query = std::move(query)}), false);
}

void LibraryController::setRegion(RegionFilter region) {
    applyFilters(filters_.copyWith({.region = region}));
}

void LibraryController::setYear(std::string year) {
    applyFilters(filters_.copyWith({.year = std::move(year)}));
}

void LibraryController::setStatus(StatusFilter status) {
    applyFilters(filters_.copyWith({.status = status}));
}

void LibraryController::setSubject(SubjectFilter subject) {
    applyFilters(filters_.copyWith({.subject = subject}));
}

void LibraryController::clearFilters() {
    applyFilters(LibraryFilters{});
}

void LibraryController::applyFilters(LibraryFilters filters, bool save) {
    if (filters == filters_)
        return;
    // Compared before the old filters are overwritten. Clearing a search text alone leaves both
    // sides equal, so it is announced but not written.
    const bool storedPartChanged = filters.toJson() != filters_.toJson();
    filters_ = std::move(filters);
    emit changed();
    if (save && storedPartChanged && settings_) {
        // The store keeps the value in memory at once and queues the write;
        // a failed write leaves the filters in force for this run only.
        startDetached(settings_->set(kSettingsKey, filters_.toJson()), {});
    }
}

void LibraryController::attachSettings(SettingsStore &settings) {
    settings_ = &settings;
    LibraryFilters stored = LibraryFilters::fromJson(settings.libraryFilters());
    stored.query = filters_.query;
    filters_ = std::move(stored);
    emit changed();
}

void LibraryController::reset() {
    settings_ = nullptr;
    filters_ = LibraryFilters{};
    memoRows_.reset();
    memoView_.reset();
    emit changed();
}

} // namespace quorlan
