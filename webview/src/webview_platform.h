#pragma once

#include <QString>
#include <optional>

namespace quorlan::webview {

// What the plug-in needs of the machine before it makes views. Qt WebEngine
// draws into a widget of this process, so there is no graphics device or
// capture support to test: views can be made wherever a widgets
// application runs on the calling thread.
class WebviewPlatform {
public:
    // islandFolder: where island pages are served from; by default the
    // folder "data/island" beside the program.
    explicit WebviewPlatform(std::optional<QString> islandFolder = std::nullopt);

    bool isValid() const { return valid_; }
    const QString &islandFolder() const { return islandFolder_; }

    // <XDG data home>/Quorlan/wv2; null when the data home is unknown.
    static std::optional<QString> defaultUserDataFolder();

private:
    bool valid_ = false;
    QString islandFolder_;
};

} // namespace quorlan::webview
