#pragma once

#include "features/services/app_services.h"
#include "island/island_host_factory.h"

#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

class QWidget;

namespace quorlan {

class ExamRuntime;

namespace sitting {
class HostedRuntime;
class IslandDiagnostics;
} // namespace sitting

// The one place where a card's request to sit, resume or review an exam
// becomes a pushed route. Opens the signed-in user's exam runtime when it
// is not open yet, makes the engine, hands it to the runtime host, pushes
// the sitting's page on the services' navigator and answers what the
// sitting reports when it ends. A review answers nothing. Holds no state
// between calls. UI thread only.
class ExamLauncherWiring {
public:
    static constexpr const char *kStillLoading =
        "Your tests are still loading — try again in a moment.";
    static constexpr const char *kOpenFailed =
        "Your tests couldn't be opened on this computer. Try again.";
    static constexpr const char *kInstallerPath = "/downloads/desktop/Quorlan-Setup.exe";
    static constexpr const char *kPastpaperRoute = "/exam/pastpaper/";
    static constexpr const char *kMidtermRoute = "/exam/midterm/";
    static constexpr const char *kReviewRoute = "/review/pastpaper/";

    struct Parts {
        // Every sitting and review makes its islands through it.
        island::IslandHostMaker islandHosts;
        // The run's island counters; outlives the launcher.
        sitting::IslandDiagnostics *diagnostics = nullptr;
        // Practice sittings in progress are locked.
        bool lockdown = true;
        // How often a practice sitting reads the battery.
        std::chrono::seconds batteryInterval{30};
    };

    // `services` must outlive the launcher and every call.
    ExamLauncherWiring(AppServices &services, Parts parts);

    QCoro::Task<std::optional<ExamOutcome>> call(QWidget *context, ExamRequest request) const;
    // The launcher as the services hold it; shares this object's parts.
    static AppServices::ExamLauncher launcher(AppServices &services, Parts parts);

    // The student's name for a new engine: the home reply's first and last
    // name, else the session's display name, else empty.
    static std::string studentName(const AppServices &services);
    // Where a midterm that needs a newer version sends the student: the
    // home reply's update address when set, else the API origin's installer
    // download; none when the text is no address.
    static std::optional<QUrl> installerLink(const AppServices &services);

private:
    QCoro::Task<sitting::HostedRuntime *> openRuntime() const;
    // The open runtime's exams; none when it cannot be opened or the card's
    // page went away meanwhile.
    QCoro::Task<ExamRuntime *> examRuntimeFor(QWidget *context) const;
    QCoro::Task<std::optional<ExamOutcome>> launchPractice(QWidget *context,
                                                           PastpaperExamRequest request) const;
    QCoro::Task<std::optional<ExamOutcome>> launchMidterm(QWidget *context,
                                                          MidtermExamRequest request) const;
    QCoro::Task<std::optional<ExamOutcome>> launchReview(ReviewExamRequest request) const;
    void log(const std::string &category, const std::string &text) const;

    AppServices &services_;
    Parts parts_;
};

} // namespace quorlan
