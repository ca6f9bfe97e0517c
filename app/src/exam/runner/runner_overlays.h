#pragma once

#include "island/island_host_factory.h"

#include <QPointF>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>

namespace quorlan {
class ExamSession;
class TimerScheduler;
} // namespace quorlan

namespace quorlan::sitting {

class RunnerAnnotationFlow;
class RunnerTools;

// The tools' layers over the exam page, bottom to top. The runner puts its
// own question navigator between the directions and the calculator, and its
// more menu between the annotation toolbar and the report dialog.
enum class RunnerOverlaySlot { directions, calculator, reference, notes, help, toolbar, report };

// What the tools' overlays read from the runner and do through it. Every
// reference outlives the overlays; the callbacks may be called at any time
// while the overlays exist.
struct RunnerOverlayContext {
    ExamSession &engine;
    RunnerTools &tools;
    TimerScheduler &timers;
    // The runner: the overlays' parent and the area they cover.
    QWidget &area;
    RunnerAnnotationFlow &annotations;
    // Makes the calculator's island host; empty runs no calculator island.
    island::IslandHostMaker hostFactory;
    std::function<void(const QString &category, const QString &message)> log;
    // The content island's top-left corner in the area.
    std::function<QPointF()> islandOrigin;
    // Where the directions hang from, measured when they open.
    std::function<double()> directionsTop;
    // A toast in the runner: the error tone when `error`.
    std::function<void(const QString &text, bool error)> toast;
    // The text selected in the question, when the page says it is that one.
    std::function<QCoro::Task<std::optional<QString>>(std::int64_t questionId)> selectionFor;
    // Gives the keyboard back to the runner itself.
    std::function<void()> focusRunner;
    // The calculator page says where the keyboard is, and passes a key on.
    std::function<void(bool inIsland)> onCalculatorFocus;
    std::function<void(const std::string &keyName)> onCalculatorKey;
};

// The tools' overlays as the runner drives them. The runner calls update on
// every rebuild; the overlays follow the tool state and the session, making,
// updating and removing their widgets, and show nothing while the page is
// hidden. They own the calculator's island for the runner's life.
class RunnerOverlays {
public:
    virtual ~RunnerOverlays() = default;

    virtual void update(bool pageVisible) = 0;
    // The widget in that layer now, or null.
    virtual QWidget *overlay(RunnerOverlaySlot slot) const = 0;

    // The calculator island's view while it is on screen, else null.
    virtual QWidget *calculatorIsland() const = 0;
    // The calculator page is loaded and can take the keyboard.
    virtual bool calculatorReady() const = 0;
    virtual void focusCalculator() = 0;
    // Takes the keyboard back from the calculator page, when there is one.
    virtual void releaseCalculatorFocus() = 0;

    // The runner is going: timers stop, the calculator island is disposed.
    virtual void dispose() = 0;
};

using RunnerOverlaysFactory =
    std::function<std::unique_ptr<RunnerOverlays>(const RunnerOverlayContext &context)>;

} // namespace quorlan::sitting
