/*
 * Builds the font family lists and loads font files from a folder into Qt's application font
 * database. The lists only name families, so Qt moves on to the next name when one is not
 * installed.
 */
#include "uikit/theme/app_fonts.h"

#include <QDir>
#include <QFontDatabase>

namespace quorlan {

QStringList AppFonts::familyWithFallbacks() {
    return {kFamily, QStringLiteral("Segoe UI"), QStringLiteral("Segoe UI Variable Text"),
            QStringLiteral("Arial")};
}

QStringList AppFonts::boardFamilyWithFallbacks() {
    QStringList families = familyWithFallbacks();
    families.prepend(kBoardFamily);
    return families;
}

QStringList AppFonts::registerFolder(const QString &folder) {
    QStringList registered;
    const QDir dir(folder);
    const QStringList files =
        dir.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.woff")},
                      QDir::Files, QDir::Name);
    // Name order keeps the result stable between runs; a missing folder yields no files and an
    // empty result.
    for (const QString &file : files) {
        const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
        // Qt returns -1 for a file it cannot load; the remaining files are still tried.
        if (id < 0)
            continue;
        for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
            // Several files, such as separate weights, can report the same family.
            if (!registered.contains(family))
                registered.append(family);
        }
    }
    return registered;
}

} // namespace quorlan
