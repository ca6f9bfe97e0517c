#pragma once

#include "update/http_client.h"
#include "update/release_feed.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quorlan::native {

// The per-user folder of downloaded packages. A package counts as held only
// when its file has the size and the SHA-256 that the feed gave; a download
// lands under a temporary name and takes the package's name only after that
// check, so a corrupted or altered download is never found here.
class PackageStore {
public:
    explicit PackageStore(std::filesystem::path folder);

    std::filesystem::path pathOf(const PackageFile &package) const;
    bool holds(const PackageFile &package) const;

    // Downloads each package that is not held yet from beside feedUrl,
    // reporting 0 to 100 over all their bytes. Failures throw UpdaterError.
    void fetch(const std::string &feedUrl, const std::vector<PackageFile> &packages,
               const ProxyRoute &route, const std::function<void(int percent)> &progress) const;

    // Throws UpdaterError unless every package is held.
    void requireHeld(const std::vector<PackageFile> &packages) const;

private:
    void download(const std::string &url, const PackageFile &package, const ProxyRoute &route,
                  const std::function<void(std::uint64_t bytes)> &received) const;

    std::filesystem::path folder_;
};

} // namespace quorlan::native
