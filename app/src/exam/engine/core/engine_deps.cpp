/*
 * Makes random UUIDs as text without the surrounding braces.
 */
#include "exam/engine/core/engine_deps.h"

#include <QUuid>

namespace quorlan {

std::string newUuidText() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

} // namespace quorlan
