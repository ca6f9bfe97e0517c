/*
 * Reads and writes the two result-poll replies and derives what a review needs from one question.
 * Both reply types share a pair of templates that pick the list of keys by pending(), so reading
 * and writing cannot disagree about a reply's shape.
 */
#include "core/models/attempt_results.h"

#include "core/models/wire_text.h"

namespace quorlan {
namespace {

// The state decides which keys a result poll reply carries, so it is read first.
template <class Result> Result readResult(const JsonReader &r) {
    // Members outside the chosen key list keep these defaults.
    Result out{};
    readFields(r, out, Result::kStateField);
    // pending() depends on the state just read; with the default, scoring, every reply would look
    // unfinished.
    if (out.pending())
        readFields(r, out, Result::kPendingFields);
    else
        readFields(r, out, Result::fields);
    return out;
}

template <class Result> Json writeResult(const Result &result, WriteMode mode) {
    return result.pending() ? writeFields(result, Result::kPendingFields, mode)
                            : writeFields(result, Result::fields, mode);
}

} // namespace

std::vector<std::string> QuestionResult::correctAnswerList() const {
    std::vector<std::string> answers;
    std::string_view rest = correctAnswers;
    while (true) {
        // For " 1/2, ,0.5" the pieces trim to "1/2", "" and "0.5", and two are kept.
        const std::size_t comma = rest.find(',');
        const std::string_view answer = trimWhitespace(rest.substr(0, comma));
        if (!answer.empty())
            answers.emplace_back(answer);
        if (comma == std::string_view::npos)
            return answers;
        // The return above must come first: npos + 1 wraps to 0, which would remove nothing and
        // loop forever.
        rest.remove_prefix(comma + 1);
    }
}

QuestionOutcome QuestionResult::outcome() const {
    if (isCorrect)
        return QuestionOutcome::correct;
    if (studentAnswer && !trimWhitespace(*studentAnswer).empty())
        return QuestionOutcome::incorrect;
    return QuestionOutcome::skipped;
}

PastpaperResult PastpaperResult::fromJson(const JsonReader &r) {
    return readResult<PastpaperResult>(r);
}

Json PastpaperResult::toJson(WriteMode mode) const {
    return writeResult(*this, mode);
}

MidtermResult MidtermResult::fromJson(const JsonReader &r) {
    return readResult<MidtermResult>(r);
}

Json MidtermResult::toJson(WriteMode mode) const {
    return writeResult(*this, mode);
}

} // namespace quorlan
