#pragma once

#include <string>
#include <string_view>

namespace quorlan {

// The subject is "READING_WRITING", or its lower-case form mentions reading.
bool isReadingWriting(std::string_view subject);

// The display name of a paper's subject: "Reading & Writing", "Mathematics",
// or the subject text itself when it is neither.
std::string paperSubjectLabel(std::string_view subject);

// The label of the subject filter: "R&W", else "Math" for every other subject.
std::string subjectShortLabel(std::string_view subject);

} // namespace quorlan
