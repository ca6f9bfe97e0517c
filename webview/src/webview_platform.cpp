/*
 * Checks that a QApplication exists and that the caller is on its thread, and settles the folders
 * for the island's files and the user data.
 */
#include "webview_platform.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QThread>

namespace quorlan::webview {

WebviewPlatform::WebviewPlatform(std::optional<QString> islandFolder) {
    const auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    valid_ = application && QThread::currentThread() == application->thread();
    if (islandFolder) {
        islandFolder_ = *islandFolder;
    } else if (application) {
        islandFolder_ =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/island"));
    }
}

std::optional<QString> WebviewPlatform::defaultUserDataFolder() {
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without this check, an empty base would give a path relative to the working directory.
    if (dataHome.isEmpty())
        return std::nullopt;
    return QDir(dataHome).filePath(QStringLiteral("Quorlan/wv2"));
}

} // namespace quorlan::webview
