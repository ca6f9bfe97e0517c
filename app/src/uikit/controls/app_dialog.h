#pragma once

#include "uikit/controls/app_modal.h"

namespace quorlan {

// A titled message with buttons inside an AppModal (512 wide at most). Its
// close button closes the dialog with no value; the action buttons close it
// themselves with the value their screen needs (closeAppDialog).
class AppDialog : public AppModal {
    Q_OBJECT

public:
    static constexpr double kMaxWidth = 512;

    AppDialog(const QString &title, const QString &body, std::vector<QWidget *> actions,
              std::optional<LucideIcon> icon = std::nullopt, bool danger = false,
              QWidget *parent = nullptr);
};

} // namespace quorlan
