/*
 * Builds a column of logo, heading, text lines, progress bar and two buttons, and keeps it in step
 * with two sources. setInputs brings the message, the version needed and the download address;
 * followUpdate reads the controller's phase, progress and error whenever it emits changed.
 * setInputs ends in followUpdate as well, so the status line, bar and primary button come from the
 * current phase and not from remembered steps. Presses go the other way: the primary button acts
 * on the controller, the website button on the opener given at construction.
 */
#include "features/update/update_required_card.h"

#include "core/async/detached.h"
#include "features/update/update_controller.h"
#include "features/update/update_gate_style.h"
#include "features/update/update_progress_bar.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/app_card.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/brand_logo.h"
#include "uikit/theme/styled_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorlan {

namespace {

QString qs(const std::string &text) {
    return QString::fromStdString(text);
}

// Starts empty, as setInputs and followUpdate fill the text later. The key becomes the object
// name, by which the label can be looked up.
StyledLabel *paragraph(const TextStyle &style, const char *key, QWidget *parent) {
    auto *label = new StyledLabel(QString(), style, parent);
    label->setObjectName(QString::fromLatin1(key));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

// Creates the widgets first and only then connects to the controller and calls setInputs({}),
// because both paths use the labels, the bar and the buttons. That last call also gives the card a
// complete starting state: the default message, no version line, no website button, and the status
// of the current phase.
UpdateRequiredCard::UpdateRequiredCard(UpdateController &update, std::string appVersion,
                                       OpenExternal openExternal, const UpdateGateStyle &style,
                                       QWidget *parent)
    : QWidget(parent)
    , update_(update)
    , appVersion_(std::move(appVersion))
    , openExternal_(std::move(openExternal))
    , style_(style)
    , content_(new QWidget) {
    setObjectName(QStringLiteral("update.card"));
    auto *column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *logo = new BrandLogo(style_.logoHeight, std::nullopt, content_);
    column->addWidget(logo, 0, Qt::AlignHCenter);
    column->addSpacing(style_.logoGap);

    auto *heading =
        new StyledLabel(QStringLiteral("Update required"), AppText::dialogTitle(), content_);
    heading->setObjectName(QStringLiteral("update.card.heading"));
    heading->setAlignment(Qt::AlignHCenter);
    heading->setAccessibleName(heading->text());
    column->addWidget(heading);
    column->addSpacing(style_.headingGap);

    message_ = paragraph(AppText::bodyMuted(), "update.card.message", content_);
    column->addWidget(message_);
    // The gaps above the optional lines are their own margins, so a hidden
    // line takes its gap with it.
    version_ = paragraph(AppText::body(), "update.card.version", content_);
    version_->setContentsMargins(0, style_.textGap, 0, 0);
    column->addWidget(version_);
    status_ = paragraph(AppText::body(), "update.card.status", content_);
    status_->setContentsMargins(0, style_.textGap, 0, 0);
    column->addWidget(status_);
    bar_ = new UpdateProgressBar(style_, content_);
    bar_->setObjectName(QStringLiteral("update.card.progress"));
    bar_->setContentsMargins(0, style_.textGap, 0, 0);
    column->addWidget(bar_);
    column->addSpacing(style_.buttonsGap);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(style_.buttonSpacing);
    // A stretch on each side keeps the buttons centred, also when the website button is hidden.
    buttons->addStretch();
    primary_ = new AppButton(
        QStringLiteral("Update now"), [this] { pressPrimary(); }, AppButtonTone::primary,
        AppButtonSize::medium, content_);
    primary_->setObjectName(QStringLiteral("update.card.primary"));
    website_ = new AppButton(
        QStringLiteral("Download from the website"),
        [this] {
            // Reads inputs_ at the press, so the address is the one from the latest setInputs.
            // Without an address or an opener the press does nothing.
            if (!inputs_.downloadUrl || !openExternal_)
                return;
            QUrl address(qs(*inputs_.downloadUrl));
            startDetached(openExternal_(std::move(address)), [](std::exception_ptr) {});
        },
        AppButtonTone::secondary, AppButtonSize::medium, content_);
    website_->setObjectName(QStringLiteral("update.card.website"));
    buttons->addWidget(primary_);
    buttons->addWidget(website_);
    buttons->addStretch();
    column->addLayout(buttons);

    // The cover paints the card's shadow around it.
    auto *card =
        new AppCard(content_, style_.cardPadding, style_.cardRadius, style_.cardBorder, {}, this);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(card);

    // With the card as context object, Qt ends the connection when the card is destroyed.
    connect(&update_, &UpdateController::changed, this, [this] { followUpdate(); });
    setInputs({});
}

// Replaces the whole set: an input absent this time brings back the default message or hides its
// line or button, whatever the call before had given.
void UpdateRequiredCard::setInputs(const UpdateCardInputs &inputs) {
    inputs_ = inputs;
    message_->setText(qs(inputs_.message.value_or(kDefaultMessage)));
    // Both values go into one arg call, so a "%2" inside the first could not be taken for the
    // place of the second. Without a version needed the old text stays, but the line is hidden.
    if (inputs_.versionNeeded)
        version_->setText(QStringLiteral("You have %1; version %2 or newer is needed.")
                              .arg(qs(appVersion_), qs(*inputs_.versionNeeded)));
    version_->setVisible(inputs_.versionNeeded.has_value());
    website_->setVisible(inputs_.downloadUrl && !inputs_.downloadUrl->empty());
    followUpdate();
}

// Works everything out from the phase anew, so it can run at any time and any number of times. The
// phases idle, checking and ready leave the status empty, which hides its line; checking shows on
// the button instead.
void UpdateRequiredCard::followUpdate() {
    const UpdatePhase phase = update_.phase();
    QString status;
    // Begins with the plain style on each run, so the error colour goes away once the phase is no
    // longer failed.
    TextStyle statusStyle = AppText::body();
    switch (phase) {
    case UpdatePhase::downloading:
        // Only "%1" is replaced and the last percent sign stays: progress 42 ends the line in
        // "42%".
        status = QStringLiteral("Downloading the update\u2026 %1%").arg(update_.progress());
        break;
    case UpdatePhase::failed:
        status = qs(update_.error().value_or(UpdateController::kDownloadFailed));
        statusStyle = statusStyle.withColour(style_.errorText);
        break;
    case UpdatePhase::upToDate:
        status = QStringLiteral("No update is ready for this computer yet. Download the "
                                "installer from the website instead.");
        break;
    default:
        break;
    }
    status_->setTextStyle(statusStyle);
    status_->setText(status);
    status_->setVisible(!status.isEmpty());
    bar_->setPercent(update_.progress());
    bar_->setVisible(phase == UpdatePhase::downloading);

    if (phase == UpdatePhase::ready)
        primary_->setLabel(QStringLiteral("Restart to update"));
    else if (phase == UpdatePhase::failed)
        primary_->setLabel(QStringLiteral("Try again"));
    else
        primary_->setLabel(QStringLiteral("Update now"));
    const bool busy = phase == UpdatePhase::checking || phase == UpdatePhase::downloading;
    primary_->setBusyLabel(phase == UpdatePhase::checking ? QStringLiteral("Checking\u2026")
                                                          : QStringLiteral("Downloading\u2026"));
    primary_->setBusy(busy);
    // Changed texts and hidden lines change the height the card needs, so a parent layout has to
    // ask for its size again.
    updateGeometry();
}

// Each phase but ready leads to a check, so "Try again" and "Update now" take the same path.
void UpdateRequiredCard::pressPrimary() {
    if (update_.phase() == UpdatePhase::ready) {
        update_.restartToUpdate();
        return;
    }
    // The phase shows how the check went; nothing is left to report here.
    startDetached(update_.checkForUpdates(), [](std::exception_ptr) {});
}

} // namespace quorlan
