#pragma once

#include <string_view>

namespace quorlan::sitting {

// Where the graphing calculator's island stands.
enum class DesmosStatus { idle, loading, ready, failed };

// "DesmosStatus." followed by the member's name.
constexpr std::string_view desmosStatusText(DesmosStatus status) {
    switch (status) {
    case DesmosStatus::idle:
        return "DesmosStatus.idle";
    case DesmosStatus::loading:
        return "DesmosStatus.loading";
    case DesmosStatus::ready:
        return "DesmosStatus.ready";
    case DesmosStatus::failed:
        return "DesmosStatus.failed";
    }
    return "DesmosStatus.idle";
}

} // namespace quorlan::sitting
