// The per-view channel's operations of Webview; construction, events and
// geometry are in webview.cpp.
#include "island_page.h"
#include "island_policy.h"
#include "web_message_endpoint.h"
#include "webview.h"
#include "webview_host.h"

#include <QBuffer>
#include <QImage>
#include <QVariant>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <cmath>
#include <nlohmann/json.hpp>
#include <qn/toolkit/strict_utf8.h>

namespace quorlan::webview {

namespace {

// The page's script results as JSON, as far as Qt hands them over.
nlohmann::json toJson(const QVariant &value) {
    // Lists and maps recurse, so nesting is kept. A type without a case becomes null, as does the
    // invalid QVariant of a script without a result.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toULongLong();
    case QMetaType::Double: {
        // The page has one kind of number and its JSON writes a whole one
        // without a point: [1] reads back as the integer 1, not 1.0.
        const double number = value.toDouble();
        constexpr double kLargestExact = 9007199254740992.0; // 2^53
        // The range is tested before the cast, because casting a double that does not fit the
        // integer is undefined. So 3.0 becomes 3, while 2.5 and 1e300 stay doubles.
        if (std::isfinite(number) && std::trunc(number) == number &&
            std::fabs(number) <= kLargestExact)
            return static_cast<std::int64_t>(number);
        // JSON has no NaN or infinity, so both become null.
        if (!std::isfinite(number))
            return nullptr;
        return number;
    }
    case QMetaType::QString:
        return qn::toUtf8Strict(value.toString());
    case QMetaType::QVariantList: {
        nlohmann::json list = nlohmann::json::array();
        // An element that cannot be converted still takes its place as null, so the indexes match
        // those of the page's array.
        for (const QVariant &item : value.toList())
            list.push_back(toJson(item));
        return list;
    }
    case QMetaType::QVariantMap: {
        nlohmann::json map = nlohmann::json::object();
        // toMap returns a new map on each call; the local copy makes both iterators belong to the
        // same one.
        const QVariantMap entries = value.toMap();
        for (auto it = entries.begin(); it != entries.end(); ++it)
            map[qn::toUtf8Strict(it.key())] = toJson(it.value());
        return map;
    }
    default:
        return nullptr;
    }
}

QString toQString(const std::string &utf8) {
    return qn::fromUtf8Strict(utf8).value_or(QString());
}

} // namespace

void Webview::loadUrl(const std::string &url) {
    if (!valid_)
        return;
    const QUrl address(toQString(url));
    // The browser commits about:blank without asking the page, so an
    // address outside the island is refused before it is loaded.
    if (!isIslandNavigationAllowed(address.toString(QUrl::FullyEncoded).toStdString())) {
        reportBlocked(blocked::kNavigation, address);
        return;
    }
    page_->load(address);
}

void Webview::loadStringContent(const std::string &html) {
    if (valid_)
        page_->setHtml(toQString(html));
}

bool Webview::reload() {
    if (!valid_)
        return false;
    // Here and in stop, goBack and goForward, true means only that the action was triggered.
    // goBack returns true even with no history to go back to.
    page_->triggerAction(QWebEnginePage::Reload);
    return true;
}

bool Webview::stop() {
    if (!valid_)
        return false;
    page_->triggerAction(QWebEnginePage::Stop);
    return true;
}

bool Webview::goBack() {
    if (!valid_)
        return false;
    page_->triggerAction(QWebEnginePage::Back);
    return true;
}

bool Webview::goForward() {
    if (!valid_)
        return false;
    page_->triggerAction(QWebEnginePage::Forward);
    return true;
}

bool Webview::postWebMessage(const std::string &json) {
    // The text is only checked for being well-formed JSON; it is then passed on as it came, not
    // parsed and written anew.
    if (!valid_ || !endpoint_ || !nlohmann::json::accept(json))
        return false;
    emit endpoint_->message(toQString(json));
    return true;
}

// On a view that is not valid the callback runs before this returns; otherwise it runs when the
// browser delivers the result. The lambda therefore holds its own copy of the callback. The result
// is JSON text, so a string arrives with its quotes, and a script that throws gives ok with null.
void Webview::executeScript(
    const std::string &script,
    const std::function<void(bool ok, const std::string &result)> &callback) {
    if (!valid_) {
        callback(false, {});
        return;
    }
    page_->runJavaScript(
        toQString(script), QWebEngineScript::MainWorld,
        [callback](const QVariant &result) { callback(true, toJson(result).dump()); });
}

bool Webview::setVisible(bool visible) {
    if (!valid_)
        return false;
    page_->setVisible(visible);
    return true;
}

bool Webview::suspend() {
    if (!valid_)
        return false;
    // Only a hidden page can be frozen.
    page_->setVisible(false);
    page_->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
    // Qt may refuse the change of state, so the state is read back. The page stays hidden either
    // way, until resume or setVisible shows it.
    return page_->lifecycleState() == QWebEnginePage::LifecycleState::Frozen;
}

bool Webview::resume() {
    if (!valid_)
        return false;
    // The reverse order of suspend: the page becomes active before it is shown.
    page_->setLifecycleState(QWebEnginePage::LifecycleState::Active);
    page_->setVisible(true);
    return page_->lifecycleState() == QWebEnginePage::LifecycleState::Active;
}

bool Webview::setBackgroundColor(std::uint32_t argb) {
    if (!valid_)
        return false;
    // Alpha is either clear or opaque, with nothing between: 0x80FF0000 gives opaque red, and
    // 0x00FFFFFF is fully transparent.
    const int alpha = (argb >> 24) == 0 ? 0 : 255;
    page_->setBackgroundColor(QColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, alpha));
    return true;
}

bool Webview::setZoomFactor(double factor) {
    if (!valid_)
        return false;
    page_->setZoomFactor(factor);
    // Qt ignores a factor outside its supported range and keeps the old one, so comparing the two
    // tells whether it was taken. Asking for 10 returns false.
    return page_->zoomFactor() == factor;
}

// Turning the tools off succeeds on a valid view; turning them on is refused, in line with
// openDevTools, which never opens them.
bool Webview::setDevToolsEnabled(bool enabled) {
    return valid_ && !enabled;
}

bool Webview::openDevTools() {
    return false;
}

bool Webview::moveFocus() {
    if (!valid_ || !view_)
        return false;
    view_->setFocus(Qt::OtherFocusReason);
    return true;
}

void Webview::addScriptToExecuteOnDocumentCreated(
    const std::string &script,
    const std::function<void(bool ok, const std::string &id)> &callback) {
    if (!valid_) {
        callback(false, {});
        return;
    }
    // The counter keeps the ids of this view apart. The id is also the script's name in the page's
    // collection, by which removal finds it.
    const std::string id = "quorlan-document-script-" + std::to_string(nextScriptId_++);
    QWebEngineScript entry;
    entry.setName(QString::fromStdString(id));
    entry.setInjectionPoint(QWebEngineScript::DocumentCreation);
    entry.setWorldId(QWebEngineScript::MainWorld);
    // The script runs in the main frame only, in the same world as the page's own scripts, so the
    // two share globals.
    entry.setRunsOnSubFrames(false);
    entry.setSourceCode(toQString(script));
    // The script takes effect from the next document on; the one already loaded is not touched.
    page_->scripts().insert(entry);
    documentScripts_[id] = entry.name();
    callback(true, id);
}

void Webview::removeScriptToExecuteOnDocumentCreated(const std::string &id) {
    const auto found = documentScripts_.find(id);
    // An unknown id, or one already removed, is ignored.
    if (!valid_ || found == documentScripts_.end())
        return;
    // The search by name returns a list of copies, so removing from the collection does not
    // disturb the loop. What the script did in the current document stays.
    for (const QWebEngineScript &script : page_->scripts().find(found->second))
        page_->scripts().remove(script);
    documentScripts_.erase(found);
}

void Webview::capturePreview(
    const std::function<void(bool ok, const std::vector<std::uint8_t> &png)> &callback) {
    // A view without area or a hidden page has no picture to give. On every path the callback runs
    // once, before this returns.
    if (!valid_ || !view_ || view_->size().isEmpty() || !page_->isVisible()) {
        callback(false, {});
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QImage image = view_->grab().toImage();
    if (image.isNull() || !image.save(&buffer, "PNG")) {
        callback(false, {});
        return;
    }
    callback(true, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// The cache belongs to the profile, so this reaches every view of the same host. The same holds
// for setCacheDisabled and setUserAgent.
bool Webview::clearCache() {
    if (!valid_)
        return false;
    host_.profile().clearHttpCache();
    return true;
}

bool Webview::setCacheDisabled(bool disabled) {
    if (!valid_)
        return false;
    host_.profile().setHttpCacheType(disabled ? QWebEngineProfile::NoCache
                                              : QWebEngineProfile::DiskHttpCache);
    return true;
}

bool Webview::setUserAgent(const std::string &userAgent) {
    if (!valid_)
        return false;
    host_.profile().setHttpUserAgent(toQString(userAgent));
    return true;
}

bool Webview::setDefaultContextMenusEnabled(bool enabled) {
    // Only the widget is needed here, so view_ is tested and not valid_.
    if (!view_)
        return false;
    view_->setContextMenuPolicy(enabled ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    return true;
}

// Host name mappings are not supported: this call and its clearing counterpart ignore their
// arguments and report false.
bool Webview::setVirtualHostNameMapping(const std::string &, const std::string &, std::int32_t) {
    return false;
}

bool Webview::clearVirtualHostNameMapping(const std::string &) {
    return false;
}

void Webview::refreshVisibility() {
    // A hidden page is left alone, since the hide and show below would end with it visible.
    if (!valid_ || !page_->isVisible())
        return;
    page_->setVisible(false);
    page_->setVisible(true);
}

} // namespace quorlan::webview
