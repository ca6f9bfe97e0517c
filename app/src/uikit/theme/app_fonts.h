#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace quorlan {

// The font files shipped in the program's data folder and the families the
// kit names.
class AppFonts {
public:
    AppFonts() = delete;

    static inline const QString kFamily = QStringLiteral("Geist");
    static inline const QString kBoardFamily = QStringLiteral("Plus Jakarta Sans");
    static inline const QString kIconFamily = QStringLiteral("lucide");
    // Where the family is set, these follow it in this order.
    static QStringList familyWithFallbacks();
    static QStringList boardFamilyWithFallbacks();

    // Registers every font file of `folder` (the data folder's "fonts") with
    // the font database; returns the families that registered. Missing files
    // leave the fallbacks in charge.
    static QStringList registerFolder(const QString &folder);
};

} // namespace quorlan
