#include "install/desktop_entry.h"

namespace quorlan::native {

std::string execArgument(std::string_view argument) {
    // Inside a quoted argument a backslash escapes ", `, $ and itself.
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';

    // The value is a string first: its own escape turns each backslash into
    // two before the quoting rules above are read.
    std::string stored;
    for (const char c : quoted) {
        if (c == '\\')
            stored += '\\';
        stored += c;
    }
    return stored;
}

std::string urlHandlerDesktopEntry(std::string_view exePath) {
    std::string entry = "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=Quorlan\n"
                        "Exec=";
    entry += execArgument(exePath);
    entry += " %u\n"
             "NoDisplay=true\n"
             "Terminal=false\n"
             "MimeType=";
    entry += kSchemeMimeType;
    entry += ";\n";
    return entry;
}

} // namespace quorlan::native
