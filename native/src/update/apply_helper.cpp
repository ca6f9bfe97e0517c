/*
 * Builds the updated tree in a folder beside the installation and leaves the swap to a shell that
 * outlives the program. A caller stages first, with stageFull or stageDeltas, and calls start only
 * after that succeeded; the steps meet through the paths of stagingFolder and previousFolder, not
 * through stored state. Each staging clears what an earlier one left, unpacks with tar and ends in
 * finishStaging, which checks the executable and marks the version. Until the script runs, the
 * installation is only read.
 */
#include "update/apply_helper.h"

#include "install/atomic_file.h"
#include "install/startup_hooks.h"
#include "update/child_process.h"
#include "update/updater_error.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace quorlan::native {
namespace {

// $1 program, $2 installation, $3 new tree, $4 where the old tree goes,
// $5 the new version, $6 the update hook marker; fd 3 reaches end of file when the program has
// ended. When the swap fails the old tree is put back; the program starts either way.
// mv -T renames a folder to exactly the name given: where a folder of that
// name is left over (one rm could not remove) it fails instead of moving the
// tree into it, so a leftover never comes back as the installation.
constexpr const char *kSwapScript = R"(read -r _ <&3
exec 3<&-
rm -rf -- "$4"
if mv -T -- "$2" "$4"; then
    if mv -T -- "$3" "$2"; then
        "$1" "$6" "$5"
        rm -rf -- "$4"
    else
        mv -T -- "$4" "$2"
    fi
fi
exec "$1"
)";

[[noreturn]] void fail(const std::string &text) {
    throw UpdaterError(UpdaterError::Kind::kOther, text);
}

// Runs tar as a child and waits for it. waitForExit gives -1 when a signal ended tar, so that case
// fails the unpacking just as a nonzero exit status does.
void extract(const std::filesystem::path &package, const std::filesystem::path &into) {
    int status = -1;
    try {
        status = waitForExit(spawnProcess({"tar", "-xf", package.string(), "-C", into.string()}));
    } catch (const std::system_error &error) {
        fail("cannot start tar: " + error.code().message());
    }
    if (status != 0)
        fail("cannot unpack " + package.string() + " (tar exit status " + std::to_string(status) +
             ")");
}

// Only plain relative paths inside the tree may be removed.
bool isInsideTree(const std::filesystem::path &relative) {
    if (relative.empty() || relative.is_absolute())
        return false;
    // The walk goes by path component, so "lib/../../x" is refused for its ".." while a file named
    // "..x" passes.
    for (const auto &part : relative)
        if (part == ".." || part == ".")
            return false;
    return true;
}

// A folder on the way may be a link; what is removed must still be inside.
bool staysInside(const std::filesystem::path &tree, const std::filesystem::path &relative) {
    std::error_code rootError;
    std::error_code parentError;
    // Both sides are resolved through their links before they are compared. weakly_canonical
    // accepts a path whose end does not exist, so a listed file whose folder is already gone is no
    // failure.
    const std::filesystem::path root = std::filesystem::canonical(tree, rootError);
    const std::filesystem::path parent =
        std::filesystem::weakly_canonical(tree / relative.parent_path(), parentError);
    if (rootError || parentError)
        return false;
    // The parent is inside when every component of the root was matched. With the root
    // /opt/.app.update, the parent /opt/.app.update/lib passes and /opt/.app.updates/lib does not,
    // though the texts begin alike. The last component is left unresolved because remove_all
    // deletes a link itself, not its target.
    const auto mismatch = std::mismatch(root.begin(), root.end(), parent.begin(), parent.end());
    return mismatch.first == root.end();
}

void removeListed(const std::filesystem::path &tree) {
    const std::filesystem::path list = tree / ApplyHelper::kRemovedListName;
    std::optional<std::string> content;
    try {
        content = readFileText(list);
    } catch (const std::system_error &error) {
        fail("cannot read " + list.string() + ": " + error.code().message());
    }
    // A delta without a list removes nothing.
    if (!content)
        return;
    std::string_view rest = *content;
    while (!rest.empty()) {
        // The last line may lack its newline: "a\nb" gives "a" with end 1, leaving "b", and then
        // end is npos and the whole rest is taken. Blank lines are skipped, as an empty path would
        // name the tree itself.
        const std::size_t end = rest.find('\n');
        const std::filesystem::path relative(std::string(rest.substr(0, end)));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (relative.empty())
            continue;
        if (!isInsideTree(relative) || !staysInside(tree, relative))
            fail("a delta removes " + relative.string() + ", outside the installation");
        std::error_code error;
        // A path that does not exist is no error for remove_all, so a delta may list something
        // already gone.
        std::filesystem::remove_all(tree / relative, error);
        if (error)
            fail("cannot remove " + (tree / relative).string() + ": " + error.message());
    }
    // The list must go before the next delta is unpacked: a delta without one would otherwise have
    // this list applied again. It also stays out of the finished installation.
    std::error_code error;
    std::filesystem::remove(list, error);
    if (error)
        fail("cannot remove " + list.string() + ": " + error.message());
}

} // namespace

ApplyHelper::ApplyHelper(Installation installation)
    : installation_(std::move(installation)) {}

// A sibling of the installation, so that the script can swap the trees by renaming within one
// parent folder: /opt/app is staged in /opt/.app.update.
std::filesystem::path ApplyHelper::stagingFolder() const {
    const std::filesystem::path folder = installation_.folder();
    return folder.parent_path() / ("." + folder.filename().string() + ".update");
}

std::filesystem::path ApplyHelper::previousFolder() const {
    const std::filesystem::path folder = installation_.folder();
    return folder.parent_path() / ("." + folder.filename().string() + ".previous");
}

// An absent folder counts as success here; a leftover must go, or its files would mix with the new
// tree.
void ApplyHelper::prepareStaging() const {
    std::error_code error;
    std::filesystem::remove_all(stagingFolder(), error);
    if (error)
        fail("cannot remove " + stagingFolder().string() + ": " + error.message());
}

void ApplyHelper::stageFull(const std::filesystem::path &package,
                            const std::string &version) const {
    prepareStaging();
    std::error_code error;
    std::filesystem::create_directory(stagingFolder(), error);
    if (error)
        fail("cannot create " + stagingFolder().string() + ": " + error.message());
    extract(package, stagingFolder());
    finishStaging(version);
}

void ApplyHelper::stageDeltas(const std::vector<std::filesystem::path> &deltas,
                              const std::string &version) const {
    prepareStaging();
    std::error_code error;
    // Links are copied as links, so the staged tree keeps its shape instead of holding copies of
    // their targets.
    std::filesystem::copy(installation_.folder(), stagingFolder(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::copy_symlinks,
                          error);
    if (error)
        fail("cannot copy " + installation_.folder().string() + ": " + error.message());
    // The order matters: each delta expects the tree its predecessor left. Removal follows
    // unpacking, so a path both shipped and listed by one delta ends up removed.
    for (const std::filesystem::path &delta : deltas) {
        extract(delta, stagingFolder());
        removeListed(stagingFolder());
    }
    finishStaging(version);
}

void ApplyHelper::finishStaging(const std::string &version) const {
    // The executable must have the same file name as the installed one, because the script starts
    // the program by its old path after the swap.
    const Installation staged(stagingFolder() / installation_.exePath().filename());
    std::error_code error;
    if (!std::filesystem::is_regular_file(staged.exePath(), error))
        fail("the update holds no " + staged.exePath().filename().string());
    try {
        staged.mark(version);
    } catch (const std::system_error &failure) {
        fail("cannot write " + staged.markerPath().string() + ": " + failure.code().message());
    }
}

// The caller must keep the returned write end open until the program ends. Dropping the
// StartedHelper earlier gives the script its end of file, and it swaps the folders under the
// running program.
StartedHelper ApplyHelper::start(const std::string &version) const {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        fail("cannot start the update helper: " + std::generic_category().message(errno));
    UniqueFd waitEnd(ends[0]);
    StartedHelper helper{-1, UniqueFd(ends[1])};
    try {
        // The text after the script becomes $0, and the paths after it become $1 to $6 in the
        // order the script reads them. The child gets only the read end: if it also held the write
        // end, its own read would never finish.
        helper.pid = spawnProcess(
            {"/bin/sh", "-c", kSwapScript, "quorlan-update", installation_.exePath().string(),
             installation_.folder().string(), stagingFolder().string(), previousFolder().string(),
             version, std::string(kUpdateHookMarker)},
            SpawnOptions{waitEnd.get(), true});
    } catch (const std::system_error &error) {
        fail("cannot start the update helper: " + error.code().message());
    }
    return helper;
}

} // namespace quorlan::native
