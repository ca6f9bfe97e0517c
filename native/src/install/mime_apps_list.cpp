/*
 * Edits the default-handler sections of a mimeapps.list held in memory as a list of lines. The
 * text is split once, the edits locate their sections by index and change single lines, and the
 * result is joined again for the caller to write. Section ranges are plain indices that go stale
 * when lines move, so both edits work from the bottom of the list upwards.
 */
#include "install/mime_apps_list.h"

#include "util/ascii.h"

#include <algorithm>

namespace quorlan::native {
namespace {

constexpr std::string_view kDefaultsSection = "Default Applications";

// The size test keeps a lone bracket from counting, and lets callers cut off both brackets without
// underflow.
bool isHeader(std::string_view line) {
    line = trimAscii(line);
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

bool isBlank(std::string_view line) {
    return trimAscii(line).empty();
}

} // namespace

// A last line without a newline is kept like the others, so "a\nb" and "a\nb\n" both give two
// lines, and text() ends both with a newline.
MimeAppsList::MimeAppsList(std::string_view text) {
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        lines_.emplace_back(text.substr(0, newline));
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    }
}

// A section runs to the next header of whatever name, or to the end of the list. With headers at 0
// and 4 in six lines, the ranges are 0 to 4 and 4 to 6. The same name may occur more than once.
std::vector<MimeAppsList::Range> MimeAppsList::sections(std::string_view name) const {
    std::vector<Range> found;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string_view line = trimAscii(lines_[i]);
        if (!isHeader(line) || line.substr(1, line.size() - 2) != name)
            continue;
        std::size_t end = i + 1;
        while (end < lines_.size() && !isHeader(lines_[end]))
            ++end;
        found.push_back({i, end});
    }
    return found;
}

bool MimeAppsList::isKeyLine(std::size_t index, std::string_view key) const {
    const std::string_view line = lines_[index];
    const std::size_t equals = line.find('=');
    return equals != std::string_view::npos && trimAscii(line.substr(0, equals)) == key;
}

void MimeAppsList::setDefault(std::string_view mimeType, std::string_view desktopId) {
    const std::string wanted = std::string(mimeType) + "=" + std::string(desktopId);
    const std::vector<Range> found = sections(kDefaultsSection);
    if (found.empty()) {
        // A blank line sets the new section apart from what stands above it.
        if (!lines_.empty() && !isBlank(lines_.back()))
            lines_.emplace_back();
        lines_.push_back("[" + std::string(kDefaultsSection) + "]");
        lines_.push_back(wanted);
        return;
    }

    // One line for the key in the first section; any other is dropped.
    bool written = false;
    // Going backwards means an erase shifts only lines already visited, so the ranges of earlier
    // sections stay right. The inner loop stops before the header.
    for (auto range = found.rbegin(); range != found.rend(); ++range) {
        for (std::size_t i = range->end; i-- > range->begin + 1;) {
            if (!isKeyLine(i, mimeType))
                continue;
            if (range == std::prev(found.rend()) && !written) {
                lines_[i] = wanted;
                written = true;
            } else {
                lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    if (written)
        return;
    // No key was in the first section, so nothing was erased there and its end still holds. Blank
    // lines at the end stay below the new one: header 0, entry 1, blank 2 and next header 3 give
    // position 2.
    std::size_t insertAt = found.front().end;
    while (insertAt > found.front().begin + 1 && isBlank(lines_[insertAt - 1]))
        --insertAt;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), wanted);
}

void MimeAppsList::removeDefault(std::string_view mimeType, std::string_view desktopId) {
    const std::vector<Range> found = sections(kDefaultsSection);
    for (auto range = found.rbegin(); range != found.rend(); ++range) {
        // Follows the erases below, as the stored range keeps its old end.
        std::size_t end = range->end;
        bool changed = false;
        for (std::size_t i = range->end; i-- > range->begin + 1;) {
            if (!isKeyLine(i, mimeType))
                continue;
            const std::string line = lines_[i];
            std::string_view value = std::string_view(line).substr(line.find('=') + 1);
            std::string kept;
            bool removed = false;
            // Rebuilds the list without desktopId and without empty pieces: removing b from
            // "a;b;;c" leaves "a;c;".
            while (!value.empty()) {
                const std::size_t semicolon = value.find(';');
                const std::string_view handler = trimAscii(value.substr(0, semicolon));
                value.remove_prefix(semicolon == std::string_view::npos ? value.size()
                                                                        : semicolon + 1);
                if (handler == desktopId)
                    removed = true;
                else if (!handler.empty())
                    kept += std::string(handler) + ";";
            }
            // A line that does not name desktopId keeps its exact text.
            if (!removed)
                continue;
            changed = true;
            if (kept.empty()) {
                lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
                --end;
            } else {
                lines_[i] = std::string(mimeType) + "=" + kept;
            }
        }
        // A section that was already blank before this call is left alone.
        if (!changed)
            continue;
        // A section with nothing but blank lines left goes with its header.
        const auto first = lines_.begin() + static_cast<std::ptrdiff_t>(range->begin);
        const auto last = lines_.begin() + static_cast<std::ptrdiff_t>(end);
        if (std::all_of(first + 1, last, [](const std::string &line) { return isBlank(line); }))
            lines_.erase(first, last);
    }
    // This also takes away the separator line that setDefault() may have added before its section.
    while (!lines_.empty() && isBlank(lines_.back()))
        lines_.pop_back();
}

bool MimeAppsList::empty() const {
    return std::all_of(lines_.begin(), lines_.end(),
                       [](const std::string &line) { return isBlank(line); });
}

std::string MimeAppsList::text() const {
    std::string text;
    for (const std::string &line : lines_)
        text += line + "\n";
    return text;
}

} // namespace quorlan::native
