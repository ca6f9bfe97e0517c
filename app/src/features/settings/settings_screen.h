#pragma once

#include "core/async/life_guard.h"
#include "core/store/settings_store.h"
#include "core/unsent/unsent_summary.h"

#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

namespace quorlan {

struct AppServices;
struct SettingsStyle;
class AppButton;
class IconView;
class SegmentedFilter;
class ShellPage;
class StyledLabel;

// The Settings section's page: the version, the update channel and the
// update, the diagnostics for support, and the data kept on this computer.
// Built each time the section is chosen; follows the update controller in
// place. Uses from the services: update, home (the student's settings),
// unsent, log, toasts, copyText, collectDiagnostics, clearLocalData.
class SettingsScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr const char *kUnsentTitle = "Some answers haven't been sent yet";
    static constexpr const char *kDeleteFailed =
        "Some data on this computer couldn't be deleted. Close anything that may be using it, "
        "then try again.";

    SettingsScreen(AppServices &services, QWidget *parent = nullptr);
    ~SettingsScreen() override;

    // Stores the channel in the student's settings and checks on it.
    QCoro::Task<> setChannel(UpdateChannel channel);
    QCoro::Task<> copyDiagnostics();
    QCoro::Task<> deleteLocalData();

    ShellPage *page() const { return page_; }
    SegmentedFilter *channelChoice() const { return channel_; }
    StyledLabel *updateStatus() const { return updateStatus_; }
    AppButton *updateButton() const { return updateButton_; }
    AppButton *copyButton() const { return copyButton_; }
    StyledLabel *unsentLine() const { return unsentText_; }
    StyledLabel *deleteError() const { return deleteError_; }
    AppButton *deleteButton() const { return deleteButton_; }
    const std::optional<UnsentSummary> &summary() const { return summary_; }
    bool isCopying() const { return copying_; }
    bool isDeleting() const { return deleting_; }

private:
    QWidget *buildApplicationCard();
    QWidget *buildDiagnosticsCard();
    QWidget *buildDataCard();
    QCoro::Task<> loadSummary();
    QCoro::Task<> askToKeepUnsent(UnsentSummary summary);
    UpdateChannel storedChannel() const;
    void followUpdate();
    void showChannel();
    void showSummary();
    void showBusy();

    AppServices &services_;
    const SettingsStyle &style_;
    ShellPage *page_;
    SegmentedFilter *channel_ = nullptr;
    StyledLabel *updateStatus_ = nullptr;
    AppButton *updateButton_ = nullptr;
    AppButton *copyButton_ = nullptr;
    IconView *sentIcon_ = nullptr;
    IconView *waitingIcon_ = nullptr;
    StyledLabel *unsentText_ = nullptr;
    QWidget *unsentRow_ = nullptr;
    StyledLabel *deleteError_ = nullptr;
    AppButton *deleteButton_ = nullptr;

    std::optional<UnsentSummary> summary_;
    bool copying_ = false;
    bool deleting_ = false;
    LifeGuard guard_;
};

} // namespace quorlan
