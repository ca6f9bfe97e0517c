#pragma once

#include "uikit/controls/link_button_style.h"
#include "uikit/controls/pressable.h"
#include "uikit/theme/app_palette.h"
#include "uikit/theme/lucide_icon.h"

namespace quorlan {

// A small text link with an icon. Disabled, it keeps full opacity and only
// stops reacting.
// Its look is a LinkButtonStyle, kept by reference: a variant is another
// long-lived instance, never a temporary.
class AppLinkButton : public Pressable {
    Q_OBJECT

public:
    AppLinkButton(const QString &label, TapHandler onTap, LucideIcon icon,
                  QRgb colour = palette::kMuted, double fontSize = 12,
                  const LinkButtonStyle &style = LinkButtonStyle::standard(),
                  QWidget *parent = nullptr);

    QString label() const { return label_; }
    QRgb currentColour() const;
    const LinkButtonStyle &style() const { return style_; }

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const PressableState &state) override;

private:
    const LinkButtonStyle &style_;
    QFont labelFont() const;

    QString label_;
    LucideIcon icon_;
    QRgb colour_;
    double fontSize_;
};

} // namespace quorlan
