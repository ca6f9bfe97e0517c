#pragma once

#include "features/midterm/midterm_text.h"

namespace quorlan {

// The title of a midterm card: 24-pixel bold, centred.
MidtermText *makeMidtermTitle(const QString &text,
                              const QString &key = QStringLiteral("midterm.title"),
                              QWidget *parent = nullptr);
// The lead under it: 14-pixel grey, centred.
MidtermText *makeMidtermLead(const QString &text,
                             const QString &key = QStringLiteral("midterm.lead"),
                             QWidget *parent = nullptr);
// A red sentence of a failure, centred.
MidtermText *makeMidtermError(const QString &text, const QString &key, QWidget *parent = nullptr);

} // namespace quorlan
