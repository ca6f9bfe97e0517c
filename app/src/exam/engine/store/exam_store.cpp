#include "exam/engine/store/exam_store.h"

#include "core/files/private_files.h"
#include "core/models/json_reader.h"
#include "core/store/app_paths.h"
#include "native/native_bridge.h"

#include <QStringDecoder>

namespace quorlan {

ExamStore::ExamStore(std::filesystem::path databaseFile, NativeBridge &native,
                     std::filesystem::path mediaDir)
    : database_(std::move(databaseFile))
    , native_(native)
    , mediaDir_(std::move(mediaDir)) {}

std::unique_ptr<ExamStore> ExamStore::open(const std::filesystem::path &dataRoot,
                                           NativeBridge &native, std::int64_t userId) {
    makePrivateFolder(dataRoot);
    const AppPaths paths(dataRoot);
    makePrivateFolder(paths.mediaDir());
    return std::make_unique<ExamStore>(dataRoot / examDbFileName(userId), native, paths.mediaDir());
}

QCoro::Task<> ExamStore::close() {
    return database_.close();
}

QCoro::Task<std::vector<SqlRow>> ExamStore::select(std::string sql, SqlParams params) {
    return database_.select(std::move(sql), std::move(params));
}

QCoro::Task<std::int64_t> ExamStore::execute(std::string sql, SqlParams params) {
    return database_.execute(std::move(sql), std::move(params));
}

QCoro::Task<std::int64_t> ExamStore::insert(std::string sql, SqlParams params) {
    return database_.insert(std::move(sql), std::move(params));
}

SqlBlob ExamStore::seal(std::string_view text) {
    const QByteArray sealed =
        native_.seal(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    return SqlBlob(sealed.begin(), sealed.end());
}

std::string ExamStore::unseal(const SqlBlob &sealed) {
    const QByteArray plain = native_.unseal(QByteArray(
        reinterpret_cast<const char *>(sealed.data()), static_cast<qsizetype>(sealed.size())));
    // Strict: a malformed sequence fails instead of turning into U+FFFD.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    [[maybe_unused]] const QString checked = decoder.decode(plain);
    if (decoder.hasError())
        throw JsonFormatError("A sealed value is not valid UTF-8");
    return plain.toStdString();
}

std::function<std::string(const SqlBlob &)> ExamStore::unsealer() {
    return [this](const SqlBlob &sealed) { return unseal(sealed); };
}

} // namespace quorlan
