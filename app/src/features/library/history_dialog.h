#pragma once

#include "core/models/home_response.h"
#include "uikit/controls/app_modal.h"
#include "uikit/controls/pressable.h"

#include <cstdint>
#include <vector>

namespace quorlan {

struct AppServices;
struct LibraryStyle;

// One finished sitting in the history dialog: "Attempt N", its date and
// score, and a chevron; activating it closes the dialog with its attempt.
class HistoryRow : public Pressable {
    Q_OBJECT

public:
    HistoryRow(int number, bool latest, const HistoryEntry &entry, const LibraryStyle &style,
               QWidget *parent = nullptr);

    std::int64_t attemptId() const { return attemptId_; }

protected:
    void paintContent(QPainter &painter, const PressableState &state) override;

private:
    const LibraryStyle &style_;
    std::int64_t attemptId_;
};

// The finished sittings of one paper, newest first, in a modal card.
class HistoryDialog : public AppModal {
    Q_OBJECT

public:
    HistoryDialog(const PastpaperRow &row, const LibraryStyle &style, QWidget *parent = nullptr);

    const std::vector<HistoryRow *> &rows() const { return rows_; }

private:
    std::vector<HistoryRow *> rows_;
};

// Shows the paper's history over the whole window and, when a sitting is
// chosen while `context` is still on screen, opens its result.
void showHistoryDialog(AppServices &services, QWidget *context, const PastpaperRow &row);

} // namespace quorlan
