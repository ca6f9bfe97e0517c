// The review's plan of questions: its order, and what happens to modules
// whose content is missing or fails to load.
#include "event_loop.h"
#include "exam/launch/review_plan.h"
#include "review_test_data.h"

#include <gtest/gtest.h>
#include <map>
#include <stdexcept>

namespace quorlan::sitting {
namespace {

using namespace test;

// How the row's loader behaves: none leaves the function empty, holds looks the hash up in a full
// result, empty returns nullopt, and fails throws from inside the coroutine.
enum class Loader { none, holds, empty, fails };

// itemIds and moduleNumbers run in parallel, one entry for each plan item. modulesHeld follows the
// iteration order of questionsByModule, and hashesAsked the order of the loader calls.
struct PlanRow {
    const char *label;
    PastpaperResult result;
    Loader loader;
    std::vector<std::int64_t> itemIds;
    std::vector<std::int64_t> moduleNumbers;
    std::vector<std::int64_t> modulesHeld;
    std::vector<std::string> hashesAsked;
};

// Replaces the module's entry with one that keeps the hash but has no questions, so a loader can
// still be asked for them by that hash.
PastpaperResult withoutContentOf(std::int64_t moduleId) {
    PastpaperResult result = twoModuleResult();
    result.content.insertOrAssign(moduleId, ResultContent{hashOf(moduleId), std::nullopt});
    return result;
}

// Question 999 has a result in module 10, but that module's content holds only 101 and 102, so
// there is nothing to show for it.
PastpaperResult withUnknownQuestion() {
    PastpaperResult result = twoModuleResult();
    result.questions.push_back(reviewResult(999, 10, 3, "A", true));
    return result;
}

// A module only the question results name, with no score and so no order.
PastpaperResult withUnorderedModule() {
    // Module 30 gets a result and content but no ModuleScore. Its question is expected ahead of
    // module 10 with number 1, while modulesHeld still lists 30 last: the two orders are separate.
    PastpaperResult result = twoModuleResult();
    result.questions.push_back(reviewResult(301, 30, 1, "A", true));
    result.content.insertOrAssign(
        30, ResultContent{hashOf(30), std::vector<Question>{reviewQuestion(301, 1)}});
    return result;
}

TEST(ReviewPlanTest, OrdersByModuleThenQuestionAndLeavesOutWhatCannotBeShown) {
    const std::vector<PlanRow> rows = {
        {"by module order, then question order",
         twoModuleResult(),
         Loader::none,
         {101, 102, 201, 202},
         {1, 1, 2, 2},
         {10, 20},
         {}},
        {"missing content without a loader is left out",
         withoutContentOf(20),
         Loader::none,
         {101, 102},
         {1, 1},
         {10},
         {}},
        {"missing content comes from the loader",
         withoutContentOf(20),
         Loader::holds,
         {101, 102, 201, 202},
         {1, 1, 2, 2},
         {10, 20},
         {hashOf(20)}},
        {"a loader that holds nothing",
         withoutContentOf(10),
         Loader::empty,
         {201, 202},
         {2, 2},
         {20},
         {hashOf(10)}},
        {"a loader that fails counts as holding nothing",
         withoutContentOf(10),
         Loader::fails,
         {201, 202},
         {2, 2},
         {20},
         {hashOf(10)}},
        {"content the server sent is not asked for",
         twoModuleResult(),
         Loader::fails,
         {101, 102, 201, 202},
         {1, 1, 2, 2},
         {10, 20},
         {}},
        {"a question the content does not hold is left out",
         withUnknownQuestion(),
         Loader::none,
         {101, 102, 201, 202},
         {1, 1, 2, 2},
         {10, 20},
         {}},
        {"a module without order sorts first as module 1",
         withUnorderedModule(),
         Loader::none,
         {301, 101, 102, 201, 202},
         {1, 1, 1, 2, 2},
         {10, 20, 30},
         {}},
        {"nothing anywhere gives an empty plan",
         twoModuleResult(false),
         Loader::empty,
         {},
         {},
         {},
         {hashOf(10), hashOf(20)}},
    };
    // The rows may have content taken out, so the loader answers from this complete copy. The
    // hashes match because both come from hashOf.
    const PastpaperResult full = twoModuleResult();
    for (const PlanRow &row : rows) {
        SCOPED_TRACE(row.label);
        std::vector<std::string> asked;
        // Stays an empty function for Loader::none, which is how build is told that there is no
        // loader.
        ReviewPlan::ContentLoader loader;
        if (row.loader != Loader::none) {
            // asked and full are captured by reference and outlive the await below, so they stay
            // valid while the coroutine runs. mode is a copy.
            loader = [&, mode = row.loader](
                         std::string hash) -> QCoro::Task<std::optional<std::vector<Question>>> {
                // Noted before the mode is looked at, so a load that fails or finds nothing still
                // counts as asked.
                asked.push_back(hash);
                // Thrown inside a coroutine, the exception is kept in the task and comes out where
                // the task is awaited. The row expects the module to be left out and the rest of
                // the plan to be built.
                if (mode == Loader::fails)
                    throw std::runtime_error("store closed");
                if (mode == Loader::empty)
                    co_return std::nullopt;
                for (const auto &[moduleId, content] : full.content) {
                    if (content.contentHash == hash)
                        co_return content.questions;
                }
                co_return std::nullopt;
            };
        }
        const ReviewPlan plan = qn::test::await(ReviewPlan::build(row.result, loader));

        std::vector<std::int64_t> ids;
        std::vector<std::int64_t> numbers;
        for (const ReviewItem &item : plan.items()) {
            // An item joins a question from the content with its result, and the two must carry
            // the same id.
            EXPECT_EQ(item.question.id, item.result.id);
            ids.push_back(item.result.id);
            numbers.push_back(item.moduleNumber);
        }
        std::vector<std::int64_t> held;
        for (const auto &[moduleId, questions] : plan.questionsByModule())
            held.push_back(moduleId);
        EXPECT_EQ(ids, row.itemIds);
        EXPECT_EQ(numbers, row.moduleNumbers);
        EXPECT_EQ(held, row.modulesHeld);
        EXPECT_EQ(asked, row.hashesAsked);
        EXPECT_EQ(plan.empty(), row.itemIds.empty());
    }
}

// The plan's order is 101, 102, 201, 202, so 201 sits at index 2.
TEST(ReviewPlanTest, FindsAQuestionsPositionAndFallsBackToTheFirst) {
    const ReviewPlan plan = qn::test::await(ReviewPlan::build(twoModuleResult()));
    EXPECT_EQ(plan.indexOf(201), 2u);
    EXPECT_EQ(plan.indexOf(101), 0u);
    // An unknown id gives 0, the same as the first question, so the index alone does not tell a
    // caller whether the id was found.
    EXPECT_EQ(plan.indexOf(12345), 0u);
    ASSERT_NE(plan.questionsOf(20), nullptr);
    EXPECT_EQ(plan.questionsOf(20)->size(), 2u);
    // Module 30 is not in this result, and a module without questions is reported as null and not
    // as an empty list.
    EXPECT_EQ(plan.questionsOf(30), nullptr);
}

} // namespace
} // namespace quorlan::sitting
