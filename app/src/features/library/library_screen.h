#pragma once

#include "core/clock/instant.h"

#include <QWidget>
#include <optional>
#include <string>

namespace quorlan {

class AppTextField;
class LibraryNoData;
class LibrarySection;
class PageHeading;
class ShellPage;
struct AppServices;
struct LibraryStyle;

// The "Past papers" page: the home banners (given by the home screen), the
// page heading, then the placeholders or problem panel until the first home
// reply, and the library of that reply afterwards. It follows the home
// controller; a new reply reaches the library as a new list of rows.
class LibraryScreen : public QWidget {
    Q_OBJECT

public:
    LibraryScreen(AppServices &services, QWidget *parent = nullptr);

    // Puts the home banners at the top of the page (replacing any before).
    void setBanners(QWidget *banners);
    // The search shortcut: scrolls the search box into view and focuses it.
    void focusSearch();

    AppTextField *searchField() const;
    LibrarySection *section() const { return section_; }
    LibraryNoData *noData() const { return noData_; }
    ShellPage *scrollArea() const { return scroll_; }

private:
    void followHome();

    AppServices &services_;
    const LibraryStyle &style_;
    ShellPage *scroll_;
    QWidget *bannerSlot_;
    QWidget *banners_ = nullptr;
    PageHeading *heading_;
    LibraryNoData *noData_;
    LibrarySection *section_;
    // Which reply the section holds: a new fetch or a new tag is a new reply.
    std::optional<Instant> shownFetchedAt_;
    std::optional<std::string> shownEtag_;
    bool showingReply_ = false;
};

} // namespace quorlan
