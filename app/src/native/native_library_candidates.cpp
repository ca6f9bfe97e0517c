#include "native/native_library_candidates.h"

#include <cstdlib>
#include <filesystem>

namespace quorlan {

std::vector<std::string> nativeLibraryCandidates() {
    std::vector<std::string> candidates{kNativeLibraryFileName};
    const char *extra = std::getenv("QUORLAN_NATIVE_LIB");
    if (extra != nullptr && *extra != '\0')
        candidates.emplace_back(extra);
    const std::string cwd = std::filesystem::current_path().string();
    // Three places a development tree sits: beside the working directory,
    // at it, or checked out inside it; each with its plain and sanitizer build.
    for (const std::string &base : {cwd + "/..", cwd, cwd + "/quorlan"}) {
        for (const char *buildFolder : {"build", "build-sanitize"})
            candidates.push_back(base + "/" + buildFolder + "/bin/" + kNativeLibraryFileName);
    }
    return candidates;
}

} // namespace quorlan
