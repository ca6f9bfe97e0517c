#pragma once

#include "uikit/controls/empty_state_style.h"
#include "uikit/controls/pressable.h"
#include "uikit/theme/lucide_icon.h"

#include <QWidget>
#include <optional>

namespace quorlan {

class AppButton;
class StyledLabel;

// The panel shown when a list is empty (a white panel in a dashed frame) or
// a page failed to load (a pale red panel with a solid red-tinted border).
class EmptyState : public QWidget {
    Q_OBJECT

public:
    EmptyState(LucideIcon icon, const QString &heading, const QString &body,
               std::optional<QString> actionLabel = std::nullopt,
               Pressable::TapHandler onAction = {},
               std::optional<LucideIcon> actionIcon = std::nullopt, bool error = false,
               QWidget *parent = nullptr);

    bool isError() const { return error_; }
    const EmptyStateStyle &style() const { return style_; }
    bool hasDashedFrame() const { return !error_; }
    QRgb tileColour() const;
    QRgb iconColour() const;
    StyledLabel *headingLabel() const { return heading_; }
    StyledLabel *bodyLabel() const { return body_; }
    AppButton *actionButton() const { return action_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const EmptyStateStyle &style_;
    bool error_;
    StyledLabel *heading_;
    StyledLabel *body_;
    AppButton *action_ = nullptr;
};

} // namespace quorlan
