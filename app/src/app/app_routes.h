#pragma once

#include "app/root_pages.h"
#include "features/services/exam_request.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace qn {
class Navigator;
}

namespace quorlan {

struct AppServices;

// The routes every feature shares, over the root navigator: the start of a
// sitting from a card and the two result pages. Installs them as the
// service set's functions for as long as it lives. UI thread only.
class AppRoutes {
public:
    static constexpr const char *kPastpaperResultRoute = "/results/pastpaper/";
    static constexpr const char *kMidtermResultRoute = "/results/midterm/";

    AppRoutes(AppServices &services, qn::Navigator &navigator, RootPages pages);
    // Takes the functions back out of the service set.
    ~AppRoutes();
    AppRoutes(const AppRoutes &) = delete;
    AppRoutes &operator=(const AppRoutes &) = delete;

    // Logs the request, runs the launcher, refreshes home, and opens the
    // result of a sitting that finished with an attempt. The launcher's
    // failures reach the caller.
    QCoro::Task<> launchExam(QWidget *context, ExamRequest request);
    // Without a paper, the home reply's paper that holds the attempt.
    QCoro::Task<> openPastpaperResult(QWidget *context, std::int64_t attemptId,
                                      std::optional<PastpaperRow> paper);
    QCoro::Task<> openMidtermResult(QWidget *context, MidtermRow row);

private:
    AppServices &services_;
    QPointer<qn::Navigator> navigator_;
    RootPages pages_;
};

} // namespace quorlan
