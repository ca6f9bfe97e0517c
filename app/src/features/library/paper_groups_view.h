#pragma once

#include "features/library/booklet_card.h"
#include "features/library/library_view.h"

#include <QWidget>
#include <cstdint>
#include <map>
#include <vector>

namespace quorlan {

class GroupHeader;
struct LibraryStyle;

// The view's month groups: a header over each group's grid of booklet
// cards. Cards are kept per paper and updated in place across views; a card
// the current view leaves out is hidden, not destroyed.
class PaperGroupsView : public QWidget {
    Q_OBJECT

public:
    PaperGroupsView(BookletCard::ItemHandler onOpen, BookletCard::ItemHandler onHistory,
                    const LibraryStyle &style, QWidget *parent = nullptr);

    // floor((width + gap) / unit), held between 1 and the maximum.
    static int columnsFor(int width, const LibraryStyle &style);

    void setGroups(const std::vector<PaperGroup> &groups);

    BookletCard *card(std::int64_t paperId) const;
    const std::vector<GroupHeader *> &headers() const { return headers_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Shown {
        GroupHeader *header;
        std::vector<BookletCard *> cards;
    };

    // Places every shown widget for `width` when `place` is set; answers the
    // height it takes.
    int arrange(int width, bool place) const;

    const LibraryStyle &style_;
    BookletCard::ItemHandler onOpen_;
    BookletCard::ItemHandler onHistory_;
    std::map<std::int64_t, BookletCard *> cards_;
    std::vector<GroupHeader *> headers_;
    std::vector<Shown> shown_;
};

} // namespace quorlan
