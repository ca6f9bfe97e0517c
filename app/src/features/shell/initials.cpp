#include "features/shell/initials.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace quorlan {

namespace {

// The first user-perceived character, so an accented letter written with a
// combining mark or an emoji sequence stays whole.
QString firstGrapheme(const QString &word) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word);
    const qsizetype end = finder.toNextBoundary();
    return word.left(end > 0 ? end : word.size());
}

} // namespace

QString initialsOf(const QString &fullName) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = fullName.trimmed().split(blanks, Qt::SkipEmptyParts);
    QString initials;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i)
        initials += firstGrapheme(words[i]).toUpper();
    return initials.isEmpty() ? QStringLiteral("?") : initials;
}

} // namespace quorlan
