#include "core/models/paper_subject.h"

namespace quorlan {
namespace {

// Only ASCII letters change case: the words looked for are ASCII, and no
// other character lower-cases into one of their letters.
std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

} // namespace

bool isReadingWriting(std::string_view subject) {
    return subject == "READING_WRITING" || asciiLower(subject).find("reading") != std::string::npos;
}

std::string paperSubjectLabel(std::string_view subject) {
    if (isReadingWriting(subject))
        return "Reading & Writing";
    if (subject == "MATH" || asciiLower(subject).find("math") != std::string::npos)
        return "Mathematics";
    return std::string(subject);
}

std::string subjectShortLabel(std::string_view subject) {
    return isReadingWriting(subject) ? "R&W" : "Math";
}

} // namespace quorlan
