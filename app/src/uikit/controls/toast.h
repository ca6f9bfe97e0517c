#pragma once

#include <QString>

namespace quorlan {

enum class ToastTone { info, success, error };

// One short message on show.
struct Toast {
    QString message;
    ToastTone tone = ToastTone::info;

    bool operator==(const Toast &) const = default;
};

} // namespace quorlan
