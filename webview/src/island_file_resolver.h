#pragma once

#include <QString>
#include <string_view>

namespace quorlan::webview {

// Maps the path of an island address to a file inside the island folder.
// The path is percent-decoded once; an invalid escape, a NUL, a ".." segment,
// text that is not UTF-8, or a file that links out of the folder is refused.
class IslandFileResolver {
public:
    enum class Status { Found, NotFound, Refused };

    struct Result {
        Status status = Status::NotFound;
        // The file's canonical path when found.
        QString filePath;
    };

    explicit IslandFileResolver(QString islandFolder);

    // encodedPath: the URL's path as sent, starting with '/'.
    Result resolve(std::string_view encodedPath) const;

    const QString &islandFolder() const { return folder_; }

private:
    QString folder_;
};

} // namespace quorlan::webview
