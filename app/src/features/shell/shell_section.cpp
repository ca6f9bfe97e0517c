/*
 * Turns a section into the label people read or the key for object names, one switch each, so
 * wording can change while names stay.
 */
#include "features/shell/shell_section.h"

namespace quorlan {

QString shellSectionLabel(ShellSection section) {
    switch (section) {
    case ShellSection::pastPapers:
        return QStringLiteral("Past papers");
    case ShellSection::midterms:
        return QStringLiteral("Midterms");
    case ShellSection::settings:
        return QStringLiteral("Settings");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

QString shellSectionKey(ShellSection section) {
    switch (section) {
    case ShellSection::pastPapers:
        return QStringLiteral("pastPapers");
    case ShellSection::midterms:
        return QStringLiteral("midterms");
    case ShellSection::settings:
        return QStringLiteral("settings");
    }
    return {};
}

} // namespace quorlan
