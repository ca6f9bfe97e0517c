#pragma once

#include "core/models/annotation.h"
#include "exam/tools/annotation_toolbar_layout.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace quorlan::sitting {

class RunnerPressable;

// What the toolbar reports; one call per click. A missing handler disables
// its control.
struct AnnotationToolbarActions {
    std::function<void(HighlightColor)> onColor;
    std::function<void(UnderlineStyle)> onUnderline;
    std::function<void()> onDelete;
    std::function<void()> onNote;
};

// The small floating toolbar beside a selection or a clicked annotation:
// three highlight swatches, three underline styles, Delete annotation and
// Add note. It covers its overlay but takes the pointer only on its card,
// which it places by placeAnnotationToolbar. It keeps no state: the runner
// sets the chosen colour and style again after each click.
class AnnotationToolbar : public QWidget {
    Q_OBJECT

public:
    AnnotationToolbar(AnnotationToolbarActions actions, QWidget *parent = nullptr);

    void setAnchor(const ToolbarAnchor &anchor);
    const ToolbarAnchor &anchor() const { return anchor_; }
    void setChosen(std::optional<HighlightColor> colour, std::optional<UnderlineStyle> underline);
    std::optional<HighlightColor> colour() const { return colour_; }
    std::optional<UnderlineStyle> underline() const { return underline_; }

    // The card ("toolbar"), in this widget's coordinates once laid out.
    QWidget *card() const { return card_; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void place();
    void showChosen();

    AnnotationToolbarActions actions_;
    ToolbarAnchor anchor_;
    std::optional<HighlightColor> colour_;
    std::optional<UnderlineStyle> underline_;
    QWidget *card_;
    std::vector<RunnerPressable *> swatches_;
    std::vector<RunnerPressable *> styleButtons_;
};

} // namespace quorlan::sitting
