/*
 * Builds a dialog whose buttons close it with true for the danger action or false for keeping the
 * work, and hands that answer to the awaiting caller.
 */
#include "features/shell/unsent_work_dialog.h"

#include "uikit/controls/app_button.h"
#include "uikit/controls/app_dialog_route.h"

namespace quorlan {

namespace {

// The base class needs the buttons before the dialog exists, so they are made without actions; the
// constructor body finds them by object name and adds those.
std::vector<QWidget *> actionsFor(const UnsentWorkDialog::Texts &texts) {
    std::vector<QWidget *> actions;
    if (texts.dangerLabel) {
        auto *danger = new AppButton(*texts.dangerLabel, {}, AppButtonTone::dangerOutline);
        danger->setObjectName(QStringLiteral("shell.unsentDialog.danger"));
        actions.push_back(danger);
    }
    auto *keep = new AppButton(texts.keepLabel, {}, AppButtonTone::primary);
    keep->setObjectName(QStringLiteral("shell.unsentDialog.keep"));
    actions.push_back(keep);
    return actions;
}

} // namespace

UnsentWorkDialog::UnsentWorkDialog(const Texts &texts, QWidget *parent)
    : AppDialog(texts.title, texts.body, actionsFor(texts), LucideIcon{LucideIcon::kTriangleAlert},
                false, parent) {
    setObjectName(QStringLiteral("shell.unsentDialog"));
    // The lookup gives null when the texts carry no danger label; the keep button is made either
    // way.
    if (auto *danger = findChild<AppButton *>(QStringLiteral("shell.unsentDialog.danger")))
        danger->setOnTap([this] { AppDialogRoute::close(this, true); });
    findChild<AppButton *>(QStringLiteral("shell.unsentDialog.keep"))->setOnTap([this] {
        AppDialogRoute::close(this, false);
    });
}

QCoro::Task<std::optional<bool>> UnsentWorkDialog::ask(QWidget *context, Texts texts) {
    // The builder takes the texts over, so it does not depend on the parameter when it runs.
    AppDialogRoute::Builder builder = [texts = std::move(texts)] {
        return new UnsentWorkDialog(texts);
    };
    co_return co_await showAppDialog<bool>(context, std::move(builder));
}

} // namespace quorlan
