/*
 * Registers the island scheme and answers its requests with files from the island folder. A
 * request first passes the method and origin checks, then the resolver turns its path into a file,
 * which becomes the body of the reply. Each way through ends in exactly one fail or reply.
 */
#include "island_scheme_handler.h"

#include "island_policy.h"

#include <QFile>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <qn_webview2/island_origin.h>

namespace quorlan::webview {

namespace {

QByteArray islandScheme() {
    return QByteArray(island_origin::kScheme.data(),
                      static_cast<qsizetype>(island_origin::kScheme.size()));
}

QByteArray mimeTypeFor(const QString &filePath) {
    // Goes by the file name alone; the contents are not read.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(filePath, QMimeDatabase::MatchExtension);
    return type.isValid() ? type.name().toUtf8() : QByteArrayLiteral("application/octet-stream");
}

} // namespace

IslandSchemeHandler::IslandSchemeHandler(QString islandFolder, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , resolver_(std::move(islandFolder)) {}

void IslandSchemeHandler::registerScheme() {
    // An unregistered scheme comes back with an empty name, so equal names mean an earlier call
    // did the work.
    if (QWebEngineUrlScheme::schemeByName(islandScheme()).name() == islandScheme())
        return;
    QWebEngineUrlScheme scheme(islandScheme());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure like https; module scripts and fetch need CORS support.
    // LocalAccessAllowed stays off: island pages never reach file: URLs.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void IslandSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job) {
    const QUrl url = job->requestUrl();
    // isIslandOrigin ignores a port, so it is checked here; QUrl gives -1 when there is none.
    if (job->requestMethod() != QByteArrayLiteral("GET") ||
        !isIslandOrigin(url.toString(QUrl::FullyEncoded).toStdString()) || url.port() != -1) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // The path stays percent-encoded, so the resolver gets "a%20b" and not "a b".
    const QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    const IslandFileResolver::Result result =
        resolver_.resolve(std::string_view(path.constData(), path.size()));
    if (result.status == IslandFileResolver::Status::Refused) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    if (result.status == IslandFileResolver::Status::NotFound) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The job owns the file, which must stay open after this method returns while the browser
    // reads it.
    auto *file = new QFile(result.filePath, job);
    if (!file->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    job->reply(mimeTypeFor(result.filePath), file);
}

} // namespace quorlan::webview
