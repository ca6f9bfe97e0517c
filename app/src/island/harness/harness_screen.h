#pragma once

#include "island/harness/harness_controller.h"
#include "island/harness/harness_screen_style.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace quorlan {
class AppButton;
class AppIconButton;
class SegmentedFilter;
class StyledLabel;
} // namespace quorlan

namespace quorlan::island {

class HarnessIslandArea;

// The harness's one screen: the toolbar across the top, the island on the
// left and the figures, lockdown, checklist and log on the right. It owns
// the controller: it starts it when first shown and disposes it when it
// goes away. Left and Right step through the questions.
class HarnessScreen final : public QWidget {
    Q_OBJECT

public:
    explicit HarnessScreen(std::unique_ptr<HarnessController> controller,
                           const HarnessScreenStyle &style = HarnessScreenStyle::standard(),
                           QWidget *parent = nullptr);
    ~HarnessScreen() override;

    HarnessController &controller() { return *controller_; }
    // Redraws from the controller's state (on every notification).
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildToolbar();
    // The window's size and scale, for the report.
    void noteDisplay();
    void rebuildSidePanel();
    void addHeading(QVBoxLayout *layout, const QString &text);
    void addTimingRow(QVBoxLayout *layout, const QString &label, std::optional<double> value,
                      std::optional<double> budget = std::nullopt);
    StyledLabel *addText(QVBoxLayout *layout, const QString &text, const TextStyle &style);

    std::unique_ptr<HarnessController> controller_;
    const HarnessScreenStyle &style_;
    bool started_ = false;
    bool refreshPending_ = false;
    SegmentedFilter *modules_ = nullptr;
    AppButton *back_ = nullptr;
    StyledLabel *position_ = nullptr;
    AppButton *next_ = nullptr;
    AppButton *highlighter_ = nullptr;
    AppIconButton *zoomOut_ = nullptr;
    StyledLabel *zoom_ = nullptr;
    AppIconButton *zoomIn_ = nullptr;
    AppButton *lockdown_ = nullptr;
    AppButton *rerun_ = nullptr;
    AppButton *save_ = nullptr;
    HarnessIslandArea *island_ = nullptr;
    QScrollArea *side_ = nullptr;
};

// Builds the harness over `services` and shows its screen as a top-level
// window titled "Quorlan S1 harness"; the screen starts the harness when it
// appears and ends it when it is closed (it deletes itself on close). Give
// power channel calls to `screen->controller().onPowerCall(method)`.
HarnessScreen *showIslandHarness(HarnessServices services);

} // namespace quorlan::island
