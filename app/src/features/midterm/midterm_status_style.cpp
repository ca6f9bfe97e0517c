/*
 * Holds the one shared set of the status pages' measures.
 */
#include "features/midterm/midterm_status_style.h"

namespace quorlan {

const MidtermStatusStyle &MidtermStatusStyle::standard() {
    static const MidtermStatusStyle style{};
    return style;
}

} // namespace quorlan
