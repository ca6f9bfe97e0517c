// Arbitrary bytes as the path of an island address, resolved against a
// small island folder with a link inside and links leading out. Beyond not
// crashing: whatever is found is a file inside the folder, and what is
// refused or missing names no file.
#include "island_file_resolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

using quorlan::webview::IslandFileResolver;

struct Island {
    QTemporaryDir root;
    QString folder;
    QString canonicalFolder;

    Island() {
        if (!root.isValid())
            std::abort();
        folder = root.filePath(QStringLiteral("island"));
        QDir().mkpath(folder + QStringLiteral("/js"));
        for (const char *name : {"index.html", "js/app.js", "a b.css", "é.svg"}) {
            QFile file(folder + QLatin1Char('/') + QString::fromUtf8(name));
            if (!file.open(QIODevice::WriteOnly))
                std::abort();
            file.write("x");
        }
        QFile secret(root.filePath(QStringLiteral("secret.txt")));
        if (!secret.open(QIODevice::WriteOnly))
            std::abort();
        secret.write("outside");
        secret.close();
        QFile::link(root.filePath(QStringLiteral("secret.txt")), folder + QStringLiteral("/out"));
        QFile::link(root.path(), folder + QStringLiteral("/up"));
        QFile::link(folder + QStringLiteral("/index.html"), folder + QStringLiteral("/in"));
        canonicalFolder = QFileInfo(folder).canonicalFilePath();
    }
};

Island &island() {
    static Island instance;
    return instance;
}

void require(bool holds) {
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const IslandFileResolver resolver(island().folder);
    const std::string_view path(reinterpret_cast<const char *>(data), size);
    const IslandFileResolver::Result result = resolver.resolve(path);
    if (result.status == IslandFileResolver::Status::Found) {
        require(result.filePath.startsWith(island().canonicalFolder + QLatin1Char('/')));
        require(QFileInfo(result.filePath).isFile());
    } else {
        require(result.filePath.isEmpty());
    }
    return 0;
}
