/*
 * Builds the settings page and runs the actions behind its buttons: switching the update channel,
 * checking for updates, copying diagnostics and deleting the local data. The cards are built
 * first, and the show methods then fill their widgets from the stored channel, the update
 * controller and the fields summary_, copying_ and deleting_. Slow work runs in detached
 * coroutines that can outlive the page. They therefore copy what they need from the services
 * before waiting, and ask the guard's token before they touch a member again. Deleting goes
 * through a check for unsent work, a confirmation and then the clearing itself.
 */
#include "features/settings/settings_screen.h"

#include "core/async/detached.h"
#include "core/async/failure.h"
#include "core/diagnostics/event_log.h"
#include "core/http/api_config.h"
#include "core/unsent/unsent_work.h"
#include "features/home/home_controller.h"
#include "features/services/app_services.h"
#include "features/settings/settings_style.h"
#include "features/settings/settings_texts.h"
#include "features/shell/shell_page.h"
#include "features/shell/unsent_work_dialog.h"
#include "features/update/update_channel.h"
#include "features/update/update_controller.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/app_card.h"
#include "uikit/controls/app_dialog.h"
#include "uikit/controls/app_dialog_route.h"
#include "uikit/controls/icon_view.h"
#include "uikit/controls/page_heading.h"
#include "uikit/controls/segmented_filter.h"
#include "uikit/controls/toast_controller.h"
#include "uikit/theme/app_text.h"
#include "uikit/theme/styled_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <quorlan_version.h>

namespace quorlan {

namespace {

StyledLabel *text(const QString &content, const TextStyle &style, const char *key,
                  QWidget *parent) {
    auto *label = new StyledLabel(content, style, parent);
    label->setObjectName(QString::fromLatin1(key));
    label->setWordWrap(true);
    return label;
}

// Swallows whatever the task throws, so an action that must tell the student about a failure has
// to catch it itself, as copyDiagnostics and deleteLocalData do.
void startQuietly(QCoro::Task<> task) {
    // Each action shows its own outcome; nothing is left to report.
    startDetached(std::move(task), [](std::exception_ptr) {});
}

} // namespace

SettingsScreen::SettingsScreen(AppServices &services, QWidget *parent)
    : QWidget(parent)
    , services_(services)
    , style_(SettingsStyle::standard()) {
    setObjectName(QStringLiteral("settings.screen"));
    auto *heading =
        new PageHeading(QStringLiteral("SETTINGS"), QStringLiteral("Settings"), style_.heading);
    heading->setObjectName(QStringLiteral("settings.heading"));
    page_ = new ShellPage({heading}, style_.pageMaxWidth, style_.pagePadding);
    page_->setObjectName(QStringLiteral("settings.page"));
    page_->addChild(buildApplicationCard());
    page_->addChild(buildDiagnosticsCard());
    page_->addChild(buildDataCard());
    if (auto *column = page_->column()->layout())
        column->setSpacing(style_.sectionGap);

    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(page_);

    // Passing this as the context ends the connection when the page is destroyed, while the update
    // controller lives on.
    if (services_.update != nullptr)
        connect(services_.update, &UpdateController::changed, this, [this] { followUpdate(); });
    // The signal reports later changes only, so the present state is drawn once by hand. summary_
    // is still empty here, which keeps the unsent row hidden until loadSummary has an answer.
    followUpdate();
    showChannel();
    showSummary();
    showBusy();
    startQuietly(loadSummary());
}

SettingsScreen::~SettingsScreen() = default;

namespace {

// A card with a title (when given) over a column the caller fills.
AppCard *card(const SettingsStyle &style, const QString &title, const char *key,
              QVBoxLayout *&body) {
    // body goes back to the caller as the layout of the content widget, so rows can still be added
    // after the card has been framed.
    auto *content = new QWidget;
    body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    if (!title.isEmpty()) {
        auto *heading = new StyledLabel(title, AppText::cardTitle(), content);
        heading->setAccessibleName(title);
        body->addWidget(heading);
        body->addSpacing(style.titleGap);
    }
    auto *framed = new AppCard(content, style.cardPadding, style.cardRadius, style.cardBorder);
    framed->setObjectName(QString::fromLatin1(key));
    return framed;
}

// One row of the application card: the label, then the content with its
// hint below.
QWidget *row(const SettingsStyle &style, const QString &label, QWidget *content,
             const QString &hint = {}, Qt::Alignment alignment = Qt::AlignLeft) {
    auto *line = new QWidget;
    auto *across = new QHBoxLayout(line);
    across->setContentsMargins(0, 0, 0, 0);
    across->setSpacing(style.rowSpacing);
    auto *name = new StyledLabel(label, AppText::filterLabel(), line);
    name->setFixedWidth(style.labelWidth);
    across->addWidget(name, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(style.hintGap);
    // An alignment flag keeps the content at its own size at that edge; an empty one lets it fill
    // the column, as the Updates row asks for, whose status text wraps.
    column->addWidget(content, 0, alignment);
    if (!hint.isEmpty()) {
        auto *small = new StyledLabel(hint, AppText::small(), line);
        small->setWordWrap(true);
        column->addWidget(small);
    }
    // The column has had no parent widget up to here; adding it to the row's layout moves the
    // content under the row, whatever parent it was created with. The stretch of 1 gives the
    // column the width the label leaves.
    across->addLayout(column, 1);
    return line;
}

} // namespace

QWidget *SettingsScreen::buildApplicationCard() {
    QVBoxLayout *body = nullptr;
    AppCard *framed = card(style_, QStringLiteral("Quorlan for Linux"), "settings.app", body);
    QWidget *content = framed->content();

    // Without a config the version built into the program is shown. The configured one is passed
    // with its length, so it need not end in a zero byte.
    const QString version =
        services_.config != nullptr
            ? QString::fromUtf8(services_.config->appVersion().data(),
                                qsizetype(services_.config->appVersion().size()))
            : QString::fromUtf8(kAppVersion);
    body->addWidget(row(style_, QStringLiteral("Version"),
                        text(version, AppText::body(), "settings.version", content)));
    body->addSpacing(style_.rowGap);

    // Each choice carries its enum value as an int inside a QVariant. showChannel has to wrap the
    // stored channel the same way for the right segment to match, and the callback casts the int
    // back. Stable is a starting value until the constructor calls showChannel.
    channel_ = new SegmentedFilter(
        QString(),
        {{QVariant(int(UpdateChannel::stable)), QStringLiteral("Stable"), std::nullopt},
         {QVariant(int(UpdateChannel::beta)), QStringLiteral("Beta"), std::nullopt}},
        QVariant(int(UpdateChannel::stable)),
        [this](const QVariant &value) {
            startQuietly(setChannel(static_cast<UpdateChannel>(value.toInt())));
        },
        style_.segmentTrack, content);
    channel_->setObjectName(QStringLiteral("settings.channel"));
    body->addWidget(row(style_, QStringLiteral("Update channel"), channel_,
                        QStringLiteral("Beta gets new versions first. Stay on Stable unless your "
                                       "teacher asks you to switch.")));
    body->addSpacing(style_.rowGap);

    auto *updates = new QWidget(content);
    auto *updatesColumn = new QVBoxLayout(updates);
    updatesColumn->setContentsMargins(0, 0, 0, 0);
    updatesColumn->setSpacing(style_.hintGap);
    updateStatus_ = text(QString(), AppText::body(), "settings.update.status", updates);
    updateButton_ = new AppButton(
        QStringLiteral("Check for updates"),
        [this] {
            if (services_.update == nullptr)
                return;
            // The phase is read at the moment of the click, with the same test followUpdate uses
            // for the label, so the button does what it says.
            if (services_.update->phase() == UpdatePhase::ready)
                services_.update->restartToUpdate();
            else
                startQuietly(services_.update->checkForUpdates());
        },
        AppButtonTone::secondary, AppButtonSize::small, updates);
    updateButton_->setObjectName(QStringLiteral("settings.update.button"));
    updatesColumn->addWidget(updateStatus_);
    updatesColumn->addWidget(updateButton_, 0, Qt::AlignLeft);
    body->addWidget(row(style_, QStringLiteral("Updates"), updates, QString(), {}));
    return framed;
}

QWidget *SettingsScreen::buildDiagnosticsCard() {
    QVBoxLayout *body = nullptr;
    AppCard *framed = card(style_, QStringLiteral("Diagnostics"), "settings.diagnostics", body);
    body->addWidget(text(QStringLiteral("If something isn't working, copy these details and send "
                                        "them to your teacher or Quorlan support. They never "
                                        "include your password or your answers."),
                         AppText::bodyMuted(), "settings.diagnostics.text", framed->content()));
    body->addSpacing(style_.textGap);
    copyButton_ = new AppButton(
        QStringLiteral("Copy diagnostics"), [this] { startQuietly(copyDiagnostics()); },
        AppButtonTone::secondary, AppButtonSize::medium, framed->content());
    copyButton_->setObjectName(QStringLiteral("settings.diagnostics.copy"));
    copyButton_->setBusyLabel(QStringLiteral("Copying\u2026"));
    body->addWidget(copyButton_, 0, Qt::AlignLeft);
    return framed;
}

QWidget *SettingsScreen::buildDataCard() {
    QVBoxLayout *body = nullptr;
    AppCard *framed = card(style_, QStringLiteral("Data on this computer"), "settings.data", body);
    QWidget *content = framed->content();
    body->addWidget(text(QStringLiteral("Your sign-in, a copy of your tests and anything waiting "
                                        "to be sent are kept on this computer so the app opens "
                                        "instantly and keeps working offline."),
                         AppText::bodyMuted(), "settings.data.text", content));

    unsentRow_ = new QWidget(content);
    auto *line = new QHBoxLayout(unsentRow_);
    // The gap above is a margin of the row itself, so it disappears when showSummary hides the
    // row. Spacing added to body would stay behind.
    line->setContentsMargins(0, style_.textGap, 0, 0);
    line->setSpacing(style_.lineSpacing);
    sentIcon_ =
        new IconView(style_.sentIcon, style_.lineIconSize, style_.everythingSent, unsentRow_);
    waitingIcon_ =
        new IconView(style_.waitingIcon, style_.lineIconSize, style_.waitingToBeSent, unsentRow_);
    unsentText_ = text(QString(), AppText::body(), "settings.data.unsent", unsentRow_);
    line->addWidget(sentIcon_, 0, Qt::AlignTop);
    line->addWidget(waitingIcon_, 0, Qt::AlignTop);
    line->addWidget(unsentText_, 1);
    body->addWidget(unsentRow_);

    deleteError_ = text(QString::fromLatin1(kDeleteFailed),
                        AppText::body().withColour(style_.failure), "settings.data.error", content);
    deleteError_->setContentsMargins(0, style_.textGap, 0, 0);
    deleteError_->hide();
    body->addWidget(deleteError_);

    body->addSpacing(style_.textGap);
    deleteButton_ = new AppButton(
        QStringLiteral("Delete data on this computer"), [this] { startQuietly(deleteLocalData()); },
        AppButtonTone::dangerOutline, AppButtonSize::medium, content);
    deleteButton_->setObjectName(QStringLiteral("settings.data.delete"));
    deleteButton_->setBusyLabel(QStringLiteral("Deleting\u2026"));
    body->addWidget(deleteButton_, 0, Qt::AlignLeft);
    return framed;
}

UpdateChannel SettingsScreen::storedChannel() const {
    return services_.home != nullptr ? storedUpdateChannel(*services_.home) : UpdateChannel::stable;
}

void SettingsScreen::followUpdate() {
    if (services_.update == nullptr) {
        updateStatus_->setText(QStringLiteral("Not checked yet"));
        return;
    }
    const UpdateController &update = *services_.update;
    updateStatus_->setText(updateStatusText(update));
    const UpdatePhase phase = update.phase();
    const bool ready = phase == UpdatePhase::ready;
    updateButton_->setLabel(ready ? QStringLiteral("Restart to update")
                                  : QStringLiteral("Check for updates"));
    updateButton_->setTone(ready ? AppButtonTone::primary : AppButtonTone::secondary);
    updateButton_->setBusyLabel(phase == UpdatePhase::checking
                                    ? QStringLiteral("Checking\u2026")
                                    : QStringLiteral("Downloading\u2026"));
    updateButton_->setBusy(phase == UpdatePhase::checking || phase == UpdatePhase::downloading);
}

void SettingsScreen::showChannel() {
    // Setting the control from the store also takes back a click that setChannel did not accept.
    channel_->setCurrent(QVariant(int(storedChannel())));
}

void SettingsScreen::showSummary() {
    // No summary yet means no claim about unsent work: the whole row stays hidden rather than
    // saying that everything is sent.
    unsentRow_->setVisible(summary_.has_value());
    if (!summary_)
        return;
    const bool allSent = summary_->total() == 0;
    sentIcon_->setVisible(allSent);
    waitingIcon_->setVisible(!allSent);
    unsentText_->setText(unsentLineText(*summary_));
}

void SettingsScreen::showBusy() {
    copyButton_->setBusy(copying_);
    deleteButton_->setBusy(deleting_);
}

QCoro::Task<> SettingsScreen::loadSummary() {
    if (services_.unsent == nullptr)
        co_return;
    // The token is taken before the first wait, while the page surely exists. After the wait, a
    // false token means that the page is gone and summary_ must not be touched.
    auto alive = guard_.token();
    QCoro::Task<UnsentSummary> asked = services_.unsent->summary();
    UnsentSummary summary = co_await std::move(asked);
    if (!alive)
        co_return;
    summary_ = std::move(summary);
    showSummary();
}

QCoro::Task<> SettingsScreen::setChannel(UpdateChannel channel) {
    HomeController *home = services_.home;
    UserStore *store = home != nullptr ? home->userStore() : nullptr;
    // Without a user store there is nowhere to write, so the control goes back to the stored
    // channel. Picking Beta while Beta is stored ends here too, without a write, a log line or an
    // update check.
    if (store == nullptr || channel == storedChannel()) {
        showChannel();
        co_return;
    }
    auto alive = guard_.token();
    // Copied to locals because services_ is reached through the page, which may be gone after the
    // wait; the services themselves outlive it.
    UpdateController *update = services_.update;
    EventLog *log = services_.log;
    QCoro::Task<> written = store->settings().setUpdateChannel(channel);
    co_await std::move(written);
    const std::string name(toWire(channel));
    if (log != nullptr)
        log->add("update", "channel " + name);
    if (alive)
        showChannel();
    // The check reads the channel from the settings just written.
    if (update != nullptr)
        startQuietly(update->checkForUpdates());
}

QCoro::Task<> SettingsScreen::copyDiagnostics() {
    // A second click while a copy is running is ignored; copying_ is set below before the first
    // wait, so two copies from this page cannot overlap.
    if (copying_)
        co_return;
    auto alive = guard_.token();
    ToastController *toasts = services_.toasts;
    copying_ = true;
    showBusy();
    // The clipboard is the application's, not the page's: copying ends even
    // when the page has gone meanwhile.
    auto copyText = services_.copyText;
    bool copied = false;
    // Both calls sit inside the try, so an empty function in the services, which throws
    // std::bad_function_call, is reported like a failed collection or copy. copied turns true only
    // after the second wait has ended.
    try {
        QCoro::Task<std::string> collecting = services_.collectDiagnostics();
        const std::string report = co_await std::move(collecting);
        QCoro::Task<> copying = copyText(QString::fromStdString(report));
        co_await std::move(copying);
        copied = true;
    } catch (...) {
        copied = false;
    }
    // The toast comes before the check of the token, so the student learns the outcome even after
    // leaving the page.
    if (toasts != nullptr) {
        if (copied)
            toasts->show(QStringLiteral(
                             "Diagnostics copied \u2014 paste them into your message to support."),
                         ToastTone::success);
        else
            toasts->show(QStringLiteral("Couldn't copy the diagnostics. Try again."),
                         ToastTone::error);
    }
    if (!alive)
        co_return;
    copying_ = false;
    showBusy();
}

QCoro::Task<> SettingsScreen::askToKeepUnsent(UnsentSummary summary) {
    UnsentWorkDialog::Texts texts{
        QString::fromLatin1(kUnsentTitle),
        QString::fromStdString(summary.describe(
            "Deleting the data now would lose them, so it has to wait until they are sent.")),
        QStringLiteral("Keep my data"),
        std::nullopt,
    };
    // The answer is dropped because the dialog informs and decides nothing: both callers end after
    // it and the data stays. No member is used after the wait, so no token is needed.
    QCoro::Task<std::optional<bool>> asked = UnsentWorkDialog::ask(this, std::move(texts));
    co_await std::move(asked);
}

QCoro::Task<> SettingsScreen::deleteLocalData() {
    if (deleting_)
        co_return;
    auto alive = guard_.token();
    UnsentSummary summary;
    // The summary is asked for again instead of using summary_, which dates from the opening of
    // the page or an earlier attempt.
    if (services_.unsent != nullptr) {
        QCoro::Task<UnsentSummary> asked = services_.unsent->summary();
        summary = co_await std::move(asked);
        if (!alive)
            co_return;
    }
    if (summary.total() > 0) {
        // The page gets a copy, since the summary itself is moved into the dialog below; both then
        // show the same state.
        summary_ = summary;
        showSummary();
        QCoro::Task<> warned = askToKeepUnsent(std::move(summary));
        co_await std::move(warned);
        co_return;
    }

    AppDialogRoute::Builder confirm = [icon = style_.binIcon] {
        auto *cancel = new AppButton(QStringLiteral("Cancel"), {}, AppButtonTone::secondary);
        cancel->setObjectName(QStringLiteral("settings.confirmDelete.cancel"));
        cancel->setAutofocus(true);
        auto *remove =
            new AppButton(QStringLiteral("Delete and sign out"), {}, AppButtonTone::danger);
        remove->setObjectName(QStringLiteral("settings.confirmDelete.delete"));
        auto *dialog = new AppDialog(
            QStringLiteral("Delete data on this computer?"),
            QStringLiteral("This signs you out and removes your saved tests, filters and settings "
                           "from this computer. Your scores and results on Quorlan stay exactly "
                           "as they are."),
            {cancel, remove}, icon, true);
        dialog->setObjectName(QStringLiteral("settings.confirmDelete"));
        // The actions are set after construction because each needs its own button as the place
        // from which the route is closed. The boolean passed becomes the answer of
        // showAppDialog<bool>.
        cancel->setOnTap([cancel] { AppDialogRoute::close(cancel, false); });
        remove->setOnTap([remove] { AppDialogRoute::close(remove, true); });
        return dialog;
    };
    QCoro::Task<std::optional<bool>> asked = showAppDialog<bool>(this, std::move(confirm));
    const std::optional<bool> answer = co_await std::move(asked);
    // An empty optional also differs from true, so no answer and the false of Cancel both stop
    // here, and a tap on "Delete and sign out" alone goes on.
    if (!alive || answer != true)
        co_return;

    deleting_ = true;
    deleteError_->hide();
    showBusy();
    // Kept as locals for the same reason as in setChannel: a failure below is logged and announced
    // even if the page has gone during the clearing.
    ToastController *toasts = services_.toasts;
    EventLog *log = services_.log;
    std::exception_ptr failure;
    std::optional<UnsentSummary> blocked;
    try {
        QCoro::Task<std::optional<UnsentSummary>> clearing = services_.clearLocalData();
        blocked = co_await std::move(clearing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure != nullptr) {
        // Part of the data may be gone already; the page says so and the
        // button comes back, so the student can try again.
        if (log != nullptr)
            log->add("data", "delete failed: " + describeFailure(failure));
        if (toasts != nullptr)
            toasts->show(QStringLiteral("Couldn't delete all the data. Try again."),
                         ToastTone::error);
        if (!alive)
            co_return;
        deleting_ = false;
        deleteError_->show();
        showBusy();
        co_return;
    }
    // Without a summary the data is gone and the student is signed out:
    // the signed-in screens, this one included, are going away.
    if (!blocked || !alive)
        co_return;
    // Reached when clearLocalData answered with unsent work although the check above let the
    // deletion pass, and so removed nothing. The page returns to its idle state and shows the new
    // summary before the warning opens. After a completed deletion deleting_ is left true, so the
    // button stays busy until the screen goes.
    deleting_ = false;
    summary_ = *blocked;
    showSummary();
    showBusy();
    QCoro::Task<> warned = askToKeepUnsent(std::move(*blocked));
    co_await std::move(warned);
}

} // namespace quorlan
