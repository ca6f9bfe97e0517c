/*
 * Builds the display texts of the home records from their stored fields and changes none of them.
 * A paper's title falls back in steps: displayTitle to formTitle, which joins regionLabel with
 * formLetter or gives the region alone. For midterms, started picks between the start and resume
 * wordings, but an open re-sit is tested before it.
 */
#include "core/models/home_response.h"

#include "core/models/paper_subject.h"
#include "core/models/wire_text.h"

namespace quorlan {
namespace {

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The text upper-cased when it is exactly one ASCII letter, else empty.
std::string singleLetter(std::string_view text) {
    if (text.size() != 1 || !isAsciiLetter(text[0]))
        return {};
    const char c = text[0];
    return std::string(1, c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c);
}

} // namespace

std::string Student::fullName() const {
    if (firstName.empty())
        return lastName;
    if (lastName.empty())
        return firstName;
    return firstName + " " + lastName;
}

std::string PastpaperRow::regionLabel() const {
    return isUs() ? "US" : "International";
}

std::string PastpaperRow::formLetter() const {
    // A label of " b " gives "B". "Form A" is more than one letter, so the collection name's last
    // word is tried instead.
    if (std::string letter = singleLetter(trimWhitespace(label)); !letter.empty())
        return letter;
    return singleLetter(lastWord(collectionName));
}

std::string PastpaperRow::formTitle() const {
    const std::string letter = formLetter();
    return letter.empty() ? regionLabel() : regionLabel() + " Form " + letter;
}

std::string PastpaperRow::displayTitle() const {
    // A title of blanks alone counts as empty.
    const std::string_view trimmed = trimWhitespace(title);
    return trimmed.empty() ? formTitle() : std::string(trimmed);
}

bool MidtermRow::started() const {
    // attemptId is tested for presence, not value, so an id of 0 counts.
    return !submitted && attemptId && state != "NOT_STARTED";
}

std::string MidtermRow::actionLabel() const {
    if (resitOpen)
        return "Start re-sit";
    return started() ? "Resume" : "Start";
}

std::string MidtermRow::metaLine() const {
    std::string line =
        paperSubjectLabel(subject) + " · " + std::to_string(durationMinutes) + " min";
    if (questionCount > 0)
        line += " · " + std::to_string(questionCount) + " questions";
    return line;
}

std::string MidtermRow::statusLabel(MidtermCardKind kind) const {
    switch (kind) {
    case MidtermCardKind::past:
        return "Completed";
    case MidtermCardKind::missed:
        return "Missed";
    case MidtermCardKind::scheduled:
        return awaitingCode ? "Not started" : "Scheduled";
    case MidtermCardKind::available:
        // Leaves the switch because this wording also depends on the row's re-sit and attempt.
        break;
    }
    if (resitOpen)
        return "Re-sit available";
    return started() ? "In progress" : "Available";
}

} // namespace quorlan
