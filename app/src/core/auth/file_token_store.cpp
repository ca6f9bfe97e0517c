/*
 * Keeps the session in one protected file, with the blocking work done as jobs on worker_. Saving
 * turns the session into JSON with a version "v", protects the text through the bridge and
 * replaces the file; reading takes the same steps backwards and gives no session if one of them
 * finds unusable content. Jobs carry their own copy of the path and a pointer to the bridge, so
 * the bridge must outlive them.
 */
#include "core/auth/file_token_store.h"

#include "core/files/write_file_atomically.h"
#include "core/native_bridge/native_bridge.h"
#include "core/native_bridge/native_bridge_exception.h"

#include <QByteArray>
#include <fstream>
#include <iterator>
#include <system_error>

namespace quorlan {

namespace fs = std::filesystem;

namespace {

// The file's JSON object, or none when there is no readable one. Only the
// failures of a foreign or damaged file become none; anything else (a broken
// binding, say) propagates. Runs on the worker.
std::optional<Json> readDocument(const fs::path &file, NativeBridge &bridge) {
    try {
        if (!fs::exists(file))
            return std::nullopt;
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return std::nullopt;
        const std::string raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad())
            return std::nullopt;
        const QByteArray plain = bridge.unprotect(QByteArray::fromStdString(raw));
        Json document = parseJson(std::string_view(plain.constData(), plain.size()));
        // Valid JSON such as a list or a bare number is turned away here, because read() looks up
        // its fields by key.
        if (!document.is_object())
            return std::nullopt;
        return document;
    } catch (const NativeBridgeException &) {
        return std::nullopt;
    } catch (const JsonFormatError &) {
        return std::nullopt;
    } catch (const fs::filesystem_error &) {
        return std::nullopt;
    }
}

} // namespace

FileTokenStore::FileTokenStore(fs::path file, NativeBridge &bridge)
    : file_(std::move(file))
    , bridge_(bridge)
    , worker_(QStringLiteral("token file")) {}

QCoro::Task<std::optional<AuthSession>> FileTokenStore::read() {
    // Captures no this, so the job does not depend on the store's members while it runs.
    auto readJob = [file = file_, bridge = &bridge_] { return readDocument(file, *bridge); };
    const auto document = co_await worker_.run(std::move(readJob));
    // Nothing of the store is touched past the wait.
    if (!document)
        co_return std::nullopt;
    const auto version = document->find("v");
    // Another format version counts as no session instead of being read by today's rules. The type
    // is tested first, so a version stored as text does not pass.
    if (version == document->end() || !version->is_number() || *version != kFormatVersion)
        co_return std::nullopt;
    try {
        // Catches more than format errors: whatever keeps the fields from forming a session means
        // signing in again.
        co_return AuthSession::fromJson(*document);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<> FileTokenStore::save(AuthSession session) {
    Json document = Json::object();
    document["v"] = kFormatVersion;
    // Needs a name: items() refers to the object it was called on, which has to live as long as
    // the loop.
    const Json fields = session.toJson();
    for (const auto &[key, value] : fields.items())
        document[key] = value;
    // The text is finished before the job starts, so the worker shares no session data with the
    // caller. A failure to protect or write reaches whoever awaits save().
    auto writeJob = [file = file_, bridge = &bridge_, text = document.dump()] {
        writeFileAtomically(file, bridge->protect(QByteArray::fromStdString(text)));
    };
    co_await worker_.run(std::move(writeJob));
}

QCoro::Task<> FileTokenStore::clear() {
    auto removeJob = [file = file_] {
        // With an error code, remove() reports a locked file without throwing; a file that does
        // not exist is no error at all.
        std::error_code ignored;
        fs::remove(file, ignored);
    };
    try {
        co_await worker_.run(std::move(removeJob));
    } catch (const WorkerStoppedError &) {
        // The store went away first; clearing never fails.
    }
}

} // namespace quorlan
