#pragma once

namespace quorlan {

// How a server's remaining time moves the local deadline. `force` takes the
// server's figure whether it is shorter or, beyond a tolerance, longer; the
// other two only ever shorten the local deadline, so a late or slow reply
// never hands the student time back.
enum class AnchorRule { force, midterm, pastpaper };

} // namespace quorlan
