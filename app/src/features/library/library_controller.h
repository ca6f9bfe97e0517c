#pragma once

#include "core/models/home_response.h"
#include "features/library/library_filters.h"
#include "features/library/library_view.h"

#include <QObject>
#include <memory>
#include <string>
#include <vector>

namespace quorlan {

class SettingsStore;

// The rows of one home reply as the library reads them. A new reply is a
// new list; the view memo tells replies apart by this object's identity.
using PaperRows = std::shared_ptr<const std::vector<PastpaperRow>>;

// Keeps the library's filters for the signed-in student and the view they
// give of the home reply's papers. The stored part of the filters follows
// the student in their settings ("library.filters"); the search text never
// leaves memory. One instance lives for the whole run. UI thread only.
class LibraryController : public QObject {
    Q_OBJECT

public:
    static constexpr const char *kSettingsKey = "library.filters";

    explicit LibraryController(QObject *parent = nullptr);

    const LibraryFilters &filters() const { return filters_; }
    // The rows' view under the current filters; built again only when the
    // rows are another list or the filters changed since the last call.
    const LibraryView &viewFor(const PaperRows &rows);

    void setQuery(std::string query);
    void setRegion(RegionFilter region);
    void setYear(std::string year);
    void setStatus(StatusFilter status);
    void setSubject(SubjectFilter subject);
    // Back to the defaults, the search text included.
    void clearFilters();
    // The common path of every change: nothing happens for equal filters;
    // otherwise they become current, listeners hear of it, and a changed
    // stored part is written when `save` is set and a store is attached.
    void applyFilters(LibraryFilters filters, bool save = true);

    // The signed-in student's settings have opened: their stored filters
    // become current (the search text stays) and listeners always hear of it.
    // The store must stay alive until reset().
    void attachSettings(SettingsStore &settings);
    // Sign-out: no store, default filters, no memo.
    void reset();

    bool hasSettings() const { return settings_ != nullptr; }

signals:
    void changed();

private:
    LibraryFilters filters_;
    SettingsStore *settings_ = nullptr;

    PaperRows memoRows_;
    LibraryFilters memoFilters_;
    std::unique_ptr<LibraryView> memoView_;
};

} // namespace quorlan
