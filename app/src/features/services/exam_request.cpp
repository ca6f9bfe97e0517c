/*
 * Words an exam request as one line of text for the log. describe() visits the variant and
 * overload resolution picks the describeOne for the request it holds, so a new request type needs
 * an overload of its own to compile. The verb in front follows the paper's status or the midterm's
 * row, which resume() judges.
 */
#include "features/services/exam_request.h"

#include "core/models/paper_subject.h"

namespace quorlan {

namespace {

// The label of the action a paper's card offers for its status.
std::string_view cardActionLabel(PastpaperStatus status) {
    switch (status) {
    case PastpaperStatus::newPaper:
        return "Start";
    case PastpaperStatus::progress:
        return "Resume";
    case PastpaperStatus::reopened:
        return "Start again";
    case PastpaperStatus::completed:
        return "See score";
    }
    return "Start";
}

std::string describeOne(const PastpaperExamRequest &request) {
    const PastpaperRow &paper = request.paper;
    return std::string(cardActionLabel(paper.state.status)) + ": " + paper.displayTitle() + " (" +
           paperSubjectLabel(paper.subject) + ", practice test " + std::to_string(paper.id) + ")";
}

std::string describeOne(const MidtermExamRequest &request) {
    const MidtermRow &row = request.row;
    // The re-sit is tested first, since resume() answers false for it and the verb would otherwise
    // fall to "Start".
    const char *verb = row.resitOpen ? "Re-sit" : request.resume() ? "Resume" : "Start";
    return std::string(verb) + ": " + row.title + " (midterm " + std::to_string(row.midtermId) +
           ")";
}

std::string describeOne(const ReviewExamRequest &request) {
    std::string text = "Review: attempt " + std::to_string(request.result.attemptId);
    if (request.question)
        text += ", question " + *request.question;
    return text;
}

} // namespace

bool MidtermExamRequest::resume() const {
    // A missing state reads as "NOT_STARTED" on the wire record.
    return !row.resitOpen && !row.submitted && row.attemptId.has_value() &&
           row.state != "NOT_STARTED";
}

std::string describe(const ExamRequest &request) {
    return std::visit([](const auto &one) { return describeOne(one); }, request);
}

} // namespace quorlan
