#pragma once

#include "uikit/controls/pressable.h"
#include "uikit/theme/lucide_icon.h"

namespace quorlan {

struct ShellStyle;

// One entry of the sidebar or the account menu: icon and label, or the icon
// alone with the label as its tooltip when compact; an optional count badge.
class ShellNavEntry : public Pressable {
    Q_OBJECT

public:
    ShellNavEntry(LucideIcon icon, const QString &label, TapHandler onTap,
                  QWidget *parent = nullptr);

    QString label() const { return label_; }
    LucideIcon icon() const { return icon_; }
    bool isCompact() const { return compact_; }
    void setCompact(bool compact);
    int badgeCount() const { return badge_; }
    // Shown when above 0; the spoken label then says how many.
    void setBadge(int count, const QString &spokenSuffix = {});

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter &painter, const PressableState &state) override;

private:
    void refreshLabels();

    const ShellStyle &style_;
    LucideIcon icon_;
    QString label_;
    QString badgeSuffix_;
    bool compact_ = false;
    int badge_ = 0;
};

} // namespace quorlan
