#pragma once

#include "uikit/controls/modal_style.h"
#include "uikit/theme/lucide_icon.h"

#include <QMargins>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace quorlan {

class AppIconButton;
class ClampedLabel;

// The modal card: a header (icon tile, title, subtitle, close button), the
// body, and an action bar laid out from the right that wraps onto further
// lines when its actions do not fit. No wider than its maximum
// width; no taller than its maximum height when one is given.
class AppModal : public QWidget {
    Q_OBJECT

public:
    struct Options {
        std::optional<QString> subtitle;
        std::optional<LucideIcon> icon;
        bool danger = false;
        std::vector<QWidget *> actions; // none: no action bar
        double maxWidth = 512;
        std::optional<double> maxHeight;
        QMargins bodyPadding{20, 18, 20, 20};
    };

    AppModal(const QString &title, QWidget *body, std::function<void()> onClose, Options options,
             QWidget *parent = nullptr);

    double maxWidth() const { return options_.maxWidth; }
    std::optional<double> maxHeight() const { return options_.maxHeight; }
    bool hasActionBar() const { return actionBar_ != nullptr; }
    QWidget *actionBar() const { return actionBar_; }
    ClampedLabel *titleLabel() const { return title_; }
    AppIconButton *closeButton() const { return close_; }
    QWidget *body() const { return body_; }
    const ModalStyle &style() const { return style_; }

    // The card's place inside an area of the given size.
    QRect placeIn(const QSize &area) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ModalStyle &style_;
    Options options_;
    ClampedLabel *title_;
    AppIconButton *close_;
    QWidget *header_;
    QWidget *body_;
    QWidget *actionBar_ = nullptr;
};

} // namespace quorlan
