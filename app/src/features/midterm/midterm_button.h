#pragma once

#include "exam/runner/runner_style_pressable.h"
#include "features/midterm/midterm_button_style.h"
#include "uikit/theme/lucide_icon.h"

#include <optional>

namespace quorlan {

// The named arguments of MidtermButton, with their defaults.
struct MidtermButtonOptions {
    MidtermButtonKind kind = MidtermButtonKind::primary;
    LucideIcon icon{};   // none by default
    bool expand = false; // fill the width given
    std::optional<double> paddingX{};
    std::optional<double> paddingY{};
    std::optional<double> fontSize{};
    bool autofocus = false;
    // Announced instead of the label when given.
    std::optional<QString> accessibleLabel{};
};

// The pill button of the midterm pages. Primary is blue with white text,
// darker under the mouse; outline is white with a grey border, slightly grey
// under the mouse. Without an action it is drawn at half opacity, takes no
// focus and does nothing; with one it runs on a click, Enter, numpad Enter
// or Space and shows a 2-pixel blue ring while it has the keyboard focus.
class MidtermButton : public sitting::RunnerPressable {
    Q_OBJECT

public:
    MidtermButton(const QString &key, const QString &text, TapHandler action,
                  const MidtermButtonOptions &options = {}, QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);
    // What a reader announces instead of the text; none announces the text.
    void setAccessibleLabel(std::optional<QString> label);
    // An empty action disables the button.
    void setAction(TapHandler action) { setOnTap(std::move(action)); }
    MidtermButtonKind kind() const { return options_.kind; }
    const MidtermButtonStyle &style() const { return style_; }
    // The fill the pill shows in `state`.
    QRgb fill(const sitting::PressState &state) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintContent(QPainter &painter, const sitting::PressState &state) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyAccessibleName();
    double paddingX() const;
    double paddingY() const;
    double fontSize() const;

    const MidtermButtonStyle &style_;
    QString text_;
    MidtermButtonOptions options_;
    bool shownOnce_ = false;
};

} // namespace quorlan
