/*
 * Keeps the measures and colours of the field looks in one table and gives each look a printable
 * name.
 */
#include "core/ui/app_field_look.h"

#include <array>

namespace quorlan {

const FieldLookValues &FieldLookValues::of(AppFieldLook look) {
    // Rows are picked by the enum's numeric value, so their order must follow it; at() throws past
    // the last row.
    static constexpr std::array<FieldLookValues, 2> table{{
        {14, 0xFFEEF2FA, 0x140F172A, 0xFF64748B, 400, true, 44},
        {15, 0xFFFFFFFF, 0xFFE7EBF3, 0xFF94A3B8, 400, false, 46},
    }};
    return table.at(static_cast<std::size_t>(look));
}

std::string toString(AppFieldLook look) {
    return look == AppFieldLook::kit ? "AppFieldLook.kit" : "AppFieldLook.search";
}

} // namespace quorlan
