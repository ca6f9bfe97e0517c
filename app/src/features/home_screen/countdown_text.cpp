/*
 * Splits the time left into units, each cut down to whole numbers from what the larger ones leave.
 */
#include "features/home_screen/countdown_text.h"

#include <chrono>

namespace quorlan {

std::optional<QString> countdownText(Instant target, Instant now) {
    using namespace std::chrono;
    const microseconds left = target - now;
    // A target already past gives a negative difference and ends here too. From 1 ms to just under
    // 1 s the text is "0m 0s".
    if (left < milliseconds{1})
        return std::nullopt;
    // 90061 s is 1 day with 3661 s over, then 1 h, 1 min and 1 s, shown as "1d 1h 1m".
    const auto days = duration_cast<std::chrono::days>(left);
    const auto hours = duration_cast<std::chrono::hours>(left - days);
    const auto minutes = duration_cast<std::chrono::minutes>(left - days - hours);
    const auto seconds = duration_cast<std::chrono::seconds>(left - days - hours - minutes);
    // Days make the seconds noise; under an hour the hours would be a 0.
    if (days.count() > 0)
        return QStringLiteral("%1d %2h %3m")
            .arg(days.count())
            .arg(hours.count())
            .arg(minutes.count());
    if (hours.count() < 1)
        return QStringLiteral("%1m %2s").arg(minutes.count()).arg(seconds.count());
    return QStringLiteral("%1h %2m %3s")
        .arg(hours.count())
        .arg(minutes.count())
        .arg(seconds.count());
}

} // namespace quorlan
