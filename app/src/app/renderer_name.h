#pragma once

#include <QString>
#include <QStringList>

namespace quorlan {

// The renderer the program names with "--qn-renderer=" ("new" or
// "classic"); kept for the event log and the island's test harness.
class RendererName {
public:
    static constexpr const char *kDefault = "default";
    static constexpr const char *kPrefix = "--qn-renderer=";

    // The last non-blank value among the arguments (the program appends its
    // own last, so it wins), else `current`.
    static QString read(const QStringList &arguments, const QString &current);
};

} // namespace quorlan
