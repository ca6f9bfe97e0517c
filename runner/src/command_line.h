#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlan::runner {

// The program's command line as UTF-8 texts, argv[0] included, order kept.
// An argument that is not well-formed UTF-8 becomes an empty text, so it can
// be neither a link nor a switch.
std::vector<std::string> commandLineArguments(int argc, const char *const *argv);

// True when one argument equals the text exactly (case-sensitive).
bool hasArgument(const std::vector<std::string> &arguments, std::string_view text);

// The first argument that is a valid launch link, copied whole.
std::optional<std::string> extractLaunchLink(const std::vector<std::string> &arguments);

// The application's arguments: the program arguments with the renderer
// choice ("--qn-renderer=new" with --new-renderer, else "--qn-renderer=classic")
// always appended last.
std::vector<std::string> applicationArguments(std::vector<std::string> programArguments);

} // namespace quorlan::runner
