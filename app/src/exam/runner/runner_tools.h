#pragma once

#include "core/clock/timer_handle.h"
#include "core/models/annotation.h"

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quorlan {
class TimerScheduler;
}

namespace quorlan::sitting {

// The tab the calculator panel shows.
enum class CalculatorTab { graphing, scientific };

// "CalculatorTab." followed by the name.
constexpr std::string_view calculatorTabText(CalculatorTab tab) {
    return tab == CalculatorTab::graphing ? "CalculatorTab.graphing" : "CalculatorTab.scientific";
}

// Where and for what the annotation toolbar opens: a fresh selection
// (selectionId) or an existing annotation (annotationId), anchored in the
// content island's coordinates (logical pixels).
struct ToolbarRequest {
    std::int64_t questionId = 0;
    AnnotationContainer container = AnnotationContainer::passage;
    double anchorX = 0;
    double anchorTop = 0;
    double anchorBottom = 0;
    std::optional<std::string> selectionId{};
    std::optional<std::string> annotationId{};
    std::optional<HighlightColor> colour{};
    std::optional<UnderlineStyle> underline{};
    std::optional<std::string> selectedText{};

    ToolbarRequest withColour(std::optional<HighlightColor> value) const;
    ToolbarRequest withUnderline(std::optional<UnderlineStyle> value) const;

    bool operator==(const ToolbarRequest &) const = default;
};

// Which of the runner's tools are open, and a few tool settings. The tools
// open and close independently of the exam engine; the runner, the content
// island bridge and the calculator panel listen to changed(). Every
// operation tells the listeners, even when nothing changed, except
// dismissToolbar() without an open toolbar. After dispose() every operation
// does nothing: timers and late island callbacks may still arrive.
class RunnerTools : public QObject {
    Q_OBJECT

public:
    // A question move shorter than this after the last one is swallowed.
    static constexpr std::chrono::milliseconds kNavigationCooldown{500};

    // `timers` runs the navigation cooldown and must outlive the tools.
    explicit RunnerTools(TimerScheduler &timers, QObject *parent = nullptr);
    ~RunnerTools() override;

    bool isDisposed() const { return disposed_; }
    bool calculatorOpen() const { return calculatorOpen_; }
    bool calculatorEnlarged() const { return calculatorEnlarged_; }
    CalculatorTab calculatorTab() const { return calculatorTab_; }
    bool referenceOpen() const { return referenceOpen_; }
    bool notesOpen() const { return notesOpen_; }
    bool helpOpen() const { return helpOpen_; }
    bool directionsOpen() const { return directionsOpen_; }
    bool navigatorOpen() const { return navigatorOpen_; }
    bool moreOpen() const { return moreOpen_; }
    bool timerHidden() const { return timerHidden_; }
    bool reportOpen() const { return reportOpen_; }
    std::optional<std::int64_t> reportQuestionId() const { return reportQuestionId_; }
    int reportQuestionNumber() const { return reportQuestionNumber_; }
    const std::optional<ToolbarRequest> &toolbar() const { return toolbar_; }
    HighlightColor highlightColour() const { return highlightColour_; }
    bool navigationCooling() const { return navigationCooling_; }

    // Toggling the calculator always leaves it at its normal size.
    void toggleCalculator();
    void toggleCalculatorEnlarge();
    void closeCalculator();
    void setCalculatorTab(CalculatorTab tab);
    void toggleReference();
    void toggleNotes();
    void openNotes();
    void toggleHelp();
    void closeHelp();
    void toggleDirections();
    void closeDirections();
    void toggleNavigator();
    void closeNavigator();
    void toggleMore();
    void closeMore();
    void toggleTimerHidden();
    void openReport(std::int64_t questionId, int questionNumber);
    // The question stays, for the dialog's closing look.
    void closeReport();
    // Opens the toolbar, or replaces the open request with an updated copy.
    void showToolbar(ToolbarRequest request);
    void dismissToolbar();
    // Closes what a module change, the full-screen warning or save and exit
    // closes: navigator, more menu, directions and the toolbar.
    void closeTransient();
    void setHighlightColour(HighlightColor colour);

    // Runs `move` (the engine's next or back) unless a move ran less than
    // the cooldown ago; then cools down for kNavigationCooldown. False when
    // the move was swallowed. Held arrow keys repeat, so this keeps them to
    // one question per cooldown.
    bool navigate(const std::function<void()> &move);

    // Cancels the cooldown and drops every listener.
    void dispose();

signals:
    void changed();

private:
    // Applies `edit` and tells the listeners, unless disposed.
    template <typename Edit> void change(Edit edit);
    void cooled();

    TimerScheduler &timers_;
    bool disposed_ = false;
    bool calculatorOpen_ = false;
    bool calculatorEnlarged_ = false;
    CalculatorTab calculatorTab_ = CalculatorTab::graphing;
    bool referenceOpen_ = false;
    bool notesOpen_ = false;
    bool helpOpen_ = false;
    bool directionsOpen_ = false;
    bool navigatorOpen_ = false;
    bool moreOpen_ = false;
    bool timerHidden_ = false;
    bool reportOpen_ = false;
    std::optional<std::int64_t> reportQuestionId_;
    int reportQuestionNumber_ = 0;
    std::optional<ToolbarRequest> toolbar_;
    HighlightColor highlightColour_ = HighlightColor::yellow;
    bool navigationCooling_ = false;
    TimerHandle cooldown_;
};

} // namespace quorlan::sitting
