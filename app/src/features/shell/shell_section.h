#pragma once

#include <QString>
#include <array>

namespace quorlan {

// The sections of the signed-in frame, in sidebar order.
enum class ShellSection { pastPapers, midterms, settings };

inline constexpr std::array kShellSections{ShellSection::pastPapers, ShellSection::midterms,
                                           ShellSection::settings};

// "Past papers", "Midterms", "Settings".
QString shellSectionLabel(ShellSection section);
// The section's part of object names: "pastPapers", "midterms", "settings".
QString shellSectionKey(ShellSection section);

} // namespace quorlan
