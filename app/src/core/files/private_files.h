#pragma once

#include <filesystem>

namespace quorlan {

// What the program keeps under its data root is its user's alone: answers,
// tokens and media are readable by nobody else on the machine. These give a
// folder mode 0700 and a file mode 0600 whatever the process's umask, and
// tighten what an earlier version left wider. A file's link is never
// followed; a folder's is (the user may keep the data root elsewhere). A
// failure throws std::filesystem::filesystem_error.

// Creates the folder and every missing folder above it with mode 0700, and
// gives the folder itself mode 0700 when it existed already. Folders above
// it that existed are left as they are.
void makePrivateFolder(const std::filesystem::path &folder);

// Creates the file empty with mode 0600 when it is missing, or gives it mode
// 0600 when it is there. Refuses a link in its place (ELOOP).
void makePrivateFile(const std::filesystem::path &file);

// Gives a file that is there mode 0600; a missing file is no failure.
void restrictIfPresent(const std::filesystem::path &file);

} // namespace quorlan
