#pragma once

#include "features/midterm/midterm_icon_badge.h"

#include <QString>

class QVBoxLayout;
class QWidget;

namespace quorlan {

// The head every status card shares: the icon badge, the title and the
// lead, stacked in `content`. Gives the column, for the buttons below.
QVBoxLayout *buildStatusCardHead(QWidget *content, LucideIcon icon, BadgeTone tone,
                                 const QString &title, const QString &lead);

} // namespace quorlan
