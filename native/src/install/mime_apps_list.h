#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorlan::native {

// The user's mimeapps.list, edited line by line so that everything this
// library did not write (other sections, comments, key order) stays as it
// was.
class MimeAppsList {
public:
    explicit MimeAppsList(std::string_view text);

    // Makes desktopId the one default handler of mimeType.
    void setDefault(std::string_view mimeType, std::string_view desktopId);
    // Takes desktopId out of the default handlers of mimeType; a key left
    // with no handler goes, and so does a section left with no key.
    void removeDefault(std::string_view mimeType, std::string_view desktopId);

    // Nothing but blank lines is left.
    bool empty() const;
    std::string text() const;

private:
    struct Range {
        std::size_t begin; // the section header
        std::size_t end;   // one past its last line
    };
    std::vector<Range> sections(std::string_view name) const;
    bool isKeyLine(std::size_t index, std::string_view key) const;

    std::vector<std::string> lines_;
};

} // namespace quorlan::native
