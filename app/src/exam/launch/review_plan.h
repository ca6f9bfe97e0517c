#pragma once

#include "core/models/attempt_results.h"
#include "core/models/exam_bundle.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

namespace quorlan::sitting {

// One question of a finished practice test as the review shows it: how the
// student did, the question itself and the number of its module.
struct ReviewItem {
    QuestionResult result;
    Question question;
    std::int64_t moduleNumber = 1;
};

// The questions of a finished practice test in the order the review walks
// them: by module, then by the question's own order. A result whose question
// cannot be found (its module's content is missing everywhere, or the
// content does not hold it) is left out.
class ReviewPlan {
public:
    // A module's questions by content hash, from the user's exam store; none
    // when the store does not hold them.
    using ContentLoader =
        std::function<QCoro::Task<std::optional<std::vector<Question>>>(std::string hash)>;

    // The result's own module content where the server sent it; otherwise the
    // loader's, when given. A loader that fails counts as holding nothing.
    static QCoro::Task<ReviewPlan> build(PastpaperResult result, ContentLoader loader = {});

    ReviewPlan() = default;
    ReviewPlan(std::vector<ReviewItem> items,
               std::map<std::int64_t, std::vector<Question>> questionsByModule);

    const std::vector<ReviewItem> &items() const { return items_; }
    bool empty() const { return items_.empty(); }
    // The module's questions as the island is given them; none for a module
    // whose content was missing.
    const std::vector<Question> *questionsOf(std::int64_t moduleId) const;
    const std::map<std::int64_t, std::vector<Question>> &questionsByModule() const {
        return questionsByModule_;
    }
    // The position of the first item showing that question; 0 when none does.
    std::size_t indexOf(std::int64_t questionId) const;

private:
    std::vector<ReviewItem> items_;
    std::map<std::int64_t, std::vector<Question>> questionsByModule_;
};

} // namespace quorlan::sitting
