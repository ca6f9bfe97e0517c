#pragma once

#include "features/home/home_controller.h"

#include <QWidget>
#include <optional>
#include <string>

namespace quorlan {

class EmptyState;
struct LibraryStyle;

// What the page shows before the first home reply: card placeholders while
// it loads, or a panel saying why it could not load with "Try again".
class LibraryNoData : public QWidget {
    Q_OBJECT

public:
    LibraryNoData(HomeController &home, const LibraryStyle &style, QWidget *parent = nullptr);

    // Follows the home controller's problem and refresh.
    void refresh();

    QWidget *placeholders() const { return placeholders_; }
    EmptyState *offlinePanel() const { return offline_; }
    EmptyState *errorPanel() const { return error_; }

private:
    HomeController &home_;
    QWidget *placeholders_;
    EmptyState *offline_;
    EmptyState *error_;
};

} // namespace quorlan
