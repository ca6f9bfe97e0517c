#pragma once

#include "features/shell/shell_section.h"

#include <QWidget>
#include <functional>
#include <map>

class QLabel;

namespace quorlan {

class BrandLogo;
class ShellNavEntry;
struct ShellStyle;

// The frame's left column: the brand header, one entry per section and the
// sign-out entry at the bottom. 72 wide with icons only when compact, 272
// with labels otherwise. An accessibility group named "Main".
class ShellSidebar : public QWidget {
    Q_OBJECT

public:
    using SectionHandler = std::function<void(ShellSection)>;

    ShellSidebar(SectionHandler onSection, std::function<void()> onSignOut,
                 QWidget *parent = nullptr);

    void setCompact(bool compact);
    bool isCompact() const { return compact_; }
    void setSelected(ShellSection section);
    // The midterms entry's badge: the midterms available now.
    void setAvailableMidterms(int count);

    ShellNavEntry *entry(ShellSection section) const { return entries_.at(section); }
    ShellNavEntry *signOutEntry() const { return signOut_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ShellStyle &style_;
    BrandLogo *compactLogo_;
    BrandLogo *wideLogo_;
    QLabel *productName_;
    std::map<ShellSection, ShellNavEntry *> entries_;
    ShellNavEntry *signOut_;
    bool compact_ = true;
};

} // namespace quorlan
