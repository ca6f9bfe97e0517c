#pragma once

#include "core/models/home_response.h"
#include "features/services/exam_request.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

class QWidget;

namespace qn {
class Navigator;
}

namespace quorlan {

class ApiConfig;
class AppPaths;
class AuthController;
class Clock;
class DocumentSaver;
class EventLog;
class HomeController;
class LaunchLinks;
class LibraryController;
class NativeBridge;
class ServerClock;
class ShellController;
class TimerScheduler;
class ToastController;
class UnsentSummary;
class UnsentWork;
class UpdateController;
class V1Api;
namespace sitting {
class ExamRuntimeHost;
}

// The one service set that every screen of the shell is handed. It points
// at the services; the start-up owns them for the life of the process, so a
// screen may keep the pointers for as long as it lives. Tests fill in only
// what the screen under test uses.
struct AppServices {
    const ApiConfig *config = nullptr;
    const AppPaths *paths = nullptr;
    NativeBridge *native = nullptr;
    V1Api *api = nullptr;
    AuthController *auth = nullptr;
    HomeController *home = nullptr;
    LibraryController *library = nullptr;
    UpdateController *update = nullptr;
    UnsentWork *unsent = nullptr;
    const Clock *clock = nullptr;
    ServerClock *serverClock = nullptr;
    // The injected timers every screen's ticker and poll runs on.
    TimerScheduler *scheduler = nullptr;
    EventLog *log = nullptr;
    ToastController *toasts = nullptr;
    DocumentSaver *documents = nullptr;
    LaunchLinks *links = nullptr;
    ShellController *shell = nullptr;
    // Owns the signed-in user's exam runtime for the whole run.
    sitting::ExamRuntimeHost *runtimeHost = nullptr;
    // Downloads one question image (https, outside the API).
    std::function<QCoro::Task<QByteArray>(QUrl)> fetchMedia;
    // The root navigator: result pages and sittings are pushed on it.
    qn::Navigator *navigator = nullptr;

    // Opens the sitting a request names and answers how it ended; none for
    // a review, a sitting that could not open, or a route closed otherwise.
    using ExamLauncher = std::function<QCoro::Task<std::optional<ExamOutcome>>(
        QWidget *context, ExamRequest request)>;
    ExamLauncher examLauncher;
    // Puts the text on the system clipboard.
    std::function<QCoro::Task<>(QString text)> copyText;
    // Opens the address in the user's browser, outside the application.
    std::function<QCoro::Task<bool>(QUrl address)> openExternal;

    // The routes every feature shares; the application root provides them.
    // Logs the request, runs the launcher, refreshes home and opens the
    // result of a finished sitting.
    std::function<QCoro::Task<>(QWidget *context, ExamRequest request)> launchExam;
    std::function<QCoro::Task<>(QWidget *context, std::int64_t attemptId,
                                std::optional<PastpaperRow> paper)>
        openPastpaperResult;
    std::function<QCoro::Task<>(QWidget *context, MidtermRow row)> openMidtermResult;

    // Removes this computer's data of the user and signs out; answers the
    // unsent summary instead, removing nothing, while work is unsent.
    std::function<QCoro::Task<std::optional<UnsentSummary>>()> clearLocalData;
    // The diagnostics report as JSON text with a two-space indent.
    std::function<QCoro::Task<std::string>()> collectDiagnostics;
};

} // namespace quorlan
