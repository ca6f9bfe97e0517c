/*
 * Shows the calculator in a floating panel: the island's view under a loading veil, or the
 * built-in scientific calculator once the island has failed. Choices flow one way: a tab or
 * title-bar button calls RunnerTools, whose changed signal brings the panel to onTools, which
 * updates the controller, the tabs and the frame. Status flows the other way, from the
 * controller's changed signal to the body's refresh, which adds and removes child widgets to
 * match. The panel opens the island when it is made and hides it when it is destroyed, without
 * disposing the controller.
 */
#include "exam/tools/desmos_panel.h"

#include "core/async/detached.h"
#include "exam/runner/runner_icons_glyph.h"
#include "exam/runner/runner_style_metrics.h"
#include "exam/runner/runner_style_spinner.h"
#include "exam/runner/runner_style_text.h"
#include "exam/tools/desmos_controller.h"
#include "exam/tools/desmos_panel_style.h"
#include "exam/tools/scientific_calculator.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace quorlan::sitting {

namespace style = desmos_panel_style;

namespace {

RunnerTextStyle tabText(QRgb colour) {
    // The height is given as a multiple of the text size, so the line height is divided by it.
    return runnerText(style::kTabTextSize, {.colour = colour,
                                            .height = style::kTabLineHeight / style::kTabTextSize,
                                            .weight = style::kTabWeight});
}

QString tabName(CalculatorTab tab) {
    return tab == CalculatorTab::graphing ? QStringLiteral("graphing")
                                          : QStringLiteral("scientific");
}

QString tabTitle(CalculatorTab tab) {
    return tab == CalculatorTab::graphing ? QStringLiteral("Graphing")
                                          : QStringLiteral("Scientific");
}

} // namespace

DesmosTab::DesmosTab(CalculatorTab tab, QWidget *parent)
    : RunnerPressable(QStringLiteral("calc.tab.") + tabName(tab), parent) {
    // The label has to be set before the resize, because sizeHint measures it.
    setLabel(tabTitle(tab));
    setSelected(false);
    resize(sizeHint());
}

QSize DesmosTab::sizeHint() const {
    // Any ink would do here, as colour does not affect the width. Rounding up keeps a text of 61.2
    // from being cut: it gets 62 plus the padding on both sides.
    const double text = tabText(style::kTabInk).width(label());
    return QSize(static_cast<int>(std::ceil(text)) + 2 * style::kTabPadX,
                 static_cast<int>(style::kTabLineHeight) + 2 * style::kTabPadY);
}

void DesmosTab::paintContent(QPainter &painter, const PressState &state) {
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps most of the focus ring's stroke inside the widget; drawn on the
    // very edge, half of it would be clipped.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A tab with no selected value is drawn as not chosen.
    const bool chosen = selected().value_or(false);
    if (chosen) {
        QPainterPath shape;
        shape.addRoundedRect(box, style::kTabRadius, style::kTabRadius);
        painter.fillPath(shape, QColor::fromRgba(style::kTabSelectedBackground));
    }
    if (state.focused) {
        painter.setPen(QPen(QColor::fromRgba(style::kTabFocusRing), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, style::kTabRadius, style::kTabRadius);
    }
    // Being chosen wins over hovering, so the chosen tab keeps its ink under the pointer.
    const QRgb ink = chosen          ? style::kTabSelectedInk
                     : state.hovered ? style::kTabHoveredInk
                                     : style::kTabInk;
    tabText(ink).paint(painter, QRectF(rect()), Qt::AlignCenter, label());
}

DesmosTabs::DesmosTabs(RunnerTools &tools, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("calc.tabs"));
    // A guarded pointer, because a tap may come after the tools are gone; it then does nothing.
    QPointer<RunnerTools> owner(&tools);
    graphing_ = new DesmosTab(CalculatorTab::graphing, this);
    scientific_ = new DesmosTab(CalculatorTab::scientific, this);
    for (DesmosTab *each : {graphing_, scientific_}) {
        const CalculatorTab tab =
            each == graphing_ ? CalculatorTab::graphing : CalculatorTab::scientific;
        // The tap does not mark the tab itself. The mark follows when the tools report the change
        // and the panel calls setCurrent.
        each->setOnTap([owner, tab] {
            if (owner)
                owner->setCalculatorTab(tab);
        });
    }
    setCurrent(tools.calculatorTab());
    resize(sizeHint());
}

void DesmosTabs::setCurrent(CalculatorTab tab) {
    graphing_->setSelected(tab == CalculatorTab::graphing);
    scientific_->setSelected(tab == CalculatorTab::scientific);
}

DesmosTab *DesmosTabs::tab(CalculatorTab tab) const {
    return tab == CalculatorTab::graphing ? graphing_ : scientific_;
}

QSize DesmosTabs::sizeHint() const {
    const QSize first = graphing_->sizeHint();
    const QSize second = scientific_->sizeHint();
    return QSize(first.width() + style::kTabGap + second.width(),
                 std::max(first.height(), second.height()));
}

void DesmosTabs::resizeEvent(QResizeEvent *) {
    const QSize first = graphing_->sizeHint();
    // Both tabs have the same height, from the same line height and padding, so one top centres
    // both: a height of 40 with tabs of 30 gives 5.
    const int top = (height() - first.height()) / 2;
    graphing_->setGeometry(QRect(QPoint(0, top), first));
    scientific_->setGeometry(
        QRect(QPoint(first.width() + style::kTabGap, top), scientific_->sizeHint()));
}

DesmosLoadingVeil::DesmosLoadingVeil(QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("calc.loading"));
    setAccessibleName(QStringLiteral("Loading calculator"));
    spinner_ = new BorderSpinner(RunnerSpinnerStyle::graphingCalculator(), this);
    spinner_->setObjectName(QStringLiteral("calc.loading.spinner"));
}

void DesmosLoadingVeil::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(style::kVeil));
}

void DesmosLoadingVeil::resizeEvent(QResizeEvent *) {
    const int size = RunnerSpinnerStyle::graphingCalculator().size;
    spinner_->setGeometry((width() - size) / 2, (height() - size) / 2, size, size);
}

DesmosPanelBody::DesmosPanelBody(DesmosController &controller, QString islandKey, QWidget *parent)
    : QWidget(parent)
    , controller_(&controller)
    , islandKey_(std::move(islandKey)) {
    setObjectName(QStringLiteral("calc.body"));
    refresh();
}

void DesmosPanelBody::refresh() {
    if (!controller_)
        return;
    // What to show is worked out from the status and the host alone, so refresh can be called
    // repeatedly: widgets that already fit are kept, and their contents with them.
    const DesmosStatus status = controller_->status();
    if (status == DesmosStatus::failed) {
        // The island failed: the built-in calculator stands in for it.
        delete island_;
        // The tests further on need these members to read as null once their widget is deleted, as
        // a QPointer does; otherwise a later refresh would not build the widget again.
        delete veil_;
        if (!scientific_) {
            scientific_ = new ScientificCalculator(this);
            scientific_->setObjectName(QStringLiteral("calc.scientific"));
            scientific_->show();
        }
    } else {
        delete scientific_;
        // Before open() there is no host. The veil then stands alone, and a later refresh adds the
        // island.
        if (!island_ && controller_->host()) {
            // The runner routes pointer input by the outer key; the panel
            // names the surface itself by the inner one.
            island_ = new QWidget(this);
            island_->setObjectName(islandKey_);
            auto *surface = new QWidget(island_);
            surface->setObjectName(QStringLiteral("calc.island"));
            QWidget *view = controller_->host()->buildView(surface);
            view->show();
            surface->show();
            island_->show();
        }
        // Both idle and loading keep the veil; only ready removes it.
        if (status == DesmosStatus::ready) {
            delete veil_;
        } else if (!veil_) {
            veil_ = new DesmosLoadingVeil(this);
            veil_->show();
        }
        // An island made after the veil would be stacked above it, so the veil is lifted again
        // each time.
        if (veil_)
            veil_->raise();
    }
    // New children have no geometry yet, and no resize event need follow a change of status.
    layoutChildren();
}

void DesmosPanelBody::layoutChildren() {
    const QRect whole = rect();
    if (scientific_)
        scientific_->setGeometry(whole);
    if (island_) {
        island_->setGeometry(whole);
        // The surface and the host's view are not kept as members, so they are found again as
        // direct children. Looking deeper would also stretch widgets inside the view.
        for (QWidget *surface : island_->findChildren<QWidget *>(QStringLiteral("calc.island"),
                                                                 Qt::FindDirectChildrenOnly)) {
            surface->setGeometry(QRect(QPoint(0, 0), whole.size()));
            for (QWidget *view :
                 surface->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                view->setGeometry(QRect(QPoint(0, 0), whole.size()));
        }
    }
    if (veil_)
        veil_->setGeometry(whole);
}

void DesmosPanelBody::resizeEvent(QResizeEvent *) {
    layoutChildren();
}

// The tabs are handed to the frame and then looked up among the panel's children. In the
// scientific-only form none are made, so tabs_ is null and later uses test it.
DesmosPanel::DesmosPanel(DesmosController &controller, RunnerTools &tools, bool scientificOnly,
                         QWidget *overlay, QString islandKey)
    : FloatingPanel(configFor(tools, scientificOnly),
                    new DesmosPanelBody(controller, std::move(islandKey)), overlay,
                    scientificOnly ? nullptr : new DesmosTabs(tools))
    , controller_(&controller)
    , tools_(&tools)
    , scientificOnly_(scientificOnly)
    , enlarged_(tools.calculatorEnlarged())
    , body_(static_cast<DesmosPanelBody *>(body()))
    , tabs_(findChild<DesmosTabs *>()) {
    if (tabs_)
        tabs_->show();
    // Started before setVisible, which returns at once when there is no host. Neither call is
    // waited for, so the panel appears while the page still loads.
    auto opening = controller.open(currentTab());
    startDetached(std::move(opening), {});
    auto showing = controller.setVisible(true);
    startDetached(std::move(showing), {});
    // open() may already have made the host (and changed nothing else).
    body_->refresh();
    // Connected after open(), so the change to loading is not heard here; the refresh just above
    // covers it.
    connect(&controller, &DesmosController::changed, this, [this] { body_->refresh(); });
    connect(&tools, &RunnerTools::changed, this, &DesmosPanel::onTools);
}

DesmosPanel::~DesmosPanel() {
    // The signals are cut first, so that no change reaches a panel that is being taken down.
    // Either object may already be gone, hence the tests.
    if (tools_)
        disconnect(tools_, nullptr, this, nullptr);
    if (controller_) {
        disconnect(controller_, nullptr, this, nullptr);
        // Only hides the view: the host stays with the controller, and a later panel can show it
        // again.
        auto hiding = controller_->setVisible(false);
        startDetached(std::move(hiding), {});
    }
}

CalculatorTab DesmosPanel::currentTab() const {
    // The scientific-only form ignores the tools' tab, so a graphing choice there has no effect on
    // it.
    if (scientificOnly_ || !tools_)
        return CalculatorTab::scientific;
    return tools_->calculatorTab();
}

// Runs while the base class is being initialised, before the panel's own members exist, so it
// takes all it needs as arguments and reads no member.
FloatingPanelConfig DesmosPanel::configFor(RunnerTools &tools, bool scientificOnly) {
    QPointer<RunnerTools> owner(&tools);
    const bool enlarged = tools.calculatorEnlarged();
    FloatingPanelConfig config;
    config.title =
        scientificOnly ? QStringLiteral("Scientific Calculator") : QStringLiteral("Calculator");
    // Closing only tells the tools. The panel does not remove itself here.
    config.onClose = [owner] {
        if (owner)
            owner->toggleCalculator();
    };
    config.initialRect = enlarged ? style::kEnlargedRect : style::kNormalRect;
    config.minSize = style::kMinSize;
    // Icon and label name what the click will do, not the present state: an enlarged panel offers
    // to shrink.
    config.trailing = PanelIconButtonConfig{enlarged ? &lucide::kMinimize2 : &lucide::kMaximize2,
                                            enlarged ? QStringLiteral("Shrink calculator")
                                                     : QStringLiteral("Enlarge calculator"),
                                            [owner] {
                                                if (owner)
                                                    owner->toggleCalculatorEnlarge();
                                            },
                                            QStringLiteral("calc.enlarge")};
    config.dark = true;
    config.panelKey = QStringLiteral("panel.calculator");
    return config;
}

void DesmosPanel::onTools() {
    if (!tools_)
        return;
    // The mode is sent on any change of the tools; the controller ignores one it already has.
    if (controller_)
        controller_->setMode(currentTab());
    if (tabs_)
        tabs_->setCurrent(currentTab());
    // Only a change of size rebuilds the frame, so the title bar's buttons
    // keep their focus otherwise.
    if (tools_->calculatorEnlarged() != enlarged_) {
        // Stored before the frame is rebuilt, so a further tools change at the same size does not
        // rebuild it again.
        enlarged_ = tools_->calculatorEnlarged();
        setConfig(configFor(*tools_, scientificOnly_));
    }
}

} // namespace quorlan::sitting
