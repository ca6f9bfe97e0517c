#pragma once

#include "exam/runner/runner_overlays.h"
#include "exam/tools/directions_overlay.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <optional>

namespace quorlan::sitting {

class AnnotationToolbar;
class DesmosController;
class DesmosPanel;
class FloatingPanel;
class ReportDialog;
class ShortcutsHelp;

// The runner's tool overlays: each is made while its tool is open and the
// page is shown, updated in place while it stays, and removed when its tool
// closes. The calculator's controller is made on the first opening of the
// calculator in a test that offers one and lives until dispose, so the
// calculator keeps its state while its panel is closed.
class ToolOverlays final : public QObject, public RunnerOverlays {
    Q_OBJECT

public:
    explicit ToolOverlays(const RunnerOverlayContext &context);
    ~ToolOverlays() override;

    void update(bool pageVisible) override;
    QWidget *overlay(RunnerOverlaySlot slot) const override;
    QWidget *calculatorIsland() const override;
    bool calculatorReady() const override;
    void focusCalculator() override;
    void releaseCalculatorFocus() override;
    void dispose() override;

    DesmosController *calculatorController() const { return controller_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateDirections(bool shown);
    void updateCalculator(bool shown);
    void updateToolbar(bool shown);
    void updateReport(bool shown);
    void ensureController();
    void coverArea(QWidget *overlay) const;

    RunnerOverlayContext context_;
    bool disposed_ = false;
    DesmosController *controller_ = nullptr;
    QPointer<DirectionsOverlay> directions_;
    std::optional<DirectionsInputs> directionsInputs_;
    QPointer<DesmosPanel> calculator_;
    QPointer<FloatingPanel> reference_;
    QPointer<FloatingPanel> notes_;
    QPointer<ShortcutsHelp> help_;
    QPointer<AnnotationToolbar> toolbar_;
    QPointer<ReportDialog> report_;
    std::optional<std::int64_t> reportQuestion_;
};

// The factory the sittings hand the runner.
std::unique_ptr<RunnerOverlays> makeToolOverlays(const RunnerOverlayContext &context);

} // namespace quorlan::sitting
