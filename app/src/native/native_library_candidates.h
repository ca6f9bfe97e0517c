#pragma once

#include <string>
#include <vector>

namespace quorlan {

inline constexpr char kNativeLibraryFileName[] = "libquorlan_native.so";

// Where the native library is looked for, in order: the plain file name
// (the loader's search, which the application library's RUNPATH points at
// the program's folder), then QUORLAN_NATIVE_LIB when set and not empty,
// then the development builds under the working directory's parent, under
// the working directory itself and under its "quorlan" checkout: at most
// eight. Duplicates stay; the working directory is read once.
std::vector<std::string> nativeLibraryCandidates();

} // namespace quorlan
