#pragma once

#include "features/library/library_view.h"
#include "uikit/controls/pressable.h"

#include <QVariantAnimation>
#include <functional>

class QBoxLayout;

namespace quorlan {

class AppButton;
class AppLinkButton;
class StatusBadge;
class StyledLabel;
struct LibraryStyle;

// One paper of the library drawn as a booklet: a coloured spine and a
// dashed binding along the left edge, badges, title, date, the last score,
// the action button and the history link. The whole card is one pressable
// control that runs the same action as its button. setItem() updates the
// card in place when the paper's state changes.
class BookletCard : public Pressable {
    Q_OBJECT

public:
    using ItemHandler = std::function<void(const PaperItem &)>;

    BookletCard(PaperItem item, ItemHandler onOpen, ItemHandler onHistory,
                const LibraryStyle &style, QWidget *parent = nullptr);

    void setItem(PaperItem item);
    const PaperItem &item() const { return item_; }

    AppButton *actionButton() const { return action_; }
    AppLinkButton *historyLink() const { return history_; }
    StyledLabel *titleLabel() const { return title_; }
    StatusBadge *statusBadge() const { return statusBadge_; }
    QWidget *scoreBlock() const { return scoreBlock_; }
    QRgb spineColour() const;
    // 0 at rest, 1 fully raised under the pointer.
    double lift() const { return lift_; }

protected:
    void paintContent(QPainter &painter, const PressableState &state) override;
    void onStateChanged() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void refreshBadges();
    void elideTitle();
    void applyLift(double lift);
    QRgb regionColour() const;

    const LibraryStyle &style_;
    PaperItem item_;
    ItemHandler onOpen_;
    ItemHandler onHistory_;

    QBoxLayout *badgeRow_;
    QBoxLayout *subjectRow_;
    StatusBadge *statusBadge_ = nullptr;
    StatusBadge *regionBadge_ = nullptr;
    StatusBadge *subjectBadge_ = nullptr;
    StyledLabel *title_;
    StyledLabel *date_;
    QWidget *scoreBlock_;
    StyledLabel *scoreCaption_;
    StyledLabel *score_;
    StyledLabel *completedLine_;
    StyledLabel *setAgainLine_;
    AppButton *action_;
    AppLinkButton *history_;
    QString fullTitle_;
    QString badgeKey_;

    QVariantAnimation liftAnimation_;
    double lift_ = 0;
};

} // namespace quorlan
