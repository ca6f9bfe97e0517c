/*
 * Shows the harness: a toolbar on top, the island area below it and a scrolling side panel with
 * timings, lockdown, checklist, notes and log. The controller owns the state; controls call it, it
 * emits changed(), and one queued refresh() per turn reads everything back. The toolbar and island
 * area are made once and updated in place, while the side panel is built anew on each refresh
 * unless the notes are being edited. The first show event starts the controller, and the
 * destructor disposes it.
 */
#include "island/harness/harness_screen.h"

#include "core/async/detached.h"
#include "island/harness/harness_checklist.h"
#include "island/harness/harness_island_area.h"
#include "island/webview_island_host.h"
#include "uikit/controls/app_button.h"
#include "uikit/controls/app_icon_button.h"
#include "uikit/controls/segmented_filter.h"
#include "uikit/theme/lucide_icon.h"
#include "uikit/theme/styled_label.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace quorlan::island {

namespace {
constexpr char32_t kMinusGlyph = 57628;
constexpr char32_t kPlusGlyph = 57661;

// The parent owns the line. QColor::name() gives the colour without its alpha, so a see-through
// divider colour is drawn solid.
QFrame *divider(Qt::Orientation orientation, QRgb colour, QWidget *parent) {
    auto *line = new QFrame(parent);
    if (orientation == Qt::Horizontal)
        line->setFixedHeight(1);
    else
        line->setFixedWidth(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(QColor::fromRgba(colour).name()));
    return line;
}

QString hostStateText(IslandHostState state) {
    switch (state) {
    case IslandHostState::idle:
        return QStringLiteral("idle");
    case IslandHostState::loading:
        return QStringLiteral("loading");
    case IslandHostState::ready:
        return QStringLiteral("ready");
    case IslandHostState::crashed:
        return QStringLiteral("crashed");
    case IslandHostState::disposed:
        return QStringLiteral("disposed");
    }
    return QStringLiteral("idle");
}

// Runs an operation of the controller without waiting for it.
void launch(QCoro::Task<> task) {
    startDetached(std::move(task), {});
}
} // namespace

// The order matters: buildToolbar() reads the controller's modules, and refresh() uses the toolbar
// controls, island_ and side_ without a null check, so it can run only after they exist.
HarnessScreen::HarnessScreen(std::unique_ptr<HarnessController> controller,
                             const HarnessScreenStyle &style, QWidget *parent)
    : QWidget(parent)
    , controller_(std::move(controller))
    , style_(style) {
    // Without a focus policy the screen could not take the keyboard by click or Tab for its arrow
    // keys.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor::fromRgba(style_.background));
    setPalette(colours);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildToolbar());
    column->addWidget(divider(Qt::Horizontal, style_.divider, this));
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    island_ = new HarnessIslandArea(*controller_, style_, this);
    // The stretch of 1 gives the island the width left over beside the fixed side panel.
    row->addWidget(island_, 1);
    row->addWidget(divider(Qt::Vertical, style_.divider, this));
    side_ = new QScrollArea(this);
    side_->setFixedWidth(static_cast<int>(style_.sidePanelWidth));
    side_->setFrameShape(QFrame::NoFrame);
    side_->setWidgetResizable(true);
    side_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    side_->setPalette(colours);
    row->addWidget(side_);
    column->addLayout(row, 1);

    // A timing run notifies several times per step; the screen redraws once
    // per turn of the loop, so redrawing never sits inside a measured step.
    connect(controller_.get(), &HarnessController::changed, this, [this] {
        if (refreshPending_)
            return;
        refreshPending_ = true;
        // With this as the context object, Qt drops the queued call when the screen is destroyed
        // first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the redraw, so a change raised during refresh() queues another
                // redraw instead of being lost.
                refreshPending_ = false;
                refresh();
            },
            Qt::QueuedConnection);
    });
    refresh();
}

// Disposes the controller while the screen is still whole. The controller is then freed with the
// members, before QWidget deletes the child widgets, so a child's destructor must not use it.
HarnessScreen::~HarnessScreen() {
    controller_->dispose();
}

// Makes the controls once. Back, Next, the highlighter, the zoom buttons, lockdown and the timing
// button start without a handler; refresh() gives them one when the phase allows it.
QWidget *HarnessScreen::buildToolbar() {
    auto *bar = new QWidget(this);
    auto *layout = new QHBoxLayout(bar);
    const int pad = static_cast<int>(style_.toolbarPadding);
    layout->setContentsMargins(pad + 6, pad, pad + 6, pad);
    layout->setSpacing(static_cast<int>(style_.toolbarGap));

    layout->addWidget(new StyledLabel(QStringLiteral("S1 harness"), style_.title, bar));
    std::vector<FilterOption> options;
    // An option's value is the module's index. It is stored as qulonglong here and in refresh(),
    // so the two QVariants compare equal and the current module is marked.
    for (std::size_t i = 0; i < controller_->modules().size(); ++i)
        options.push_back(
            {QVariant::fromValue<qulonglong>(i), controller_->modules()[i].label, std::nullopt});
    modules_ = new SegmentedFilter(
        {}, std::move(options), QVariant::fromValue<qulonglong>(0),
        [this](const QVariant &value) {
            // This handler is set once and not taken away by refresh() as the buttons' handlers
            // are. The check covers a choice made after the phase changed but before the queued
            // redraw disables the filter.
            if (controller_->phase() == HarnessPhase::interactive)
                launch(controller_->selectModule(value.toULongLong()));
        },
        palette::kHoverGrey, bar);
    layout->addWidget(modules_);
    back_ =
        new AppButton(QStringLiteral("Back"), {}, AppButtonTone::line, AppButtonSize::small, bar);
    layout->addWidget(back_);
    position_ = new StyledLabel({}, style_.body, bar);
    layout->addWidget(position_);
    next_ =
        new AppButton(QStringLiteral("Next"), {}, AppButtonTone::line, AppButtonSize::small, bar);
    layout->addWidget(next_);
    highlighter_ = new AppButton(QStringLiteral("Highlighter"), {}, AppButtonTone::line,
                                 AppButtonSize::small, bar);
    layout->addWidget(highlighter_);
    zoomOut_ = new AppIconButton(LucideIcon{kMinusGlyph}, {}, QStringLiteral("Zoom out"), 32,
                                 palette::kInk, IconButtonStyle::standard(), bar);
    layout->addWidget(zoomOut_);
    zoom_ = new StyledLabel({}, style_.body, bar);
    layout->addWidget(zoom_);
    zoomIn_ = new AppIconButton(LucideIcon{kPlusGlyph}, {}, QStringLiteral("Zoom in"), 32,
                                palette::kInk, IconButtonStyle::standard(), bar);
    layout->addWidget(zoomIn_);
    layout->addStretch(1);
    lockdown_ = new AppButton({}, {}, AppButtonTone::soft, AppButtonSize::small, bar);
    // Wide enough for each of its labels, so it never cuts one short.
    int widest = 0;
    for (const QString &label :
         {QStringLiteral("Lockdown not in this build"), QStringLiteral("Turn lockdown off"),
          QStringLiteral("Turn lockdown on")}) {
        // The loop leaves the last label it tried on the button; the refresh at the end of the
        // constructor sets the right one.
        lockdown_->setLabel(label);
        widest = std::max(widest, lockdown_->sizeHint().width());
    }
    lockdown_->setMinimumWidth(widest);
    layout->addWidget(lockdown_);
    rerun_ = new AppButton(QStringLiteral("Run timing again"), {}, AppButtonTone::line,
                           AppButtonSize::small, bar);
    layout->addWidget(rerun_);
    // The handler is fixed, so results can be saved in any phase, also after a failed start.
    save_ = new AppButton(
        QStringLiteral("Save results"), [this] { controller_->writeResults(); },
        AppButtonTone::primary, AppButtonSize::small, bar);
    layout->addWidget(save_);
    return bar;
}

// Copies the controller's state into the controls and changes nothing in the controller, so it can
// be repeated freely. The island area is refreshed here too, which is how its view appears once a
// host exists.
void HarnessScreen::refresh() {
    HarnessController &c = *controller_;
    const bool interactive = c.phase() == HarnessPhase::interactive;
    // Gives the handler back in the interactive phase and an empty one otherwise, so taps do
    // nothing while a timing run is in progress.
    const auto when = [interactive](Pressable::TapHandler handler) {
        return interactive ? std::move(handler) : Pressable::TapHandler{};
    };
    modules_->setCurrent(QVariant::fromValue<qulonglong>(c.moduleIndex()));
    modules_->setEnabled(interactive);
    back_->setOnTap(when([this] { launch(controller_->previousQuestion()); }));
    next_->setOnTap(when([this] { launch(controller_->nextQuestion()); }));
    // The index counts from 0, so index 0 in a module of 22 questions reads "Question 1 of 22".
    position_->setText(QStringLiteral("Question %1 of %2")
                           .arg(c.questionIndex() + 1)
                           .arg(c.modules()[c.moduleIndex()].questions.size()));
    highlighter_->setTone(c.highlighterOn() ? AppButtonTone::soft : AppButtonTone::line);
    highlighter_->setLeadingIcon(std::nullopt);
    highlighter_->setOnTap(when([this] { controller_->toggleHighlighter(); }));
    // The zoom is read when the button is tapped, not when it was drawn, so two quick taps before
    // a redraw still count as two steps of 0.1. No limit is applied here.
    zoomOut_->setOnTap(when([this] { controller_->setZoom(controller_->zoom() - 0.1); }));
    zoomIn_->setOnTap(when([this] { controller_->setZoom(controller_->zoom() + 0.1); }));
    // Rounding matters because steps of 0.1 are not exact: 1.1 * 100 is slightly more than 110 and
    // shows as 110.
    zoom_->setText(QStringLiteral("%1 %").arg(std::lround(c.zoom() * 100)));
    if (!c.lockdown())
        lockdown_->setLabel(QStringLiteral("Lockdown not in this build"));
    else
        lockdown_->setLabel(c.lockdownEngaged() ? QStringLiteral("Turn lockdown off")
                                                : QStringLiteral("Turn lockdown on"));
    // Looser than the other buttons: it needs a lockdown and a phase other than starting, so a
    // lockdown can still be turned off after the harness failed.
    lockdown_->setOnTap(c.lockdown() && c.phase() != HarnessPhase::starting
                            ? Pressable::TapHandler([this] { controller_->toggleLockdown(); })
                            : Pressable::TapHandler{});
    rerun_->setOnTap(when([this] { launch(controller_->rerunTiming()); }));
    island_->refresh();
    rebuildSidePanel();
}

StyledLabel *HarnessScreen::addText(QVBoxLayout *layout, const QString &text,
                                    const TextStyle &style) {
    // The label has no parent yet; adding it to the panel's layout gives it one, and it is deleted
    // with the panel.
    auto *label = new StyledLabel(text, style);
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}

void HarnessScreen::addHeading(QVBoxLayout *layout, const QString &text) {
    layout->addSpacing(static_cast<int>(style_.headingSpaceAbove));
    addText(layout, text, style_.heading);
    layout->addSpacing(static_cast<int>(style_.headingSpaceBelow));
}

// Shows a dash when there is no value. The verdict appears only when both a value and a budget are
// given.
void HarnessScreen::addTimingRow(QVBoxLayout *layout, const QString &label,
                                 std::optional<double> value, std::optional<double> budget) {
    auto *row = new QHBoxLayout;
    row->addWidget(new StyledLabel(label, style_.body));
    row->addStretch(1);
    QString text =
        value ? QString::number(*value, 'f', 1) + QStringLiteral(" ms") : QStringLiteral("—");
    TextStyle look = style_.body;
    if (value && budget) {
        // The unrounded value decides, as in the report: with a budget of 50, a value of 50.04
        // reads "50.0 ms  over budget".
        const bool within = *value <= *budget;
        text += within ? QStringLiteral("  within budget") : QStringLiteral("  over budget");
        look = look.withColour(within ? style_.good : style_.bad);
    }
    row->addWidget(new StyledLabel(text, look));
    layout->addLayout(row);
}

// Builds a complete new panel from the controller's state, then swaps it for the old one and
// restores the scroll position. When the notes editor has the focus, the new panel is thrown away
// and the old one stays.
void HarnessScreen::rebuildSidePanel() {
    HarnessController &c = *controller_;
    // The notes keep their editor (and its focus and cursor) across redraws.
    QString notes = c.notes();
    // Has no parent until setWidget() takes it at the end, so an early return must delete it, as
    // the editing case does.
    auto *panel = new QWidget;
    panel->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(panel);
    const int margin = static_cast<int>(style_.sidePanelMargin);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(2);

    addText(layout, c.statusText(), style_.status);
    QString island =
        QStringLiteral("Island: ") +
        (c.hostClassName() ? QString::fromStdString(*c.hostClassName()) : QStringLiteral("—")) +
        QStringLiteral(" · ") +
        (c.host() ? hostStateText(c.host()->state()) : QStringLiteral("idle"));
    if (c.islandBuild())
        island += QStringLiteral(" · ") + QString::fromStdString(*c.islandBuild());
    addText(layout, island, style_.grey);
    addText(layout,
            QStringLiteral("WebView2: ") +
                c.webviewVersion().value_or(QStringLiteral("not found")) +
                QStringLiteral(" · renderer: ") + QString::fromStdString(c.environment().renderer),
            style_.grey);
    // Only a webview host has a problem text to show; with another host or none the cast gives
    // null.
    if (auto *webview = dynamic_cast<WebviewIslandHost *>(c.host())) {
        if (const auto &problem = webview->problem().value())
            addText(layout, *problem, style_.body.withColour(style_.bad));
    }

    addHeading(layout, QStringLiteral("Timing"));
    addTimingRow(layout, QStringLiteral("Host open"), c.hostOpenMs());
    addTimingRow(layout, QStringLiteral("Page ready"), c.pageReadyMs());
    for (const auto &[key, timings] : c.subjectTimings()) {
        addText(layout,
                key == "rw" ? QStringLiteral("Reading and Writing") : QStringLiteral("Math"),
                style_.body.withWeight(600));
        addTimingRow(layout, QStringLiteral("Module load"), timings.moduleLoadMs);
        addTimingRow(layout, QStringLiteral("First question"), timings.firstRenderMs);
        addTimingRow(layout, QStringLiteral("Next question p50"), timings.nextP50());
        // The p95 is the one figure with a budget, so the other rows carry no verdict.
        addTimingRow(layout, QStringLiteral("Next question p95"), timings.nextP95(),
                     kNextP95BudgetMs);
        addTimingRow(layout, QStringLiteral("Next question max"), timings.nextMax());
    }
    if (c.resultsPath())
        addText(layout, QStringLiteral("Saved to ") + *c.resultsPath(), style_.grey);

    addHeading(layout, QStringLiteral("Lockdown"));
    if (!c.lockdown()) {
        addText(layout,
                QStringLiteral("libquorlan_native.so is not in this build, so lockdown cannot be "
                               "tested here."),
                style_.body);
    } else {
        addText(layout,
                QString::fromStdString(c.lockdown()->source()) + QStringLiteral(". ") +
                    (c.lockdownEngaged()
                         ? QStringLiteral("On. It turns itself off after 2 minutes.")
                         : QStringLiteral("Off.")),
                style_.body);
        if (c.lockdownError())
            addText(layout, QString::fromStdString(*c.lockdownError()),
                    style_.body.withColour(style_.bad));
    }

    addHeading(layout, QStringLiteral("Checklist"));
    addText(layout,
            QStringLiteral("Go through each line on this computer and tick it when it holds. Use "
                           "the toolbar to move between questions and subjects. Save results "
                           "when you are done."),
            style_.grey);
    const auto &items = harnessChecklist();
    // The texts and the controller's ticks are matched by position, so both lists must keep the
    // same order and length.
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A long line wraps in a label beside the box.
        auto *box = new QCheckBox;
        // The box itself has no text, so a screen reader needs the name set here.
        box->setAccessibleName(items[i].text);
        // Set before the signal is connected, so restoring a tick does not report it to the
        // controller as a new one.
        box->setChecked(c.checklist()[i].second);
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(box, 0, Qt::AlignTop);
        auto *text = new StyledLabel(items[i].text, style_.body);
        text->setWordWrap(true);
        row->addWidget(text, 1);
        layout->addLayout(row);
        // Copied into the handler, which outlives this pass of the loop.
        const std::string id = items[i].id;
        connect(box, &QCheckBox::toggled, this,
                [this, id](bool ticked) { controller_->setChecklistItem(id, ticked); });
    }
    layout->addSpacing(8);
    addText(layout, QStringLiteral("Notes"), style_.body.withWeight(600));
    auto *editor = new QPlainTextEdit(notes);
    // The editor is 4 to 8 lines tall plus 12 for its edges: a line spacing of 20 gives 92 to 172
    // pixels.
    const int line = QFontMetrics(style_.body.font(font())).lineSpacing();
    editor->setMinimumHeight(line * 4 + 12);
    editor->setMaximumHeight(line * 8 + 12);
    // The text is given to the constructor, so only later edits reach the controller. The redraw
    // that an edit may cause finds the editor focused and leaves it in place.
    connect(editor, &QPlainTextEdit::textChanged, this,
            [this, editor] { controller_->setNotes(editor->toPlainText()); });
    layout->addWidget(editor);

    if (!c.powerEvents().empty()) {
        addHeading(layout, QStringLiteral("Sleep, wake and display changes"));
        for (const HarnessPowerEvent &event : c.powerEvents()) {
            QString result = QStringLiteral("checking…");
            TextStyle look = style_.body;
            // An optional without a value equals neither false nor true, so an event that was not
            // checked keeps the "checking…" text.
            if (event.islandAnswered == false) {
                result = QStringLiteral("the card did NOT answer");
                look = look.withColour(style_.bad);
            } else if (event.islandAnswered == true) {
                result = QStringLiteral("the card answered in %1 ms")
                             .arg(QString::number(event.answerMs.value_or(0), 'f', 2));
            }
            addText(layout, QString::fromStdString(event.event) + QStringLiteral(": ") + result,
                    look);
        }
    }

    addHeading(layout, QStringLiteral("Log"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setFamilies({QStringLiteral("Consolas"), mono.family()});
    mono.setPixelSize(static_cast<int>(style_.log.size));
    const auto &log = c.log();
    int shown = 0;
    // Walks from the newest entry back and stops at logLines: with a limit of 3 and five entries
    // it shows the fifth, fourth and third.
    for (auto it = log.rbegin(); it != log.rend() && shown < style_.logLines; ++it, ++shown) {
        auto *entry = new QLabel(*it);
        entry->setFont(mono);
        entry->setWordWrap(true);
        entry->setStyleSheet(
            QStringLiteral("color: %1;").arg(QColor::fromRgba(style_.log.colour).name()));
        layout->addWidget(entry);
    }
    layout->addStretch(1);

    // Looks at the panel still on screen, not the new one. On the first call there is no panel
    // yet, and the first test keeps the others from using null.
    const bool editing = side_->widget() && side_->widget()->findChild<QPlainTextEdit *>() &&
                         side_->widget()->findChild<QPlainTextEdit *>()->hasFocus();
    if (editing) {
        // Leave the panel alone while the tester types; the next redraw
        // after the notes lose focus catches up.
        delete panel;
        return;
    }
    // Read before the old panel is taken out, because the scroll range changes with its content.
    const int scroll = side_->verticalScrollBar() ? side_->verticalScrollBar()->value() : 0;
    // takeWidget() hands the old panel to the caller, so it is deleted here. The queued redraw
    // runs after a tick's signal has returned, so a check box is not deleted inside its own
    // signal.
    delete side_->takeWidget();
    side_->setWidget(panel);
    // The scroll bar clamps the value, so a shorter panel ends at its bottom.
    side_->verticalScrollBar()->setValue(scroll);
}

// Gives the controller the size in physical pixels: 1400 by 900 at a ratio of 1.5 becomes 2100 by
// 1350.
void HarnessScreen::noteDisplay() {
    const double ratio = devicePixelRatioF();
    controller_->setDisplay(HarnessDisplay{ratio, width() * ratio, height() * ratio});
}

void HarnessScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    noteDisplay();
}

void HarnessScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    noteDisplay();
    setFocus();
    // A window can be shown again after being hidden, so the flag keeps the harness from starting
    // twice. The display is noted above, before the start, so it is known from the beginning of
    // the run.
    if (!started_) {
        started_ = true;
        launch(controller_->start());
    }
}

void HarnessScreen::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Right) {
        launch(controller_->nextQuestion());
        return;
    }
    if (event->key() == Qt::Key_Left) {
        launch(controller_->previousQuestion());
        return;
    }
    // The arrow keys return early and stay accepted; other keys go to QWidget, which ignores them
    // so that a parent can handle them.
    QWidget::keyPressEvent(event);
}

// Opens the harness in a window of its own. The window deletes itself when closed, so the caller
// must neither delete it after that nor keep the pointer. An error from building the controller is
// passed on to the caller, where HarnessLaunch::show() would print it.
HarnessScreen *showIslandHarness(HarnessServices services) {
    auto controller = std::make_unique<HarnessController>(std::move(services));
    auto *screen = new HarnessScreen(std::move(controller));
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->setWindowTitle(QStringLiteral("Quorlan S1 harness"));
    screen->resize(1400, 900);
    screen->show();
    return screen;
}

} // namespace quorlan::island
