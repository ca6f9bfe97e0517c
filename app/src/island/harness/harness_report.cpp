// The harness's results on disk: the JSON report and the island's image.

#include "core/async/failure.h"
#include "core/models/wire_timestamp.h"
#include "island/harness/harness_controller.h"
#include "island/webview_island_host.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace quorlan::island {

namespace {
Json roundedOrNull(const std::optional<double> &value) {
    return value ? Json(roundedTenth(*value)) : Json(nullptr);
}

Json textOrNull(const std::optional<std::string> &value) {
    return value ? Json(*value) : Json(nullptr);
}

// These words are written to the report as "hostState", so changing one changes the file's format.
// The return after the switch covers a value outside the listed states.
const char *hostStateName(IslandHostState state) {
    switch (state) {
    case IslandHostState::idle:
        return "idle";
    case IslandHostState::loading:
        return "loading";
    case IslandHostState::ready:
        return "ready";
    case IslandHostState::crashed:
        return "crashed";
    case IslandHostState::disposed:
        return "disposed";
    }
    return "idle";
}

// Writes the whole file and forces it to disk; throws with the reason.
void writeDurably(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(file.errorString().toStdString());
    // flush() must come before fsync: it moves QFile's own buffer to the system, and fsync can
    // force only what the system already has. A short write counts as a failure too.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error(file.errorString().toStdString());
    if (::fsync(file.handle()) != 0)
        throw std::runtime_error("fsync failed for " + path.toStdString());
    file.close();
}
} // namespace

// Builds the report from the controller's fields without changing them, so it also works part way
// through a run: a figure that was not measured becomes null and a list without entries stays an
// empty array.
Json HarnessController::resultsJson() const {
    Json display = nullptr;
    if (display_) {
        display = Json::object();
        display["renderer"] = environment_.renderer;
        display["devicePixelRatio"] = display_->devicePixelRatio;
        display["physicalWidth"] = display_->physicalWidth;
        display["physicalHeight"] = display_->physicalHeight;
        // The screen multiplies its size by the pixel ratio, and this divides it back: 2100
        // physical pixels at ratio 1.5 give 1400. Rounding removes the floating point remainder.
        display["logicalWidth"] = std::round(display_->physicalWidth / display_->devicePixelRatio);
        display["logicalHeight"] =
            std::round(display_->physicalHeight / display_->devicePixelRatio);
    }

    Json subjects = Json::object();
    // Stays empty until a subject has a p95, which the report shows as null. After that it is true
    // only while every measured subject is within the budget, so one subject over it makes the
    // result false whatever the order.
    std::optional<bool> nextWithinBudget;
    for (const auto &[key, timings] : subjectTimings_) {
        subjects[key] = timings.toJson();
        // The unrounded figure decides: 50.04 is over the budget although it
        // is written as 50.0.
        if (const auto p95 = timings.nextP95())
            nextWithinBudget = nextWithinBudget.value_or(true) && *p95 <= kNextP95BudgetMs;
    }
    Json timings = Json::object();
    timings["openMs"] = roundedOrNull(hostOpenMs_);
    timings["readyMs"] = roundedOrNull(pageReadyMs_);
    timings["subjects"] = std::move(subjects);

    Json pass = Json::object();
    // The start passes as soon as a page-ready time exists; how long it took is not judged.
    pass["started"] = pageReadyMs_.has_value();
    pass["nextP95"] = nextWithinBudget ? Json(*nextWithinBudget) : Json(nullptr);

    Json preview = nullptr;
    // savePreview() sets the path after its file is written, so a path here means that an image
    // was saved.
    if (previewPath_) {
        preview = Json::object();
        preview["path"] = previewPath_->toStdString();
        preview["bytes"] = previewBytes_;
    }

    Json blocked = Json::array();
    // The cast gives null for another kind of host and also when there is no host, and the list
    // then stays empty.
    if (const auto *webview = dynamic_cast<const WebviewIslandHost *>(host_.get())) {
        for (const auto &event : webview->blockedEvents())
            blocked.push_back(event.what + " " + event.uri);
    }

    Json problems = Json::array();
    for (const QString &problem : problems_)
        problems.push_back(problem.toStdString());
    Json power = Json::array();
    for (const HarnessPowerEvent &event : powerEvents_)
        power.push_back(event.toJson());

    Json lockdown = Json::object();
    lockdown["available"] = lockdown_ != nullptr;
    // source() asks the lockdown for its version and may throw; writeResults() catches that and
    // records it as a problem.
    lockdown["source"] = lockdown_ ? Json(lockdown_->source()) : Json(nullptr);
    lockdown["engaged"] = lockdownEngaged_;
    lockdown["precheck"] = textOrNull(precheckText_);
    lockdown["error"] = textOrNull(lockdownError_);

    Json manual = Json::object();
    // The item's id is the key, so a repeated id would keep only its last tick.
    for (const auto &[id, ticked] : checklist_)
        manual[id] = ticked;

    // The parts built above are moved in from here on and must not be read afterwards.
    Json report = Json::object();
    report["schema"] = 1;
    report["harness"] = "s1";
    report["startedAt"] = formatTimestampMicros(startedAt_);
    report["writtenAt"] = formatTimestampMicros(clock_.now());
    report["platform"] = environment_.platform;
    report["osVersion"] = environment_.osVersion;
    report["qtVersion"] = environment_.qtVersion;
    report["releaseMode"] = environment_.releaseMode;
    report["host"] = textOrNull(hostClassName());
    report["hostState"] = host_ ? Json(hostStateName(host_->state())) : Json(nullptr);
    report["webview2Version"] =
        webviewVersion_ ? Json(webviewVersion_->toStdString()) : Json(nullptr);
    report["islandBuild"] = textOrNull(islandBuild_);
    report["display"] = std::move(display);
    report["timings"] = std::move(timings);
    report["budgets"] = Json{{"nextP95Ms", kNextP95BudgetMs}};
    report["pass"] = std::move(pass);
    report["preview"] = std::move(preview);
    report["crashes"] = crashes_;
    report["droppedMessages"] = droppedMessages_;
    report["blocked"] = std::move(blocked);
    report["problems"] = std::move(problems);
    report["powerEvents"] = std::move(power);
    report["lockdown"] = std::move(lockdown);
    report["manual"] = std::move(manual);
    report["notes"] = notes_.toStdString();
    return report;
}

// Gives the path of the written report, or none on failure. The failure is not thrown: it goes
// into the problem list and the listeners are told, so a caller may ignore the result.
std::optional<QString> HarnessController::writeResults() {
    const QString path = QDir(outputFolder_).filePath(QString::fromLatin1(kResultsFile));
    try {
        // The text is complete before the temporary file is opened, so an error while building the
        // report touches no file.
        const std::string text = resultsJson().dump(2);
        // The temporary file sits beside the target because a rename replaces a file in one step
        // only within one file system.
        const QString temporary = path + QStringLiteral(".tmp");
        writeDurably(temporary, QByteArray::fromStdString(text));
        // A rename replaces the old report in one step: a reader sees the
        // old report or the new one, never half of one.
        std::filesystem::rename(std::filesystem::path(temporary.toStdString()),
                                std::filesystem::path(path.toStdString()));
    } catch (...) {
        addProblem(QStringLiteral("could not write the results: ") +
                   QString::fromStdString(describeFailure(std::current_exception())));
        notify();
        return std::nullopt;
    }
    // Set after the rename has succeeded, so the screen never names a report that was not written.
    resultsPath_ = path;
    addLog(QStringLiteral("results written to ") + path);
    notify();
    return path;
}

// Asks the host for an image of the island and stores it in the output folder. Without a host it
// does nothing, and a failure ends in the problem list instead of reaching the caller.
QCoro::Task<> HarnessController::savePreview() {
    if (!host_)
        co_return;
    // The controller can be destroyed while the capture is awaited. The token lives in the
    // coroutine's own frame, so it can still be read then, and it must be checked before the code
    // touches a member again, in the catch block as well.
    const auto alive = guard_.token();
    try {
        auto capture = host_->capturePreview();
        const std::optional<QByteArray> image = co_await std::move(capture);
        if (!alive)
            co_return;
        // A host that gives no image is an expected case, so it is logged and not counted as a
        // problem.
        if (!image || image->isEmpty()) {
            addLog(QStringLiteral("capturePreview: not available on this host"));
            co_return;
        }
        const QString path = QDir(outputFolder_).filePath(QString::fromLatin1(kPreviewFile));
        writeDurably(path, *image);
        // The path and size are recorded after the write, so a failed write does not put a new
        // file in the report.
        previewPath_ = path;
        previewBytes_ = image->size();
        addLog(QStringLiteral("island pixels saved (%1 bytes)").arg(image->size()));
    } catch (...) {
        if (!alive)
            co_return;
        addProblem(QStringLiteral("capturePreview failed: ") +
                   QString::fromStdString(describeFailure(std::current_exception())));
    }
}

} // namespace quorlan::island
