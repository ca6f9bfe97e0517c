#pragma once

#include "features/library/library_controller.h"

#include <QWidget>

namespace quorlan {

class EmptyState;
class LibraryFilterBar;
class LibrarySearchRow;
class PaperGroupsView;
struct AppServices;
struct LibraryStyle;
struct PaperItem;

// The library of one home reply: filter bar, search row, the papers by
// month, or a panel when nothing is shown. It follows the library
// controller and updates its parts in place on every change.
class LibrarySection : public QWidget {
    Q_OBJECT

public:
    LibrarySection(AppServices &services, const LibraryStyle &style, QWidget *parent = nullptr);

    // The rows of a new home reply.
    void setRows(PaperRows rows);
    const PaperRows &rows() const { return rows_; }

    LibraryFilterBar *filterBar() const { return filterBar_; }
    LibrarySearchRow *searchRow() const { return searchRow_; }
    PaperGroupsView *groups() const { return groups_; }
    EmptyState *noMatchPanel() const { return noMatch_; }
    EmptyState *noPapersPanel() const { return noPapers_; }

private:
    void refresh();
    void open(const PaperItem &item);
    void showHistory(const PaperItem &item);

    AppServices &services_;
    LibraryController &controller_;
    PaperRows rows_;
    LibraryFilterBar *filterBar_;
    LibrarySearchRow *searchRow_;
    PaperGroupsView *groups_;
    EmptyState *noMatch_;
    EmptyState *noPapers_;
};

} // namespace quorlan
