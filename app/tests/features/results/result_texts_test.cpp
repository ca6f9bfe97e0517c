/*
 * Checks the functions that turn result data into the wording of the result pages, without widgets
 * or an event loop. Three of the tests run a table of inputs through one or two functions and
 * compare the exact text; the last one checks single values. Missing, blank and zero input is
 * covered beside the ordinary cases, because it has wording of its own.
 */
#include "features/results/result_texts.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

TEST(ResultTexts, PercentagesRoundHalvesAwayFromZero) {
    struct Row {
        std::int64_t part;
        std::int64_t whole;
        QString text;
    };
    // 1/8 is 12.5 % and becomes 13 %, and 1/200 is 0.5 % and becomes 1 %, so a half goes up. 0/5
    // is a real 0 %, whereas 0/0 has no percentage and gives a dash.
    const Row rows[] = {
        {1, 8, QStringLiteral("13%")},  {2, 3, QStringLiteral("67%")},
        {1, 3, QStringLiteral("33%")},  {7, 10, QStringLiteral("70%")},
        {0, 5, QStringLiteral("0%")},   {5, 5, QStringLiteral("100%")},
        {1, 200, QStringLiteral("1%")}, {0, 0, QStringLiteral("—")},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(percentText(row.part, row.whole), row.text) << row.part << "/" << row.whole;
    }
}

TEST(ResultTexts, TheChangeLineComparesWithThePreviousSitting) {
    struct Row {
        std::optional<std::int64_t> score;
        std::optional<std::int64_t> previous;
        std::optional<std::int64_t> delta;
        QString text;
        ScoreChangeLook look;
    };
    // A given delta wins over the subtraction: 620 after 580 would be +40, but a delta of 30 gives
    // "+30". A delta without a previous score is ignored. A fall is written without a sign, so 540
    // after 580 reads "40 below". If either score is missing there is nothing to compare, and the
    // line is that of a first sitting.
    const Row rows[] = {
        {620, std::nullopt, std::nullopt, QStringLiteral("Your first sitting of this paper"),
         ScoreChangeLook::first},
        {620, std::nullopt, 40, QStringLiteral("Your first sitting of this paper"),
         ScoreChangeLook::first},
        {620, 580, std::nullopt, QStringLiteral("+40 since your last sitting"),
         ScoreChangeLook::rising},
        {620, 580, 30, QStringLiteral("+30 since your last sitting"), ScoreChangeLook::rising},
        {540, 580, std::nullopt, QStringLiteral("40 below your last sitting"),
         ScoreChangeLook::falling},
        {580, 580, std::nullopt, QStringLiteral("The same as your last sitting"),
         ScoreChangeLook::same},
        {std::nullopt, 580, std::nullopt, QStringLiteral("Your first sitting of this paper"),
         ScoreChangeLook::first},
    };
    for (const Row &row : rows) {
        PastpaperResult result;
        result.score = row.score;
        result.previousScore = row.previous;
        result.scoreDelta = row.delta;
        const ScoreChange change = scoreChangeText(result);
        EXPECT_EQ(change.text, row.text);
        EXPECT_EQ(change.look, row.look) << change.text.toStdString();
    }
}

TEST(ResultTexts, AQuestionCellSaysWhatWasAnsweredAndWhatCounts) {
    struct Row {
        std::optional<std::string> answer;
        bool correct;
        bool flagged;
        QString tooltip;
        QString label;
    };
    // An answer of nothing but white space counts as skipped, just like no answer at all.
    // "Skipped" then replaces "to review" in the label, while the review mark is added
    // independently of both.
    const Row rows[] = {
        {"B", true, false, QStringLiteral("Your answer B"), QStringLiteral("Question 7, correct")},
        {"12", false, true, QStringLiteral("You put 12 · correct 7/2 or 3.5"),
         QStringLiteral("Question 7, to review, marked for review")},
        {" \t", false, false, QStringLiteral("Skipped · correct 7/2 or 3.5"),
         QStringLiteral("Question 7, skipped")},
        {std::nullopt, false, true, QStringLiteral("Skipped · correct 7/2 or 3.5"),
         QStringLiteral("Question 7, skipped, marked for review")},
    };
    for (const Row &row : rows) {
        QuestionResult question;
        question.order = 7;
        question.studentAnswer = row.answer;
        // The list is split at commas, the parts are trimmed and empty ones dropped, so " 7/2 ,,
        // 3.5 " reads "7/2 or 3.5".
        question.correctAnswers = " 7/2 ,, 3.5 ";
        question.isCorrect = row.correct;
        question.wasFlagged = row.flagged;
        EXPECT_EQ(questionTooltip(question), row.tooltip);
        EXPECT_EQ(questionAccessibleLabel(question), row.label);
    }
}

TEST(ResultTexts, TheEyebrowNamesThePaperOrSaysPastPaper) {
    EXPECT_EQ(pastpaperEyebrow(std::nullopt), QStringLiteral("PAST PAPER"));
    PastpaperRow paper;
    paper.formType = "US";
    paper.label = "A";
    paper.subject = "MATH";
    paper.practiceDate = "2025-10-04";
    // The form type and label become "US FORM A", the subject code is written out, and the date
    // keeps its month and year but loses the day.
    EXPECT_EQ(pastpaperEyebrow(paper), QStringLiteral("US FORM A · MATHEMATICS · OCTOBER 2025"));
    EXPECT_EQ(scoreText(std::nullopt), QStringLiteral("—"));
    EXPECT_EQ(scoreText(640), QStringLiteral("640"));
}

} // namespace
} // namespace quorlan
