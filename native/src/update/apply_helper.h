#pragma once

#include "install/installation.h"
#include "util/unique_fd.h"

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quorlan::native {

// A started helper and the write end of the pipe it waits on. The helper
// goes to work once every copy of that end is closed, which happens when
// this process ends.
struct StartedHelper {
    pid_t pid = -1;
    UniqueFd programAlive;
};

// Puts a downloaded release in place of an installation. The new tree is
// built beside the installation while the program still runs (so a broken
// package fails here, with the program untouched); a small helper then waits
// for the program to end, swaps the two folders, runs the update hook of the
// new program and starts it again.
class ApplyHelper {
public:
    explicit ApplyHelper(Installation installation);

    // The new tree from a full package.
    void stageFull(const std::filesystem::path &package, const std::string &version) const;
    // The new tree from the installation with deltas laid over it in order.
    void stageDeltas(const std::vector<std::filesystem::path> &deltas,
                     const std::string &version) const;

    StartedHelper start(const std::string &version) const;

    std::filesystem::path stagingFolder() const;
    std::filesystem::path previousFolder() const;

    // A delta lists the paths it removes in this file at its top.
    static constexpr const char *kRemovedListName = ".quorlan-removed";

private:
    void prepareStaging() const;
    void finishStaging(const std::string &version) const;

    Installation installation_;
};

} // namespace quorlan::native
