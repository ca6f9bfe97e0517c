/*
 * Turns a finished test's result into the ordered items the review walks through, and keeps the
 * questions of each module whose content was obtained. build gathers content one module at a time,
 * from the result or through the loader, then sorts the question results and joins each to its
 * question by id. It is a coroutine and takes its arguments by value, so they stay alive across
 * each wait.
 */
#include "exam/launch/review_plan.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace quorlan::sitting {
namespace {

// Module ids as the result names them: its modules first, then those only
// its question results mention, each once, in first-seen order.
std::vector<std::int64_t> moduleIdsOf(const PastpaperResult &result) {
    std::vector<std::int64_t> ids;
    // The set spots repeats while the vector keeps the order: modules 7, 9 and questions naming 9,
    // 4 give 7, 9, 4.
    std::set<std::int64_t> seen;
    const auto add = [&](std::int64_t id) {
        if (seen.insert(id).second)
            ids.push_back(id);
    };
    for (const ModuleScore &module : result.modules)
        add(module.moduleId);
    for (const QuestionResult &question : result.questions)
        add(question.moduleId);
    return ids;
}

// A loader that fails holds nothing: the module is left out, not the review.
QCoro::Task<std::optional<std::vector<Question>>>
loadQuietly(const ReviewPlan::ContentLoader &loader, std::string hash) {
    // The try covers the call as well as the wait, so a loader that throws before returning a task
    // is caught too. The loader is only referenced here; build keeps it alive by awaiting this
    // task.
    try {
        auto loading = loader(std::move(hash));
        co_return co_await std::move(loading);
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace

ReviewPlan::ReviewPlan(std::vector<ReviewItem> items,
                       std::map<std::int64_t, std::vector<Question>> questionsByModule)
    : items_(std::move(items))
    , questionsByModule_(std::move(questionsByModule)) {}

QCoro::Task<ReviewPlan> ReviewPlan::build(PastpaperResult result, ContentLoader loader) {
    std::map<std::int64_t, std::int64_t> orderOf;
    for (const ModuleScore &module : result.modules)
        orderOf.emplace(module.moduleId, module.order);

    std::map<std::int64_t, std::vector<Question>> byModule;
    for (const std::int64_t moduleId : moduleIdsOf(result)) {
        // Without a content entry there is no hash to load by, so the module is skipped.
        const ResultContent *content = result.content.find(moduleId);
        if (!content)
            continue;
        // An empty list still counts as sent; only an absent one leads to the loader.
        std::optional<std::vector<Question>> questions = content->questions;
        // The server leaves out what the client already holds.
        if (!questions && loader) {
            auto loading = loadQuietly(loader, content->contentHash);
            questions = co_await std::move(loading);
        }
        if (questions)
            byModule.emplace(moduleId, std::move(*questions));
    }

    // Gives none for a module that only question results mention. The callers choose their own
    // fallback: 0 for sorting, 1 for the number shown.
    const auto moduleOrder = [&](std::int64_t moduleId) -> std::optional<std::int64_t> {
        const auto found = orderOf.find(moduleId);
        if (found == orderOf.end())
            return std::nullopt;
        return found->second;
    };
    std::vector<QuestionResult> sorted = result.questions;
    // Module order and question order (2, 1), (1, 5), (1, 3) become (1, 3), (1, 5), (2, 1). Equal
    // pairs keep the result's order because the sort is stable.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const QuestionResult &a, const QuestionResult &b) {
                         return std::tuple(moduleOrder(a.moduleId).value_or(0), a.order) <
                                std::tuple(moduleOrder(b.moduleId).value_or(0), b.order);
                     });

    std::vector<ReviewItem> items;
    for (QuestionResult &questionResult : sorted) {
        const auto questions = byModule.find(questionResult.moduleId);
        if (questions == byModule.end())
            continue;
        const auto &list = questions->second;
        const auto question =
            std::find_if(list.begin(), list.end(), [&](const Question &candidate) {
                return candidate.id == questionResult.id;
            });
        if (question == list.end())
            continue;
        const std::int64_t number = moduleOrder(questionResult.moduleId).value_or(1);
        // The question is copied, not moved, because the module's full list stays in the plan for
        // questionsOf.
        items.push_back(ReviewItem{std::move(questionResult), *question, number});
    }
    co_return ReviewPlan(std::move(items), std::move(byModule));
}

// The pointer leads into this plan's map, so it must not be used after the plan is destroyed or
// replaced.
const std::vector<Question> *ReviewPlan::questionsOf(std::int64_t moduleId) const {
    const auto found = questionsByModule_.find(moduleId);
    return found == questionsByModule_.end() ? nullptr : &found->second;
}

// An empty plan also gives 0, so check empty() before using the position on items().
std::size_t ReviewPlan::indexOf(std::int64_t questionId) const {
    const auto found = std::find_if(items_.begin(), items_.end(), [&](const ReviewItem &item) {
        return item.question.id == questionId;
    });
    return found == items_.end() ? 0 : static_cast<std::size_t>(found - items_.begin());
}

} // namespace quorlan::sitting
