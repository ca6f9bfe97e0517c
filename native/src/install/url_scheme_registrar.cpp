/*
 * Makes the program the user's handler for its URL scheme by keeping two files in step, a desktop
 * entry and the default-handler list. Registering checks the path, writes the entry and then names
 * it as default; unregistering goes the other way round. In that order the list is not pointed at
 * an entry before it has been written. File errors are turned into FfiError with the verb and path
 * that failed.
 */
#include "install/url_scheme_registrar.h"

#include "ffi/ffi_error.h"
#include "install/atomic_file.h"
#include "install/desktop_entry.h"
#include "install/mime_apps_list.h"
#include "platform/linux/xdg_paths.h"
#include "util/unicode_white_space.h"

#include <algorithm>
#include <system_error>

namespace quorlan::native {
namespace {

FfiError fileError(const char *verb, const std::filesystem::path &path,
                   const std::error_code &code) {
    return FfiError(Status::kSystem,
                    std::string("cannot ") + verb + " " + path.string() + ": " + code.message());
}

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// C1 controls arrive as the two bytes C2 80 to C2 9F.
bool hasControlCharacter(std::string_view text) {
    // Works on bytes, which is enough in UTF-8 because bytes below 0x80 do not occur inside longer
    // sequences.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (isControl(c))
            return true;
        // Only the upper bound is tested, since in valid UTF-8 the byte after C2 is at least 0x80.
        // C2 A0, the no-break space, passes.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

void createFolder(const std::filesystem::path &folder) {
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code)
        throw fileError("create", folder, code);
}

} // namespace

UrlSchemeRegistrar::UrlSchemeRegistrar(std::filesystem::path dataHome,
                                       std::filesystem::path configHome)
    : dataHome_(std::move(dataHome))
    , configHome_(std::move(configHome)) {}

std::filesystem::path UrlSchemeRegistrar::desktopEntryPath() const {
    return dataHome_ / "applications" / kUrlHandlerDesktopId;
}

std::filesystem::path UrlSchemeRegistrar::mimeAppsPath() const {
    return configHome_ / "mimeapps.list";
}

// Both homes are needed, as each holds one of the two files.
std::optional<UrlSchemeRegistrar> UrlSchemeRegistrar::forCurrentUser() {
    std::optional<std::filesystem::path> dataHome = xdgDataHome();
    std::optional<std::filesystem::path> configHome = xdgConfigHome();
    if (!dataHome || !configHome)
        return std::nullopt;
    return UrlSchemeRegistrar(std::move(*dataHome), std::move(*configHome));
}

// The result is a view into exePath, so it lives no longer than the caller's text.
std::string_view UrlSchemeRegistrar::checkedPath(std::string_view exePath) {
    const std::string_view path = trimWhiteSpace(exePath);
    if (path.empty())
        throw FfiError(Status::kBadArgument, "exe_path is empty");
    if (path.find('"') != std::string_view::npos)
        throw FfiError(Status::kBadArgument, "exe_path contains a quote");
    // A line break would let the path add lines of its own to the entry.
    if (hasControlCharacter(path))
        throw FfiError(Status::kBadArgument, "exe_path contains a control character");
    return path;
}

// Checks the path itself because the start-up hook passes one that has not been checked.
void UrlSchemeRegistrar::registerScheme(std::string_view exePath) const {
    const std::string_view path = checkedPath(exePath);
    const std::filesystem::path entry = desktopEntryPath();
    createFolder(entry.parent_path());
    try {
        writeFileAtomically(entry, urlHandlerDesktopEntry(path));
    } catch (const std::system_error &error) {
        throw fileError("write", entry, error.code());
    }
    writeDefaultHandler(true);
}

void UrlSchemeRegistrar::unregisterScheme() const {
    // The default goes first; if that fails, the entry stays in place and the list does not name a
    // removed file.
    writeDefaultHandler(false);
    const std::filesystem::path entry = desktopEntryPath();
    try {
        removeFileIfPresent(entry);
    } catch (const std::system_error &error) {
        throw fileError("remove", entry, error.code());
    }
}

// Reads the list, edits it in memory and writes back only a real change, for both registering and
// unregistering.
void UrlSchemeRegistrar::writeDefaultHandler(bool set) const {
    const std::filesystem::path path = mimeAppsPath();
    std::optional<std::string> before;
    try {
        before = readFileText(path);
    } catch (const std::system_error &error) {
        throw fileError("read", path, error.code());
    }
    // With no file there is no default to take out, and none is created.
    if (!before && !set)
        return;

    MimeAppsList list(before.value_or(""));
    if (set)
        list.setDefault(kSchemeMimeType, kUrlHandlerDesktopId);
    else
        list.removeDefault(kSchemeMimeType, kUrlHandlerDesktopId);
    // A repeated registration gives the same text and leaves the file untouched. When there was no
    // file, the comparison is false and the new one is written.
    const std::string after = list.text();
    if (after == before)
        return;

    try {
        // Can only hold when removing, as setDefault() leaves at least one line; a list emptied
        // this way goes as a file too.
        if (list.empty()) {
            removeFileIfPresent(path);
        } else {
            createFolder(path.parent_path());
            writeFileAtomically(path, after);
        }
    } catch (const std::system_error &error) {
        // Asks the same question as the branch above, so the message names the operation that
        // failed.
        throw fileError(list.empty() ? "remove" : "write", path, error.code());
    }
}

} // namespace quorlan::native
