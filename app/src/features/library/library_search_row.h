#pragma once

#include "features/library/library_view.h"

#include <QWidget>

namespace quorlan {

class AppLinkButton;
class AppTextField;
class LibraryController;
class StyledLabel;
struct LibraryStyle;

// The search field, the "Clear filters" link while a filter narrows the
// list, and the paper count at the right end.
class LibrarySearchRow : public QWidget {
    Q_OBJECT

public:
    LibrarySearchRow(LibraryController &controller, const LibraryStyle &style,
                     QWidget *parent = nullptr);

    // Brings the box in line with the view's query (cleared filters empty
    // it), shows or hides the link and updates the count.
    void setView(const LibraryView &view);
    // Empties the box and clears every filter.
    void clearFilters();

    AppTextField *field() const { return field_; }
    AppLinkButton *clearLink() const { return clear_; }
    StyledLabel *countLabel() const { return count_; }

private:
    void emptySearch();

    LibraryController &controller_;
    AppTextField *field_;
    AppLinkButton *clear_;
    StyledLabel *count_;
};

} // namespace quorlan
