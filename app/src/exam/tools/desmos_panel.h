#pragma once

#include "exam/runner/runner_style_pressable.h"
#include "exam/runner/runner_tools.h"
#include "exam/tools/floating_panel.h"

#include <QPointer>
#include <QWidget>

namespace quorlan::sitting {

class DesmosController;
class ScientificCalculator;

// One tab of the calculator panel's title bar; its text is its label.
class DesmosTab : public RunnerPressable {
    Q_OBJECT

public:
    DesmosTab(CalculatorTab tab, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const PressState &state) override;
};

// The "Graphing" and "Scientific" tabs, 4 px apart.
class DesmosTabs : public QWidget {
    Q_OBJECT

public:
    DesmosTabs(RunnerTools &tools, QWidget *parent = nullptr);

    void setCurrent(CalculatorTab tab);
    DesmosTab *tab(CalculatorTab tab) const;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    DesmosTab *graphing_;
    DesmosTab *scientific_;
};

// The white veil and spinner over the island until the calculator is ready.
class DesmosLoadingVeil : public QWidget {
    Q_OBJECT

public:
    explicit DesmosLoadingVeil(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *spinner_;
};

// The panel's body: the island under its veil, or the built-in scientific
// calculator once the island has failed (for as long as it stays failed).
class DesmosPanelBody : public QWidget {
    Q_OBJECT

public:
    DesmosPanelBody(DesmosController &controller, QString islandKey, QWidget *parent = nullptr);

    // The island's surface, the veil and the fallback; null when not shown.
    QWidget *island() const { return island_; }
    QWidget *veil() const { return veil_; }
    ScientificCalculator *scientific() const { return scientific_; }

    // Follows the controller's status.
    void refresh();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutChildren();

    QPointer<DesmosController> controller_;
    QString islandKey_;
    QPointer<QWidget> island_;
    QPointer<QWidget> veil_;
    QPointer<ScientificCalculator> scientific_;
};

// The calculator's floating panel. While it exists the island is open and
// shown; it follows the controller (status) and the tools (tab, enlarged).
// Destroying it hides the island: controller, island and the calculator's
// state stay for the next opening.
class DesmosPanel : public FloatingPanel {
    Q_OBJECT

public:
    // The runner's layout key of the island's surface.
    static constexpr const char *kIslandKey = "runner.calculatorIsland";

    DesmosPanel(DesmosController &controller, RunnerTools &tools, bool scientificOnly,
                QWidget *overlay, QString islandKey = QString::fromLatin1(kIslandKey));
    ~DesmosPanel() override;

    CalculatorTab currentTab() const;
    DesmosPanelBody *calculatorBody() const { return body_; }
    // Null when the test offers the scientific calculator alone.
    DesmosTabs *tabs() const { return tabs_; }

private:
    static FloatingPanelConfig configFor(RunnerTools &tools, bool scientificOnly);
    void onTools();

    QPointer<DesmosController> controller_;
    QPointer<RunnerTools> tools_;
    bool scientificOnly_;
    bool enlarged_;
    DesmosPanelBody *body_;
    DesmosTabs *tabs_;
};

} // namespace quorlan::sitting
