#pragma once

#include "install/version.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlan::native {

// One downloadable package as the feed lists it. The file name is a bare
// name (letters, digits, ".", "-", "_"), found next to the feed.
struct PackageFile {
    std::string file;
    std::uint64_t size = 0;
    std::string sha256; // 64 lower-case hex digits
};

struct Release {
    Version version;
    PackageFile full;
    // The changes from the release `deltaBase` to this one, where published.
    std::optional<PackageFile> delta;
    std::optional<Version> deltaBase;
};

// What a check found: the release to install and how to get there. Deltas,
// when offered, lead from the installed version to the target in order.
struct UpdatePlan {
    Release target;
    std::vector<PackageFile> deltas;

    bool isDelta() const { return !deltas.empty(); }
    // What a download fetches: the deltas, else the full package.
    std::vector<PackageFile> packages() const;
    std::uint64_t bytes() const;
};

// A channel's release list, "releases.<channel>.json":
// {"releases":[{"version":"0.3.3",
//               "full":{"file":"...","size":123,"sha256":"..."},
//               "delta":{"file":"...","size":45,"sha256":"...","base":"0.3.2"}}]}
// "delta" is optional. Malformed feeds throw UpdaterError.
class ReleaseFeed {
public:
    // At most this many deltas are chained before the full package is taken.
    static constexpr std::size_t kMaxDeltas = 10;

    static ReleaseFeed parse(std::string_view json);

    // The newest release above installed, none when there is nothing newer.
    std::optional<UpdatePlan> planFrom(const Version &installed) const;

    const std::vector<Release> &releases() const { return releases_; }

private:
    std::vector<PackageFile> deltaChain(const Release &target, const Version &installed) const;

    std::vector<Release> releases_;
};

} // namespace quorlan::native
