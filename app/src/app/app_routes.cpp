/*
 * Connects the service set's navigation functions to the root navigator. A sitting goes from the
 * launcher through a home refresh to a result page; each result page is registered under a route
 * name carrying its attempt id and then pushed. Rows are looked up in the home reply, with
 * fallbacks for when it does not hold the attempt yet.
 */
#include "app/app_routes.h"

#include "core/async/detached.h"
#include "core/diagnostics/event_log.h"
#include "features/home/home_controller.h"
#include "features/services/app_services.h"

#include <QDebug>
#include <algorithm>
#include <memory>
#include <qn/toolkit/navigator.h>

namespace quorlan {

namespace {

// Finds the paper by any attempt in its history or by its last attempt id, which can match even
// when the history lacks that attempt. Returns a copy, so the result does not depend on the reply
// staying in place.
std::optional<PastpaperRow> paperHolding(const HomeController &home, std::int64_t attemptId) {
    if (!home.home())
        return std::nullopt;
    for (const PastpaperRow &row : home.home()->pastpapers) {
        const bool inHistory = std::ranges::any_of(
            row.history, [&](const HistoryEntry &entry) { return entry.attemptId == attemptId; });
        if (inHistory || row.state.lastAttemptId == attemptId)
            return row;
    }
    return std::nullopt;
}

// The row to show for a finished midterm: the home reply's, else the
// request's own with the new attempt (written out and read back, so the
// copy is a row the backend could have sent).
std::optional<MidtermRow> midtermRowFor(const HomeController &home, const ExamRequest &request,
                                        std::int64_t attemptId) {
    if (home.home()) {
        for (const MidtermRow &row : home.home()->midterms) {
            if (row.attemptId == attemptId)
                return row;
        }
    }
    const auto *midterm = std::get_if<MidtermExamRequest>(&request);
    if (midterm == nullptr)
        return std::nullopt;
    // The request's row predates the sitting, so the new id is written over whatever attempt_id it
    // carried.
    Json json = midterm->row.toJson();
    json["attempt_id"] = attemptId;
    return MidtermRow::fromJson(JsonReader::of(json));
}

void printRefreshFailure(std::exception_ptr failure) {
    qWarning().noquote() << "Quorlan home refresh:"
                         << QString::fromStdString(describeFailure(failure));
}

} // namespace

AppRoutes::AppRoutes(AppServices &services, qn::Navigator &navigator, RootPages pages)
    : services_(services)
    , navigator_(&navigator)
    , pages_(std::move(pages)) {
    // These functions capture this, which is why the destructor must clear them before the object
    // goes.
    services_.launchExam = [this](QWidget *context, ExamRequest request) {
        return launchExam(context, std::move(request));
    };
    services_.openPastpaperResult = [this](QWidget *context, std::int64_t attemptId,
                                           std::optional<PastpaperRow> paper) {
        return openPastpaperResult(context, attemptId, std::move(paper));
    };
    services_.openMidtermResult = [this](QWidget *context, MidtermRow row) {
        return openMidtermResult(context, std::move(row));
    };
}

AppRoutes::~AppRoutes() {
    services_.launchExam = nullptr;
    services_.openPastpaperResult = nullptr;
    services_.openMidtermResult = nullptr;
}

QCoro::Task<> AppRoutes::launchExam(QWidget *context, ExamRequest request) {
    services_.log->add("exam", describe(request));
    // Turns null if the card is destroyed during the sitting, which the raw context pointer could
    // not show.
    const QPointer<QWidget> onScreen(context);
    // Named, not built inside the co_await (docs/architecture.md,
    // "Coroutines").
    auto launched = services_.examLauncher(context, request);
    const std::optional<ExamOutcome> outcome = co_await std::move(launched);
    // The card that asked is gone, and with it whatever owned these routes.
    if (!onScreen)
        co_return;
    // Not awaited, so the lookups below may still read the reply from before the sitting. A failed
    // refresh is only printed and does not keep the result from opening.
    startDetached(services_.home->refresh(), printRefreshFailure);
    // An outcome that is absent, unfinished or without an attempt id has no result to open; home
    // has been refreshed all the same.
    if (!outcome || !outcome->finished || !outcome->attemptId)
        co_return;
    if (outcome->kind == AttemptKind::midterm) {
        if (auto row = midtermRowFor(*services_.home, request, *outcome->attemptId))
            co_await openMidtermResult(context, std::move(*row));
        co_return;
    }
    // No paper is passed, so openPastpaperResult searches the home reply and may open the page
    // without one.
    co_await openPastpaperResult(context, *outcome->attemptId, std::nullopt);
}

QCoro::Task<> AppRoutes::openPastpaperResult(QWidget *, std::int64_t attemptId,
                                             std::optional<PastpaperRow> paper) {
    if (!paper)
        paper = paperHolding(*services_.home, attemptId);
    if (!navigator_ || !pages_.pastpaperResult)
        co_return;
    const QString name = QLatin1String(kPastpaperResultRoute) + QString::number(attemptId);
    // Attempt 42 gets the route "/results/pastpaper/42". The builder holds its own copies of the
    // id and paper, because the navigator keeps it apart from this coroutine's locals.
    navigator_->addRoute(name, [this, attemptId, paper](const QVariant &) {
        return pages_.pastpaperResult(services_, attemptId, paper);
    });
    auto pushed = navigator_->push(name);
    co_await std::move(pushed);
}

QCoro::Task<> AppRoutes::openMidtermResult(QWidget *, MidtermRow row) {
    if (!navigator_ || !pages_.midtermResult)
        co_return;
    // The name must be formed before the row is moved into the builder below. A row without an
    // attempt id yields "/results/midterm/0".
    const QString name =
        QLatin1String(kMidtermResultRoute) + QString::number(row.attemptId.value_or(0));
    navigator_->addRoute(name, [this, row = std::move(row)](const QVariant &) {
        return pages_.midtermResult(services_, row);
    });
    auto pushed = navigator_->push(name);
    co_await std::move(pushed);
}

} // namespace quorlan
