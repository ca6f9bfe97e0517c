#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace quorlan {

// One choice of a segmented filter: its value, label and, when known, how
// many items carry the value.
struct FilterOption {
    QVariant value;
    QString label;
    std::optional<int> count;
};

} // namespace quorlan
