#pragma once

#include "exam/runner/runner_style_pressable.h"
#include "features/midterm/midterm_button_style.h"
#include "uikit/theme/lucide_icon.h"

namespace quorlan {

// The small grey "back" link of the midterm pages: a leading icon and the
// label, darker under the mouse. Without an action it is drawn at 40 %
// opacity and does nothing; with one it runs on a click, Enter or Space and
// shows the blue focus ring while it has the keyboard focus.
class MidtermLinkButton : public sitting::RunnerPressable {
    Q_OBJECT

public:
    static constexpr char32_t kBackIcon = 57416; // arrow-left

    MidtermLinkButton(const QString &key, const QString &text, TapHandler action,
                      LucideIcon icon = LucideIcon{kBackIcon}, QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setAction(TapHandler action) { setOnTap(std::move(action)); }
    QRgb currentColour(const sitting::PressState &state) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintContent(QPainter &painter, const sitting::PressState &state) override;

private:
    const MidtermLinkButtonStyle &style_;
    QString text_;
    LucideIcon icon_;
};

} // namespace quorlan
