#pragma once

#include "uikit/controls/notice_banner_style.h"
#include "uikit/controls/notice_tone.h"
#include "uikit/controls/pressable.h"
#include "uikit/theme/lucide_icon.h"

#include <QWidget>
#include <optional>

namespace quorlan {

class AppButton;
class StyledLabel;

// An inline message in one of four tones, with an optional action. A live
// region: assistive technology announces it when it shows.
class NoticeBanner : public QWidget {
    Q_OBJECT

public:
    NoticeBanner(NoticeTone tone, const QString &title, const QString &message = {},
                 std::optional<QString> actionLabel = std::nullopt,
                 Pressable::TapHandler onAction = {}, bool actionBusy = false,
                 std::optional<LucideIcon> icon = std::nullopt, QWidget *parent = nullptr);

    NoticeTone tone() const { return tone_; }
    const NoticeBannerStyle &style() const { return style_; }
    LucideIcon shownIcon() const { return icon_; }
    StyledLabel *titleLabel() const { return title_; }
    StyledLabel *messageLabel() const { return message_; } // null when the message is empty
    AppButton *actionButton() const { return action_; }    // null without an action label

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    const NoticeBannerStyle &style_;
    NoticeTone tone_;
    LucideIcon icon_;
    StyledLabel *title_;
    StyledLabel *message_ = nullptr;
    AppButton *action_ = nullptr;
};

} // namespace quorlan
