#pragma once

namespace quorlan {

// The bucket a midterm row is shown in on the home screen, in display order.
enum class MidtermCardKind { available, scheduled, missed, past };

} // namespace quorlan
