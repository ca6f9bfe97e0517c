/*
 * Turns the raw arguments into checked texts, then searches them for options and a launch link and
 * adds the renderer choice for the application.
 */
#include "command_line.h"

#include "launch_link.h"

#include <algorithm>
#include <qn/toolkit/strict_utf8.h>

namespace quorlan::runner {

std::vector<std::string> commandLineArguments(int argc, const char *const *argv) {
    std::vector<std::string> arguments;
    if (!argv || argc <= 0)
        return arguments;
    arguments.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i] ? std::string_view(argv[i]) : std::string_view();
        // A null or badly encoded argument becomes an empty text instead of being dropped, so
        // later arguments keep their positions.
        arguments.emplace_back(qn::isWellFormedUtf8(argument) ? argument : std::string_view());
    }
    return arguments;
}

bool hasArgument(const std::vector<std::string> &arguments, std::string_view text) {
    return std::ranges::find(arguments, text) != arguments.end();
}

std::optional<std::string> extractLaunchLink(const std::vector<std::string> &arguments) {
    // The first valid link wins; later ones are ignored.
    const auto link = std::ranges::find_if(arguments, isValidLaunchLink);
    if (link == arguments.end())
        return std::nullopt;
    return *link;
}

std::vector<std::string> applicationArguments(std::vector<std::string> programArguments) {
    const bool newRenderer = hasArgument(programArguments, "--new-renderer");
    // Appended at the end, with the original option kept: {"app", "--new-renderer"} gains
    // "--qn-renderer=new" as its third entry.
    programArguments.emplace_back(newRenderer ? "--qn-renderer=new" : "--qn-renderer=classic");
    return programArguments;
}

} // namespace quorlan::runner
