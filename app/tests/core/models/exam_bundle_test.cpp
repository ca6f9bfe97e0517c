/*
 * Tests the models for a whole exam bundle: the attempt, the test, its modules with their
 * questions, saved answers, flags, media links and annotations. One realistic document serves as
 * the base, and each test reads it whole, changes a copy or reads a small part by itself. Beyond
 * plain round trips, the tests fix the order of keys, the difference between null and absent
 * values, and the exact path in error messages. Answers and flags get tests of their own because
 * their JSON keys are integers held in strings.
 */
#include "core/models/exam_bundle.h"
#include "model_test_support.h"

#include <gtest/gtest.h>
#include <sstream>
#include <unordered_set>

namespace quorlan {
namespace {

using test::expectRoundTrip;
using test::read;
using test::readError;

// Shows both forms of a module. Module 301 carries its two questions; module 302 is deferred, so
// its questions are null although question_count is 22, and its entries in answers and flagged are
// empty. Question 1001 has options, while 1002 takes typed input and has none.
constexpr const char *kBundle = R"({
  "schema": 1,
  "attempt": {
    "id": 9124, "kind": "pastpaper", "ref_id": 12, "state": "MODULE_1_ACTIVE", "version": 3,
    "module": {"id": 301, "order": 1, "duration_ms": 1920000},
    "module_ids": [301, 302],
    "timing": {"server_now": "2026-10-11T09:00:00.000Z",
               "deadline_at": "2026-10-11T09:32:00.000Z", "remaining_ms": 1920000,
               "paused": false},
    "results_ready": false, "score": null, "midterm": null
  },
  "test": {
    "id": 12, "subject": "MATH", "title": "", "label": "A", "form_type": "US",
    "practice_date": "2025-10-04", "collection_name": "October 2025 US A",
    "tools": {"calculator": "graphing", "reference_sheet": true}
  },
  "modules": [
    {
      "id": 301, "order": 1, "time_limit_minutes": 35, "question_count": 2,
      "content_hash": "sha256:9f2c6a1d4e8b7f3a0c5d2e1b9a8f7e6d5c4b3a2918273645e5f4d3c2b1a09876",
      "unchanged": false, "deferred": false,
      "questions": [
        {
          "id": 1001, "order": 1, "question_type": "MATH", "is_math_input": false,
          "question_text": "<p>If $3x + 5 = 20$, what is $x$?</p>", "question_prompt": "",
          "question_image_key": "m301/q1001.png",
          "options": {
            "A": {"text": "3", "image_key": null},
            "B": {"text": "5", "image_key": null},
            "C": {"text": "", "image_key": "m301/q1001c.png"},
            "D": {"text": "25/3", "image_key": null}
          }
        },
        {
          "id": 1002, "order": 2, "question_type": "MATH", "is_math_input": true,
          "question_text": "<p>What is the value of $y$?</p>", "question_prompt": "Enter a number.",
          "question_image_key": null, "options": null
        }
      ]
    },
    {
      "id": 302, "order": 2, "time_limit_minutes": 35, "question_count": 22,
      "content_hash": "sha256:0000000000000000000000000000000000000000000000000000000000000000",
      "unchanged": false, "deferred": true, "questions": null
    }
  ],
  "answers": {"301": {"1001": "B", "1002": "7.5"}, "302": {}},
  "flagged": {"301": [1002], "302": []},
  "media": [
    {"key": "m301/q1001.png", "url": "https://cdn.example/m/q1001.png?sig=abc",
     "expires_at": "2026-10-11T10:00:00.000Z"}
  ],
  "annotations": [
    {"target_id": 1001, "container": "question",
     "data": [{"start": 3, "end": 9, "kind": "highlight", "color": "yellow"},
              {"start": 12, "end": 20, "kind": "underline", "underline": "dashed"}]}
  ]
})";

TEST(ExamBundle, RealisticBundleRoundTrips) {
    const auto bundle = expectRoundTrip<ExamBundle>(kBundle);
    ASSERT_EQ(bundle.modules.size(), 2u);
    EXPECT_EQ(bundle.answers.at(301).at(1001), "B");
    EXPECT_TRUE(bundle.answers.at(302).empty());
    EXPECT_EQ(bundle.flagged.at(301), std::vector<std::int64_t>{1002});
    EXPECT_EQ(bundle.test.tools.calculator, CalculatorMode::graphing);
    EXPECT_TRUE(bundle.test.isMath());
    // A deferred module has no list at all, which is different from a list that is empty.
    EXPECT_FALSE(bundle.modules[1].questions);
    const Question &first = bundle.modules[0].questions->front();
    EXPECT_EQ(first.optionKeys(), (std::vector<std::string>{"A", "B", "C", "D"}));
    // Only option C of this question has an image, so its key follows the question's own and the
    // null ones leave no gaps.
    EXPECT_EQ(first.mediaKeys(), (std::vector<std::string>{"m301/q1001.png", "m301/q1001c.png"}));
    EXPECT_EQ(bundle.annotations[0].data[1].underline, UnderlineStyle::dashed);
}

TEST(ExamBundle, IntegerKeyedMapsKeepTheirOrder) {
    Json document = parseJson(kBundle);
    // The keys stand in descending order on purpose. A map sorted by key would write 301 before
    // 302 and 1001 before 1002; the test holds only while both levels keep the order of the
    // document.
    document["answers"] = parseJson(R"({"302": {"2002": "A"}, "301": {"1002": "C", "1001": "D"}})");
    const auto bundle = ExamBundle::fromJson(JsonReader::of(document));
    EXPECT_EQ(test::keysOf(bundle.toJson()["answers"]), "302,301");
    EXPECT_EQ(test::keysOf(bundle.toJson()["answers"]["301"]), "1002,1001");
}

TEST(ExamBundle, AnswersAndFlagsFailAtTheirPaths) {
    // key is the top-level member to replace, value is JSON text to put there, and error is the
    // full message expected.
    struct Case {
        const char *key;
        const char *value;
        const char *error;
    };
    // In the paths, object keys follow a dot even when they are numbers, as in $.answers.301.1001,
    // whereas positions in an array stand in brackets, as in $.flagged.301[1].
    const Case cases[] = {
        {"answers", R"({"301": {"1001": 2}})", "Expected a string at $.answers.301.1001, got int"},
        {"answers", R"({"301": ["B"]})", "Expected a JSON object at $.answers.301, got List"},
        {"answers", R"({"301": {"q1": "B"}})", "Expected an integer key at $.answers.301.q1"},
        {"answers", R"({"m1": {"1001": "B"}})", "Expected an integer key at $.answers.m1"},
        // Every value is checked before any key.
        {"answers", R"({"m1": {}, "302": {"1": null}})",
         "Expected a string at $.answers.302.1, got null"},
        {"answers", R"([])", "Expected a JSON object at $.answers, got List"},
        {"flagged", R"({"301": [1002, "x"]})",
         "Expected an integer at $.flagged.301[1], got String"},
        {"flagged", R"({"301": 1002})", "Expected a JSON array at $.flagged.301, got int"},
        {"flagged", R"({"abc": []})", "Expected an integer key at $.flagged.abc"},
    };
    for (const Case &c : cases) {
        Json document = parseJson(kBundle);
        document[c.key] = parseJson(c.value);
        EXPECT_EQ(readError<ExamBundle>(document.dump()), c.error) << c.value;
    }
}

TEST(ExamBundle, NestedFailuresNameTheWholePath) {
    // Here value is a ready Json value, so a plain C++ string or number can stand in for the one
    // at pointer.
    struct Case {
        const char *pointer;
        Json value;
        const char *error;
    };
    // The first case puts a list into the deferred module, and the list is still read: its
    // question has no id, and that is the first fault reported. The last case shows that wire
    // names are matched exactly, since "pastPaper" differs from "pastpaper" only in one capital
    // letter.
    const Case cases[] = {
        {"/modules/1/questions", parseJson(R"([{"order": 1}])"),
         "Missing required key $.modules[1].questions[0].id"},
        {"/modules/0/questions/0/options/A/text", 3,
         "Expected String at $.modules[0].questions[0].options.A.text, got int"},
        {"/modules/1", 7, "Expected a JSON object at $.modules[1], got int"},
        {"/test/tools/calculator", "basic",
         R"(Unknown value "basic" at $.test.tools.calculator (expected one of graphing, scientific))"},
        {"/annotations/0/data/1/color", "green",
         R"(Unknown value "green" at $.annotations[0].data[1].color (expected one of yellow, blue, pink))"},
        {"/annotations/0/container", "margin",
         R"(Unknown value "margin" at $.annotations[0].container (expected one of passage, question, choices))"},
        {"/media/0/expires_at", "tomorrow",
         R"(Expected an ISO-8601 timestamp at $.media[0].expires_at, got "tomorrow")"},
        {"/attempt/kind", "pastPaper",
         R"(Unknown value "pastPaper" at $.attempt.kind (expected one of pastpaper, midterm))"},
    };
    for (const Case &c : cases) {
        // A fresh copy for each case keeps the faults apart, so the message can only come from the
        // value set below.
        Json document = parseJson(kBundle);
        document[Json::json_pointer(c.pointer)] = c.value;
        EXPECT_EQ(readError<ExamBundle>(document.dump()), c.error) << c.pointer;
    }
}

TEST(ExamBundle, AbsentQuestionsAndOptions) {
    // The deferred module, whose questions are null. The same copy is read once as it is and once
    // with the key erased, so nothing but the key's presence differs between the two reads.
    Json module = parseJson(kBundle)["modules"][1];
    module["unchanged"] = true;
    const auto withNull = ModuleContent::fromJson(JsonReader::of(module));
    module.erase("questions");
    const auto withoutKey = ModuleContent::fromJson(JsonReader::of(module));
    EXPECT_FALSE(withNull.questions);
    EXPECT_EQ(withNull, withoutKey);
    // Once read, null and a missing key cannot be told apart, and both are written as an explicit
    // null.
    EXPECT_TRUE(withoutKey.toJson()["questions"].is_null());

    const auto typed = read<Question>(R"({"id": 1, "order": 1, "question_type": "MATH",
        "is_math_input": true, "question_text": "", "question_prompt": "",
        "question_image_key": "q.png", "options": null})");
    // Null options mean no option keys, and mediaKeys must cope with that too, giving just the
    // question's own image.
    EXPECT_TRUE(typed.optionKeys().empty());
    EXPECT_EQ(typed.mediaKeys(), std::vector<std::string>{"q.png"});
}

// The question's image comes first and then those of the options from A to D. Repeats are kept:
// a.png is used by A and C and is listed twice, so a caller that needs each key once has to filter
// the list itself.
TEST(ExamBundle, MediaKeysListTheQuestionImageFirst) {
    const auto question = read<Question>(R"({"id": 1, "order": 1, "question_type": "READING",
        "is_math_input": false, "question_text": "", "question_prompt": "",
        "question_image_key": "q.png",
        "options": {"A": {"text": "", "image_key": "a.png"}, "B": {"text": "", "image_key": "b.png"},
                    "C": {"text": "", "image_key": "a.png"}, "D": {"text": "", "image_key": "d.png"}}})");
    EXPECT_EQ(question.mediaKeys(),
              (std::vector<std::string>{"q.png", "a.png", "b.png", "a.png", "d.png"}));
}

// The missing calculator is written as null and its key stays in the output, unlike the optional
// parts of an Annotation, whose keys disappear.
TEST(ExamBundle, NullCalculatorIsNoCalculator) {
    const auto tools = read<TestTools>(R"({"calculator": null, "reference_sheet": false})");
    EXPECT_FALSE(tools.calculator);
    EXPECT_EQ(tools.toJson().dump(), R"({"calculator":null,"reference_sheet":false})");
}

TEST(Annotation, ColourAndStyleAreLeftOutWhenAbsent) {
    // An underline without a style is valid. Since color and underline are unset, their keys must
    // be missing from the text, not null, and reading that text gives an equal value.
    const Annotation plain{.start = 4, .end = 10, .kind = AnnotationKind::underline};
    const Json written = plain.toJson();
    EXPECT_EQ(written.dump(), R"({"start":4,"end":10,"kind":"underline"})");
    EXPECT_EQ(Annotation::fromJson(JsonReader::of(written)), plain);
}

TEST(Annotation, EqualAnnotationsHashAlike) {
    const Annotation a{
        .start = 1, .end = 5, .kind = AnnotationKind::highlight, .color = HighlightColor::pink};
    Annotation b = a;
    // The set holds copies, so b can be changed afterwards. A size of 1 needs both equality and
    // the hash to agree; with different hashes the set could keep the two equal values side by
    // side.
    const std::unordered_set<Annotation> set{a, b};
    EXPECT_EQ(set.size(), 1u);
    b.color = HighlightColor::blue;
    EXPECT_NE(a, b);
    // The colour is put back first so that the last comparison depends on the underline style
    // alone. Otherwise the blue colour would already make the two unequal.
    b.color = HighlightColor::pink;
    b.underline = UnderlineStyle::dotted;
    EXPECT_NE(a, b);
}

// The stream form is what ends up in logs and failure messages, so it leaves out the signature in
// the link's query but keeps the key that identifies the image. toJson must still hold the full
// link, because without its signature the reply could not be restored.
TEST(MediaRef, SignedLinkIsHiddenFromThePrintableForm) {
    const auto bundle = read<ExamBundle>(kBundle);
    std::ostringstream out;
    out << bundle.media[0];
    EXPECT_EQ(out.str().find("sig=abc"), std::string::npos);
    EXPECT_NE(out.str().find("m301/q1001.png"), std::string::npos);
    EXPECT_NE(bundle.media[0].toJson().dump().find("sig=abc"), std::string::npos);
}

// The reply uses the same kind names as an attempt, so a kind outside pastpaper and midterm is
// refused with the full list of accepted names, even when the media list is empty.
TEST(MediaResponse, RoundTrips) {
    const auto reply = expectRoundTrip<MediaResponse>(R"({"schema": 1, "attempt_id": 5521,
        "kind": "midterm", "media": [{"key": "k", "url": "https://cdn.example/k",
        "expires_at": "2026-10-11T10:00:00.000Z"}]})");
    EXPECT_EQ(reply.kind, AttemptKind::midterm);
    EXPECT_EQ(
        readError<MediaResponse>(R"({"schema": 1, "attempt_id": 1, "kind": "exam", "media": []})"),
        R"(Unknown value "exam" at $.kind (expected one of pastpaper, midterm))");
}

} // namespace
} // namespace quorlan
