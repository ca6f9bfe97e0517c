#pragma once

#include "uikit/controls/app_button_size.h"
#include "uikit/controls/app_button_tone.h"
#include "uikit/controls/pressable.h"
#include "uikit/theme/lucide_icon.h"

#include <optional>

namespace quorlan {

class AppSpinner;

// The labelled kit button in eight tones and eight sizes. While busy it
// shows a spinner and cannot be pressed; without a handler (and not busy)
// it is drawn at half opacity without shadows.
class AppButton : public Pressable {
    Q_OBJECT

public:
    AppButton(const QString &label, TapHandler onTap = {},
              AppButtonTone tone = AppButtonTone::primary,
              AppButtonSize size = AppButtonSize::medium, QWidget *parent = nullptr);

    void setOnTap(TapHandler handler) override;
    void setLabel(const QString &label);
    void setLeadingIcon(std::optional<LucideIcon> icon);
    void setTrailingIcon(std::optional<LucideIcon> icon);
    void setTone(AppButtonTone tone);
    void setSize(AppButtonSize size);
    void setBusy(bool busy);
    void setBusyLabel(std::optional<QString> label);
    void setFullWidth(bool fullWidth);

    QString label() const { return label_; }
    QString shownLabel() const;
    AppButtonTone tone() const { return tone_; }
    AppButtonSize size() const { return size_; }
    bool isBusy() const { return busy_; }
    bool isLive() const { return hasHandler_ || busy_; }
    const ToneColours &colours() const { return ToneColours::of(tone_); }
    const ButtonMetrics &metrics() const { return ButtonMetrics::of(size_); }

    // The colours drawn for the current state.
    QRgb currentFill() const;
    std::optional<QRgb> currentBorder() const;
    double opacity() const { return isLive() ? 1.0 : 0.5; }
    // The shown label as drawn in the current width (cut with an ellipsis).
    QString drawnLabel() const;
    // Where the content row starts and ends (centred in the box).
    QRectF contentRect() const;
    AppSpinner *spinner() const { return spinner_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintContent(QPainter &painter, const PressableState &state) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();
    QFont labelFont() const;
    double contentWidth() const;
    double labelWidth() const;

    QString label_;
    TapHandler handler_;
    bool hasHandler_ = false;
    std::optional<LucideIcon> leading_;
    std::optional<LucideIcon> trailing_;
    AppButtonTone tone_;
    AppButtonSize size_;
    bool busy_ = false;
    std::optional<QString> busyLabel_;
    bool fullWidth_ = false;
    AppSpinner *spinner_;
};

} // namespace quorlan
