/*
 * Keeps downloaded packages in one folder and decides by size and hash whether a file there can be
 * used. fetch asks holds about each package and downloads those that fail, so a repeated fetch
 * continues with the packages still lacking. requireHeld makes the same check without the network.
 * Nothing is remembered between calls: the files on disk are the only state, and they are hashed
 * anew each time.
 */
#include "update/package_store.h"

#include "update/sha256.h"
#include "update/updater_error.h"
#include "util/fd_io.h"
#include "util/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quorlan::native {
namespace {

[[noreturn]] void fail(const std::string &text) {
    throw UpdaterError(UpdaterError::Kind::kOther, text);
}

std::string systemText(int error) {
    return std::generic_category().message(error);
}

} // namespace

PackageStore::PackageStore(std::filesystem::path folder)
    : folder_(std::move(folder)) {}

std::filesystem::path PackageStore::pathOf(const PackageFile &package) const {
    return folder_ / package.file;
}

bool PackageStore::holds(const PackageFile &package) const {
    const std::filesystem::path path = pathOf(package);
    std::error_code error;
    // The size is compared first because it spares hashing a file that cannot match. A missing
    // file yields the largest possible number, and the test of error covers a package that claims
    // that very size.
    if (std::filesystem::file_size(path, error) != package.size || error)
        return false;
    try {
        return Sha256::ofFile(path) == package.sha256;
    } catch (const std::system_error &) {
        // An unreadable file counts as not held, so fetch tries to replace it instead of failing
        // here.
        return false;
    }
}

void PackageStore::requireHeld(const std::vector<PackageFile> &packages) const {
    for (const PackageFile &package : packages)
        if (!holds(package))
            fail(pathOf(package).string() + " is missing or does not match its SHA-256");
}

void PackageStore::fetch(const std::string &feedUrl, const std::vector<PackageFile> &packages,
                         const ProxyRoute &route,
                         const std::function<void(int percent)> &progress) const {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error)
        fail("cannot create " + folder_.string() + ": " + error.message());
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, error);

    std::uint64_t total = 0;
    for (const PackageFile &package : packages)
        total += package.size;
    std::uint64_t done = 0;
    // No percentage equals -1, so the first report always goes out; after that, progress is called
    // only when the whole number changes.
    int reported = -1;
    const auto report = [&](std::uint64_t bytes) {
        const int percent = total == 0 ? 100 : static_cast<int>(bytes * 100 / total);
        if (percent != reported)
            progress(reported = percent);
    };
    report(0);
    for (const PackageFile &package : packages) {
        if (!holds(package))
            download(HttpClient::urlBeside(feedUrl, package.file), package, route,
                     [&](std::uint64_t bytes) { report(done + bytes); });
        // Held packages count as well. With packages of 300 and 100 bytes and the first one held,
        // progress goes from 0 to 75 before the second starts.
        done += package.size;
        report(done);
    }
}

void PackageStore::download(const std::string &url, const PackageFile &package,
                            const ProxyRoute &route,
                            const std::function<void(std::uint64_t bytes)> &received) const {
    const std::filesystem::path target = pathOf(package);
    const std::filesystem::path partial = target.string() + ".part";
    // A partial file left by an interrupted run is emptied, and the download starts from its first
    // byte.
    UniqueFd fd(::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd)
        fail("cannot create " + partial.string() + ": " + systemText(errno));

    Sha256 hash;
    std::uint64_t bytes = 0;
    try {
        // The announced size is also the limit, so a longer answer is cut off during the transfer;
        // a shorter one is caught by the comparison afterwards.
        HttpClient::get(url, route, package.size, [&](std::string_view piece) {
            if (const int written = writeAll(fd.get(), piece); written != 0)
                fail("cannot write " + partial.string() + ": " + systemText(written));
            // Hashing the pieces as they arrive spares reading the file again.
            hash.update(piece);
            bytes += piece.size();
            received(bytes);
        });
        if (bytes != package.size)
            fail(url + " gave " + std::to_string(bytes) + " bytes, the feed says " +
                 std::to_string(package.size));
        if (hash.hexDigest() != package.sha256)
            fail(url + " does not match its SHA-256: the download was corrupted or altered");
        // The data is flushed before the rename, so that the final name does not appear ahead of
        // the content after a crash. release gives up ownership, so the descriptor is not closed
        // twice.
        if (::fsync(fd.get()) != 0 || ::close(fd.release()) != 0)
            fail("cannot write " + partial.string() + ": " + systemText(errno));
        // Both names are in the same folder, so the rename is one atomic step; it replaces a file
        // of that name that failed the check.
        if (::rename(partial.c_str(), target.c_str()) != 0)
            fail("cannot write " + target.string() + ": " + systemText(errno));
    } catch (...) {
        ::unlink(partial.c_str());
        throw;
    }
}

} // namespace quorlan::native
