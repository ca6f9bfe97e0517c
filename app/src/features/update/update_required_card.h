#pragma once

#include "features/update/update_gate_inputs.h"

#include <QUrl>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>
#include <string>

namespace quorlan {

class AppButton;
class StyledLabel;
class UpdateController;
class UpdateProgressBar;
struct UpdateGateStyle;

// The card over a required update: why, which version is needed, how the
// update is going, and the ways out (update in place, or the installer
// from the website). Follows the update controller in place.
class UpdateRequiredCard : public QWidget {
    Q_OBJECT

public:
    using OpenExternal = std::function<QCoro::Task<bool>(QUrl)>;

    static constexpr const char *kDefaultMessage =
        "This version of Quorlan is out of date. Update to keep going \u2014 it only takes a "
        "minute, and your saved answers stay on this computer.";

    // `update` must outlive the card.
    UpdateRequiredCard(UpdateController &update, std::string appVersion, OpenExternal openExternal,
                       const UpdateGateStyle &style, QWidget *parent = nullptr);

    void setInputs(const UpdateCardInputs &inputs);

    StyledLabel *messageLabel() const { return message_; }
    StyledLabel *versionLabel() const { return version_; }
    StyledLabel *statusLabel() const { return status_; }
    UpdateProgressBar *progressBar() const { return bar_; }
    AppButton *primaryButton() const { return primary_; }
    AppButton *websiteButton() const { return website_; }

private:
    void followUpdate();
    void pressPrimary();

    UpdateController &update_;
    std::string appVersion_;
    OpenExternal openExternal_;
    const UpdateGateStyle &style_;
    UpdateCardInputs inputs_;
    QWidget *content_;
    StyledLabel *message_;
    StyledLabel *version_;
    StyledLabel *status_;
    UpdateProgressBar *bar_;
    AppButton *primary_;
    AppButton *website_;
};

} // namespace quorlan
