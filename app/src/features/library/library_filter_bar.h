#pragma once

#include "features/library/library_view.h"
#include "uikit/controls/filter_option.h"

#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QGridLayout;

namespace quorlan {

class LibraryController;
class SegmentedFilter;
struct LibraryStyle;

// REGION, YEAR, STATUS and SUBJECT as segmented choices, each option with
// its count from the view. A choice is remade only when its options or
// counts change; otherwise only its selection moves. YEAR is left out when
// no paper has a year.
class LibraryFilterBar : public QWidget {
    Q_OBJECT

public:
    enum Slot { region, year, status, subject };

    LibraryFilterBar(LibraryController &controller, const LibraryStyle &style,
                     QWidget *parent = nullptr);

    void setView(const LibraryView &view);
    // Null while the choice is not shown.
    SegmentedFilter *filter(Slot slot) const { return filters_[slot]; }

private:
    void show(Slot slot, const QString &caption, std::vector<FilterOption> options,
              const QVariant &current, std::function<void(const QVariant &)> onChange);
    void place();

    LibraryController &controller_;
    const LibraryStyle &style_;
    QGridLayout *grid_;
    std::array<SegmentedFilter *, 4> filters_{};
    std::array<std::vector<FilterOption>, 4> options_{};
};

} // namespace quorlan
