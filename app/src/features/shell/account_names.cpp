/*
 * Works out the full name and the greeting name, from the home reply if there is one and otherwise
 * from the session. Once a reply exists the session is not consulted, even if the reply's names
 * are blank.
 */
#include "features/shell/account_names.h"

#include <QRegularExpression>

namespace quorlan {

AccountNames AccountNames::of(const std::optional<HomeResponse> &home,
                              const std::optional<AuthSession> &session) {
    AccountNames names;
    if (home) {
        const QString full = QString::fromStdString(home->student.fullName());
        names.fullName = full;
        const QString first = QString::fromStdString(home->student.firstName).trimmed();
        names.firstName = first.isEmpty() ? full : first;
        return names;
    }
    if (!session || !session->displayName())
        return names;
    const QString display = QString::fromStdString(*session->displayName());
    names.fullName = display;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = display.trimmed().split(blanks, Qt::SkipEmptyParts);
    // A display name of blanks alone has no words: firstName stays empty, though fullName is set.
    if (!words.isEmpty())
        names.firstName = words.front();
    return names;
}

} // namespace quorlan
