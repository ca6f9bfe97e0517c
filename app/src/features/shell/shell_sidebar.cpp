/*
 * Builds the left column and passes taps out through two callbacks. The section entries are made
 * from kShellSections and kept in a map, through which selection, badge and compact mode reach
 * them. Sign-out stands outside that map, so setCompact() switches it separately and setSelected()
 * leaves it alone. The sidebar stores no selected section: setSelected() rewrites the flag on each
 * section entry.
 */
#include "features/shell/shell_sidebar.h"

#include "features/shell/shell_nav_entry.h"
#include "features/shell/shell_style.h"
#include "uikit/theme/brand_logo.h"
#include "uikit/theme/brand_wordmark.h"
#include "uikit/theme/styled_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quorlan {

ShellSidebar::ShellSidebar(SectionHandler onSection, std::function<void()> onSignOut,
                           QWidget *parent)
    : QWidget(parent)
    , style_(ShellStyle::standard())
    , compactLogo_(new BrandLogo(style_.logoCompact))
    , wideLogo_(new BrandLogo(style_.logoWide))
    , productName_(new StyledLabel(BrandWordmark::kWord, style_.productName)) {
    setObjectName(QStringLiteral("shell.sidebar"));
    setAccessibleName(QStringLiteral("Main"));

    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("shell.sidebar.header"));
    header->setFixedHeight(static_cast<int>(style_.sidebarHeaderHeight));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(style_.sidebarPadding.left(), 0, style_.sidebarPadding.right(),
                                  0);
    headerRow->setSpacing(static_cast<int>(style_.headerGap));
    // Both logos carry the same object name. setCompact() hides one whenever it shows the other,
    // so a lookup by name has to consider visibility too.
    compactLogo_->setObjectName(QStringLiteral("shell.sidebar.logo"));
    wideLogo_->setObjectName(QStringLiteral("shell.sidebar.logo"));
    productName_->setObjectName(QStringLiteral("shell.sidebar.productName"));
    headerRow->addWidget(compactLogo_);
    headerRow->addWidget(wideLogo_);
    headerRow->addWidget(productName_);
    headerRow->addStretch(1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);

    auto *list = new QVBoxLayout;
    list->setContentsMargins(style_.sidebarPadding);
    list->setSpacing(static_cast<int>(style_.entrySpacing));
    for (ShellSection section : kShellSections) {
        // The section is captured by value, because the loop variable is gone by the time of a
        // tap.
        auto *entry = new ShellNavEntry(style_.iconOf(section), shellSectionLabel(section),
                                        [onSection, section] { onSection(section); });
        entry->setObjectName(QStringLiteral("shell.nav.") + shellSectionKey(section));
        entries_[section] = entry;
        list->addWidget(entry);
    }
    list->addStretch(1);
    signOut_ = new ShellNavEntry(style_.signOutIcon, QStringLiteral("Sign out"),
                                 [onSignOut = std::move(onSignOut)] { onSignOut(); });
    signOut_->setObjectName(QStringLiteral("shell.nav.signOut"));
    list->addWidget(signOut_);
    column->addLayout(list, 1);

    // Tab walks the entries one after another, as one group.
    QWidget *previous = nullptr;
    // setTabOrder() needs both widgets in the same window. The entries get the sidebar as their
    // parent only when the list joins the column above, so this loop has to stay after
    // addLayout().
    for (ShellSection section : kShellSections) {
        if (previous != nullptr)
            setTabOrder(previous, entries_[section]);
        previous = entries_[section];
    }
    setTabOrder(previous, signOut_);

    // setCompact() returns early on an unchanged value, and the member starts out true. Flipping
    // it first makes the call below run in full, which sets the width, hides the wide logo and the
    // product name and makes the entries compact.
    compact_ = false;
    setCompact(true);
}

void ShellSidebar::setCompact(bool compact) {
    if (compact_ == compact)
        return;
    compact_ = compact;
    setFixedWidth(static_cast<int>(compact ? style_.sidebarCompactWidth : style_.sidebarWideWidth));
    compactLogo_->setVisible(compact);
    wideLogo_->setVisible(!compact);
    productName_->setVisible(!compact);
    for (auto &[section, entry] : entries_)
        entry->setCompact(compact);
    signOut_->setCompact(compact);
}

void ShellSidebar::setSelected(ShellSection section) {
    for (auto &[entrySection, entry] : entries_)
        entry->setSelected(entrySection == section);
}

void ShellSidebar::setAvailableMidterms(int count) {
    // The suffix starts with a space because the entry appends it straight after the number.
    entries_.at(ShellSection::midterms)->setBadge(count, QStringLiteral(" available now"));
}

void ShellSidebar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(style_.sidebarFill));
    painter.setPen(QColor::fromRgba(style_.sidebarBorder));
    // One pixel in from width(), since a line at width() would fall outside the widget and be
    // clipped.
    painter.drawLine(width() - 1, 0, width() - 1, height());
}

} // namespace quorlan
