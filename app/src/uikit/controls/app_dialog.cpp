/*
 * Builds a message dialog by handing a wrapped text label and the action buttons to AppModal, then
 * wires the close button to the route that shows it.
 */
#include "uikit/controls/app_dialog.h"

#include "uikit/controls/app_dialog_route.h"
#include "uikit/controls/app_icon_button.h"
#include "uikit/theme/styled_label.h"

namespace quorlan {

namespace {

// A free function, because the label is needed as an argument before the base class is
// constructed.
StyledLabel *bodyLabel(const QString &text) {
    auto *label = new StyledLabel(text, ModalStyle::standard().subtitle);
    label->setObjectName(QStringLiteral("kit.dialog.body"));
    label->setWordWrap(true);
    return label;
}

} // namespace

AppDialog::AppDialog(const QString &title, const QString &body, std::vector<QWidget *> actions,
                     std::optional<LucideIcon> icon, bool danger, QWidget *parent)
    : AppModal(title, bodyLabel(body), {},
               Options{.subtitle = std::nullopt,
                       .icon = icon,
                       .danger = danger,
                       .actions = std::move(actions),
                       .maxWidth = kMaxWidth,
                       .maxHeight = std::nullopt,
                       .bodyPadding = {20, 18, 20, 20}},
               parent) {
    setObjectName(QStringLiteral("kit.dialog"));
    // The navigator is searched for at the tap, not now, since the dialog is not yet placed under
    // one while it is being constructed.
    closeButton()->setOnTap([this] { AppDialogRoute::close(this); });
}

} // namespace quorlan
