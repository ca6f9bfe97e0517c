#pragma once

#include "island/harness/harness_controller.h"
#include "island/harness/harness_screen_style.h"

#include <QWidget>

namespace quorlan {
class AppButton;
}

namespace quorlan::island {

// The island with what the application draws over it: a corner label that
// shows the application's drawing composes over the page, the frame of the
// island's text selection with its "Highlight" button, and the failure
// cover when the island did not start.
class HarnessIslandArea final : public QWidget {
    Q_OBJECT

public:
    HarnessIslandArea(HarnessController &controller, const HarnessScreenStyle &style,
                      QWidget *parent = nullptr);

    void refresh();
    AppButton *highlightButton() const { return highlight_; }
    // The text of the corner label.
    static QString overlayText();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Overlay;
    void place();

    HarnessController &controller_;
    const HarnessScreenStyle &style_;
    QWidget *view_ = nullptr;
    Overlay *overlay_ = nullptr;
    AppButton *highlight_ = nullptr;
};

} // namespace quorlan::island
