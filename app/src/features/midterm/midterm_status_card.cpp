/*
 * Stacks badge, title and optional lead into a column that the caller goes on filling.
 */
#include "features/midterm/midterm_status_card.h"

#include "features/midterm/midterm_headings.h"
#include "features/midterm/midterm_status_style.h"

#include <QVBoxLayout>

namespace quorlan {

// The column is installed on content, which must not have a layout yet.
QVBoxLayout *buildStatusCardHead(QWidget *content, LucideIcon icon, BadgeTone tone,
                                 const QString &title, const QString &lead) {
    const MidtermStatusStyle &style = MidtermStatusStyle::standard();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new IconBadge(icon, tone), 0, Qt::AlignHCenter);
    column->addSpacing(style.badgeGap);
    column->addWidget(makeMidtermTitle(title));
    // An empty lead adds neither gap nor text, so the caller's next item follows the title.
    if (!lead.isEmpty()) {
        column->addSpacing(style.leadGap);
        column->addWidget(makeMidtermLead(lead));
    }
    return column;
}

} // namespace quorlan
