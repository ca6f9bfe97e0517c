/*
 * Reads the JSON list of releases and works out which packages lead from an installed version to
 * the newest one. parse checks each entry completely, and one bad entry rejects the whole feed, so
 * planning works on valid data. planFrom picks the target and asks deltaChain for a way there by
 * deltas; the resulting UpdatePlan holds copies and does not depend on the feed any more.
 */
#include "update/release_feed.h"

#include "update/updater_error.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace quorlan::native {
namespace {

using Json = nlohmann::json;

[[noreturn]] void malformed(const std::string &why) {
    throw UpdaterError(UpdaterError::Kind::kOther, "the release feed is malformed: " + why);
}

// The name is joined to a local folder and to a URL, so separators are refused. Refusing a leading
// dot also rules out "." and "..".
bool isSafeFileName(const std::string &name) {
    return !name.empty() && name.front() != '.' && name.size() <= 255 &&
           std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '-' || c == '_';
           });
}

// Digests are later compared as plain text, so capitals are brought to lower case here. Adding 32
// turns an ASCII 'A' (65) into 'a' (97).
std::string lowerHexDigest(const std::string &text) {
    std::string digest = text;
    std::transform(digest.begin(), digest.end(), digest.begin(),
                   [](char c) { return c >= 'A' && c <= 'F' ? static_cast<char>(c + 32) : c; });
    const bool hex = std::all_of(digest.begin(), digest.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
    if (digest.size() != 64 || !hex)
        malformed("sha256 " + text + " is not 64 hex digits");
    return digest;
}

Version readVersion(const Json &value, const char *what) {
    if (!value.is_string())
        malformed(std::string(what) + " is not a text");
    std::optional<Version> version = Version::parse(value.get<std::string>());
    if (!version)
        malformed(std::string(what) + " " + value.get<std::string>() + " is not a version");
    return *version;
}

PackageFile readPackage(const Json &value, const std::string &release) {
    if (!value.is_object())
        malformed("a package of " + release + " is not an object");
    // A missing key gives a null value, which then fails the same type check as a value of the
    // wrong type. The references keep the returned temporaries alive to the end of the function.
    const Json &file = value.value("file", Json());
    const Json &size = value.value("size", Json());
    const Json &sha256 = value.value("sha256", Json());
    if (!file.is_string() || !isSafeFileName(file.get<std::string>()))
        malformed("a package of " + release + " has no plain file name");
    // A negative number or a fraction is refused, while 0 passes.
    if (!size.is_number_unsigned())
        malformed(file.get<std::string>() + " has no size");
    if (!sha256.is_string())
        malformed(file.get<std::string>() + " has no sha256");
    return PackageFile{file.get<std::string>(), size.get<std::uint64_t>(),
                       lowerHexDigest(sha256.get<std::string>())};
}

} // namespace

// Deltas come in the order in which they must be applied; without them the target's full package
// is the only entry.
std::vector<PackageFile> UpdatePlan::packages() const {
    return isDelta() ? deltas : std::vector<PackageFile>{target.full};
}

std::uint64_t UpdatePlan::bytes() const {
    std::uint64_t total = 0;
    for (const PackageFile &package : packages())
        total += package.size;
    return total;
}

ReleaseFeed ReleaseFeed::parse(std::string_view json) {
    // With false as the last argument, the parser returns a discarded value for bad text instead
    // of throwing its own exception type.
    const Json document = Json::parse(json, nullptr, false);
    if (document.is_discarded())
        malformed("not JSON");
    if (!document.is_object())
        malformed("not an object");
    // A feed without this key is valid and offers no update.
    const Json &releases = document.value("releases", Json::array());
    if (!releases.is_array())
        malformed("releases is not a list");

    ReleaseFeed feed;
    for (const Json &entry : releases) {
        if (!entry.is_object())
            malformed("a release is not an object");
        Release release{readVersion(entry.value("version", Json()), "version"), {}, {}, {}};
        release.full = readPackage(entry.value("full", Json()), release.version.text());
        // An absent delta and an explicit null mean the same. delta and deltaBase are set
        // together, and deltaChain relies on that when it reads the base without checking it.
        if (const Json &delta = entry.value("delta", Json()); !delta.is_null()) {
            release.delta = readPackage(delta, release.version.text());
            release.deltaBase = readVersion(delta.value("base", Json()), "delta base");
        }
        feed.releases_.push_back(std::move(release));
    }
    return feed;
}

std::optional<UpdatePlan> ReleaseFeed::planFrom(const Version &installed) const {
    const Release *target = nullptr;
    // The feed may list releases in any order: with 1.2 installed, a list of 1.3, 1.1, 1.4 gives
    // 1.4. Of two entries with the same version the first wins.
    for (const Release &release : releases_)
        if (release.version > installed && (target == nullptr || release.version > target->version))
            target = &release;
    if (target == nullptr)
        return std::nullopt;
    return UpdatePlan{*target, deltaChain(*target, installed)};
}

std::vector<PackageFile> ReleaseFeed::deltaChain(const Release &target,
                                                 const Version &installed) const {
    // Walk back from the target through each delta's base; the chain counts
    // only when it reaches the installed version itself.
    std::vector<PackageFile> chain;
    const Release *step = &target;
    // With 1.0 installed and a target 1.3 based on 1.2, itself based on 1.0, the walk collects the
    // deltas of 1.3 and 1.2, then reverses them to apply 1.2 first. Reaching a release without a
    // delta, or kMaxDeltas before the installed version, ends the walk without a chain.
    while (step->delta && chain.size() < kMaxDeltas) {
        chain.push_back(*step->delta);
        const Version &base = *step->deltaBase;
        if (base == installed) {
            std::reverse(chain.begin(), chain.end());
            return chain;
        }
        // Bases only get older, so once one lies below the installed version the walk cannot meet
        // it any more.
        if (base < installed)
            break;
        const auto previous = std::find_if(releases_.begin(), releases_.end(),
                                           [&](const Release &r) { return r.version == base; });
        // Each step must go to a strictly older release. This keeps a feed whose deltas refer to
        // themselves or to each other from leading the walk in circles.
        if (previous == releases_.end() || !(previous->version < step->version))
            break;
        step = &*previous;
    }
    // A partial chain is dropped, since its first delta would not fit the installed tree.
    return {};
}

} // namespace quorlan::native
