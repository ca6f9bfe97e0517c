/*
 * Keeps the exam's tool overlays in step with the runner's state. Each update compares what should
 * be open with what exists, then creates, keeps or removes each overlay, so it can be called again
 * without making duplicates. Overlay callbacks mostly change the runner's tools or annotations and
 * don't touch the widgets here; a later update removes what was closed. The calculator's
 * controller is kept apart from its panel and lives on when the panel closes. Disposal ends
 * updating for good.
 */
#include "exam/tools/tool_overlays.h"

#include "core/async/detached.h"
#include "exam/engine/session/exam_session.h"
#include "exam/runner/runner_annotation_flow.h"
#include "exam/runner/runner_tools.h"
#include "exam/tools/annotation_toolbar.h"
#include "exam/tools/desmos_controller.h"
#include "exam/tools/desmos_panel.h"
#include "exam/tools/notes_panel.h"
#include "exam/tools/reference_sheet.h"
#include "exam/tools/report_dialog.h"
#include "exam/tools/scientific_calculator.h"
#include "exam/tools/shortcuts_help.h"

#include <QEvent>

namespace quorlan::sitting {

namespace {

// Removes an overlay that may be running one of its own callbacks (a close
// button's tap): hidden now, deleted once the event loop is back.
template <typename W> void removeLater(QPointer<W> &overlay) {
    if (!overlay)
        return;
    // Hiding takes effect at once, and clearing the pointer lets the same update create a
    // successor while the old widget still waits for its deletion.
    overlay->hide();
    overlay->deleteLater();
    overlay = nullptr;
}

} // namespace

ToolOverlays::ToolOverlays(const RunnerOverlayContext &context)
    : context_(context) {
    // The filter reports the area's resizes, which the covering overlays must follow as no layout
    // does it for them.
    context_.area.installEventFilter(this);
}

ToolOverlays::~ToolOverlays() {
    dispose();
}

// Brings the overlays in line with the current state. A hidden page removes them all, whatever the
// tools say is open; they are made afresh when it returns.
void ToolOverlays::update(bool pageVisible) {
    if (disposed_)
        return;
    RunnerTools &tools = context_.tools;
    ExamSession &engine = context_.engine;
    // Comes before the panel's update because the panel needs the controller. It doesn't look at
    // the page's visibility, so the controller can already start behind a hidden page.
    if (tools.calculatorOpen() && engine.hasCalculator())
        ensureController();

    updateDirections(pageVisible && tools.directionsOpen());
    updateCalculator(pageVisible && tools.calculatorOpen() && engine.hasCalculator() &&
                     controller_ != nullptr);

    if (pageVisible && tools.referenceOpen()) {
        if (!reference_) {
            // The callback runs long after this call, so it holds the tools' address; the tools
            // must outlive the sheet.
            RunnerTools *toolsPtr = &tools;
            reference_ =
                makeReferenceSheet([toolsPtr] { toolsPtr->toggleReference(); }, &context_.area);
            reference_->show();
        }
    } else {
        removeLater(reference_);
    }

    if (pageVisible && tools.notesOpen()) {
        if (!notes_) {
            RunnerTools *toolsPtr = &tools;
            notes_ = makeNotesPanel(
                engine, [toolsPtr] { toolsPtr->toggleNotes(); }, &context_.area);
            notes_->show();
        }
    } else {
        removeLater(notes_);
    }

    if (pageVisible && tools.helpOpen()) {
        if (!help_) {
            RunnerTools *toolsPtr = &tools;
            help_ = new ShortcutsHelp([toolsPtr] { toolsPtr->closeHelp(); }, &context_.area);
            help_->setObjectName(QStringLiteral("help"));
            // Sized before it is shown, so it covers the area from its first paint; later resizes
            // come through the event filter.
            coverArea(help_);
            help_->show();
        }
    } else {
        removeLater(help_);
    }

    updateToolbar(pageVisible);
    // The check for an id matters beyond visibility: the report's update reads the id's value
    // without testing it again.
    updateReport(pageVisible && tools.reportOpen() && tools.reportQuestionId().has_value());
}

void ToolOverlays::updateDirections(bool shown) {
    if (!shown) {
        removeLater(directions_);
        // Forgets the inputs together with the overlay, so both are set or both are empty.
        directionsInputs_.reset();
        return;
    }
    const ExamSession &engine = context_.engine;
    const bool math = engine.testInfoOrDefault().subject == "MATH";
    const DirectionsInputs inputs{.top = context_.directionsTop(),
                                  .widthFraction = math ? 0.5 : engine.split(),
                                  .math = math,
                                  .calculatorAllowed = engine.hasCalculator()};
    const auto same = [&](const DirectionsInputs &old) {
        return old.top == inputs.top && old.widthFraction == inputs.widthFraction &&
               old.math == inputs.math && old.calculatorAllowed == inputs.calculatorAllowed;
    };
    // The comparison of the fractions is exact, so even a tiny move of the split counts as new
    // inputs.
    if (directions_ && directionsInputs_ && same(*directionsInputs_))
        return;
    // The overlay is made from its inputs; new inputs make a new one.
    removeLater(directions_);
    RunnerTools *tools = &context_.tools;
    directions_ = new DirectionsOverlay(
        inputs, [tools] { tools->closeDirections(); }, &context_.area);
    directionsInputs_ = inputs;
    coverArea(directions_);
    directions_->show();
}

// Creates the controller at most once. Without a host factory it stays null, and the update then
// keeps the calculator closed even if the tools have it open.
void ToolOverlays::ensureController() {
    if (controller_ != nullptr || !context_.hostFactory)
        return;
    // Copies of the callbacks go into the lambdas below, which test them at each call, so an
    // absent one is simply skipped.
    const auto log = context_.log;
    const auto onFocus = context_.onCalculatorFocus;
    const auto onKey = context_.onCalculatorKey;
    controller_ = new DesmosController(
        DesmosController::Deps{.engine = context_.engine,
                               .hostFactory = context_.hostFactory,
                               .timers = context_.timers,
                               .log =
                                   [log](const std::string &category, const std::string &message) {
                                       if (log)
                                           log(QString::fromStdString(category),
                                               QString::fromStdString(message));
                                   },
                               .onFocus =
                                   [onFocus](bool inIsland) {
                                       if (onFocus)
                                           onFocus(inIsland);
                                   },
                               .onKey =
                                   [onKey](const std::string &name) {
                                       if (onKey)
                                           onKey(name);
                                   }},
        this);
}

void ToolOverlays::updateCalculator(bool shown) {
    if (!shown) {
        removeLater(calculator_);
        return;
    }
    // An open panel is left as it is: whether it is the scientific one is read only when it is
    // created.
    if (calculator_)
        return;
    // The panel borrows the controller, so closing the panel leaves the controller and its state
    // in place for the next opening.
    calculator_ = new DesmosPanel(*controller_, context_.tools,
                                  context_.engine.calculatorIsScientific(), &context_.area);
    calculator_->show();
}

// Shows the annotation toolbar for the current question's request. Unlike the other overlays, a
// toolbar that already exists is also updated, as its anchor and chosen styles can change while it
// is open.
void ToolOverlays::updateToolbar(bool pageVisible) {
    const auto &request = context_.tools.toolbar();
    const ExamSession &engine = context_.engine;
    // A request for another question stays, undrawn, until its question
    // comes back or something closes it.
    const bool shown = pageVisible && request && !engine.questions().empty() &&
                       request->questionId == engine.currentQuestion().id;
    if (!shown) {
        removeLater(toolbar_);
        return;
    }
    if (!toolbar_) {
        // The buttons only call the annotation flow; the toolbar shows the outcome once the
        // request has changed and an update has run.
        RunnerAnnotationFlow *flow = &context_.annotations;
        toolbar_ = new AnnotationToolbar(
            AnnotationToolbarActions{
                .onColor = [flow](HighlightColor colour) { flow->colour(colour); },
                .onUnderline = [flow](UnderlineStyle style) { flow->underline(style); },
                .onDelete = [flow] { flow->remove(); },
                .onNote = [flow] { flow->note(); }},
            &context_.area);
        coverArea(toolbar_);
        toolbar_->show();
    }
    // The request's anchor is relative to the island, so its origin is added to get area
    // coordinates: an origin at y 50 and an anchor top of 20 give 70. The origin is asked for anew
    // on each update, so the toolbar follows an island that has moved.
    const QPointF origin = context_.islandOrigin();
    toolbar_->setAnchor(ToolbarAnchor{.x = origin.x() + request->anchorX,
                                      .top = origin.y() + request->anchorTop,
                                      .bottom = origin.y() + request->anchorBottom});
    toolbar_->setChosen(request->colour, request->underline);
}

// Keeps one dialog per reported question. If it is open for question 7 and the tools now name 9,
// the old dialog is removed and a new one made in the same call; for the same question the dialog
// stays, along with what it holds.
void ToolOverlays::updateReport(bool shown) {
    const auto questionId = context_.tools.reportQuestionId();
    if (!shown || (report_ && reportQuestion_ != questionId)) {
        removeLater(report_);
        reportQuestion_.reset();
    }
    if (!shown || report_)
        return;
    ExamSession *engine = &context_.engine;
    RunnerTools *tools = &context_.tools;
    // The hooks below hold copies of these callbacks, because they run after this function has
    // returned.
    const auto focusRunner = context_.focusRunner;
    const auto toast = context_.toast;
    const auto selectionFor = context_.selectionFor;
    const std::int64_t qid = *questionId;
    report_ = new ReportDialog(
        qid, context_.tools.reportQuestionNumber(), engine->attemptId(),
        ReportDialogHooks{
            .onSubmit =
                [engine](QuestionReportRequest request) {
                    return engine->reportQuestion(request.category, std::move(request.message),
                                                  request.questionId);
                },
            .onClose =
                [tools, focusRunner] {
                    // The report is closed in the tools first, and only then does the runner get
                    // the focus back.
                    tools->closeReport();
                    if (focusRunner)
                        focusRunner();
                },
            .onToast =
                [toast](const QString &text, bool error) {
                    if (toast)
                        toast(text, error);
                },
            .loadSelection = selectionFor ? std::function<QCoro::Task<std::optional<QString>>()>(
                                                [selectionFor, qid] { return selectionFor(qid); })
                                          : nullptr},
        &context_.area);
    report_->setObjectName(QStringLiteral("report.%1").arg(qid));
    // Remembered so that the next update can tell whether the open dialog still belongs to the
    // requested question.
    reportQuestion_ = qid;
    coverArea(report_);
    report_->show();
}

// Gives the widget now in a slot, or null when it is closed. An overlay waiting for deletion
// already counts as closed, since its pointer was cleared on removal.
QWidget *ToolOverlays::overlay(RunnerOverlaySlot slot) const {
    switch (slot) {
    case RunnerOverlaySlot::directions:
        return directions_;
    case RunnerOverlaySlot::calculator:
        return calculator_;
    case RunnerOverlaySlot::reference:
        return reference_;
    case RunnerOverlaySlot::notes:
        return notes_;
    case RunnerOverlaySlot::help:
        return help_;
    case RunnerOverlaySlot::toolbar:
        return toolbar_;
    case RunnerOverlaySlot::report:
        return report_;
    }
    return nullptr;
}

// Null while the panel is closed, even if the controller is running.
QWidget *ToolOverlays::calculatorIsland() const {
    return calculator_ ? calculator_->calculatorBody()->island() : nullptr;
}

// Depends on the controller alone, so it can be true with the panel closed.
bool ToolOverlays::calculatorReady() const {
    return controller_ != nullptr && controller_->status() == DesmosStatus::ready;
}

// Starts the focus request without waiting for it. The empty handler drops a failure, so a
// calculator that can't take the focus doesn't disturb the exam.
void ToolOverlays::focusCalculator() {
    if (controller_ != nullptr && controller_->host() != nullptr)
        startDetached(controller_->host()->focus(), [](std::exception_ptr) {});
}

// Likewise not waited for, so the focus may still be in the calculator when this returns.
void ToolOverlays::releaseCalculatorFocus() {
    if (controller_ != nullptr && controller_->host() != nullptr)
        startDetached(controller_->host()->releaseFocus(), [](std::exception_ptr) {});
}

// Can be called early and again by the destructor; only the first call does the work. The flag is
// set first, so an update arriving during the teardown does nothing.
void ToolOverlays::dispose() {
    if (disposed_)
        return;
    disposed_ = true;
    context_.area.removeEventFilter(this);
    // Stops the controller but doesn't delete it; as a child object it goes with this one.
    if (controller_ != nullptr)
        controller_->dispose();
}

bool ToolOverlays::eventFilter(QObject *watched, QEvent *event) {
    // Only the four overlays that fill the area are resized here. The calculator, the reference
    // sheet and the notes get no geometry from this class.
    if (watched == &context_.area && event->type() == QEvent::Resize) {
        for (QWidget *overlay :
             {static_cast<QWidget *>(directions_.data()), static_cast<QWidget *>(help_.data()),
              static_cast<QWidget *>(toolbar_.data()), static_cast<QWidget *>(report_.data())})
            coverArea(overlay);
    }
    // The event is not consumed, so the area still handles its own resize.
    return QObject::eventFilter(watched, event);
}

// Accepts null, since the resize handler passes every covering slot, open or not. The overlays are
// children of the area, so its own rectangle fits them without conversion.
void ToolOverlays::coverArea(QWidget *overlay) const {
    if (overlay != nullptr)
        overlay->setGeometry(context_.area.rect());
}

std::unique_ptr<RunnerOverlays> makeToolOverlays(const RunnerOverlayContext &context) {
    return std::make_unique<ToolOverlays>(context);
}

} // namespace quorlan::sitting
