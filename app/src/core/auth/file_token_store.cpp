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

FileTokenStore::FileTokenStore(fs::path file, NativeBridge &bridge)
    : file_(std::move(file))
    , bridge_(bridge) {}

// The file's JSON object, or none when there is no readable one. Only the
// failures of a foreign or damaged file become none; anything else (a broken
// binding, say) propagates.
std::optional<Json> FileTokenStore::readDocument() const {
    try {
        if (!fs::exists(file_))
            return std::nullopt;
        std::ifstream in(file_, std::ios::binary);
        if (!in)
            return std::nullopt;
        const std::string raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad())
            return std::nullopt;
        const QByteArray plain = bridge_.unprotect(QByteArray::fromStdString(raw));
        Json document = parseJson(std::string_view(plain.constData(), plain.size()));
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

QCoro::Task<std::optional<AuthSession>> FileTokenStore::read() {
    const auto document = readDocument();
    if (!document)
        co_return std::nullopt;
    const auto version = document->find("v");
    if (version == document->end() || !version->is_number() || *version != kFormatVersion)
        co_return std::nullopt;
    try {
        co_return AuthSession::fromJson(*document);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<> FileTokenStore::save(AuthSession session) {
    Json document = Json::object();
    document["v"] = kFormatVersion;
    const Json fields = session.toJson();
    for (const auto &[key, value] : fields.items())
        document[key] = value;
    const std::string text = document.dump();
    const QByteArray protectedBytes = bridge_.protect(QByteArray::fromStdString(text));
    co_await writeFileAtomically(file_, protectedBytes);
}

QCoro::Task<> FileTokenStore::clear() {
    std::error_code ignored;
    fs::remove(file_, ignored);
    co_return;
}

} // namespace quorlan
