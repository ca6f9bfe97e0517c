/*
 * Gives each midterm tab its label and decides which card kinds show under it. Apart from the tab
 * that shows all of them, each kind belongs to exactly one tab.
 */
#include "features/home_screen/midterm_tab.h"

namespace quorlan {

QString midtermTabLabel(MidtermTab tab) {
    switch (tab) {
    case MidtermTab::all:
        return QStringLiteral("All");
    case MidtermTab::available:
        return QStringLiteral("Available now");
    case MidtermTab::scheduled:
        return QStringLiteral("Scheduled");
    case MidtermTab::past:
        return QStringLiteral("Past");
    }
    // Only a value outside the enumerators gets here; its label is a null string.
    return {};
}

bool midtermTabShows(MidtermTab tab, MidtermCardKind kind) {
    switch (tab) {
    case MidtermTab::all:
        return true;
    case MidtermTab::available:
        return kind == MidtermCardKind::available;
    case MidtermTab::scheduled:
        return kind == MidtermCardKind::scheduled;
    case MidtermTab::past:
        return kind == MidtermCardKind::missed || kind == MidtermCardKind::past;
    }
    return false;
}

} // namespace quorlan
