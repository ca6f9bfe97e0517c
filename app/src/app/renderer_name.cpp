/*
 * Lets each usable value overwrite the one before: "--qn-renderer=new" followed by "--qn-renderer=
 * " still gives "new", because the second value is empty once trimmed.
 */
#include "app/renderer_name.h"

namespace quorlan {

QString RendererName::read(const QStringList &arguments, const QString &current) {
    QString name = current;
    const QLatin1String prefix(kPrefix);
    for (const QString &argument : arguments) {
        if (!argument.startsWith(prefix))
            continue;
        const QString value = argument.mid(prefix.size()).trimmed();
        if (!value.isEmpty())
            name = value;
    }
    return name;
}

} // namespace quorlan
