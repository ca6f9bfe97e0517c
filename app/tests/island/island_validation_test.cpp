// What a page may send: each row is one text from a page of one island kind
// and the first error the check names, or none when the message is valid.

#include "island/island_validation.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace quorlan::island {
namespace {

// The name serves as the gtest parameter name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct Row {
    const char *name;
    // The island the text is said to come from. It matters to the result: flag.toggle passes from
    // content and is refused from desmos.
    IslandKind kind;
    std::string text;
    // Compared whole with the returned error, so a row fixes both the path, such as $.rect.x, and
    // the wording after it.
    std::optional<std::string> error;
};

// Test names already say which row failed; keep gtest from dumping bytes.
void PrintTo(const Row &row, std::ostream *out) {
    *out << row.name;
}

constexpr auto content = IslandKind::content;
constexpr auto desmos = IslandKind::desmos;

// The argument is pasted in after the text member, so it must bring its own leading comma, or be
// empty to leave the member out. For example, ,"rect":[] gives an object ending in
// "text":"x","rect":[]}.
std::string selectionWithRect(const std::string &rect) {
    return R"({"v":1,"t":"selection","selectionId":"s","qid":1,"container":"passage",)"
           R"("start":0,"end":1,"text":"x")" +
           rect + "}";
}

// Two good entries come first, so the argument lands at index 2. That is why the annotation_kind
// row expects $.list[2] and shows that the path carries the item's real index.
std::string annotations(const std::string &third) {
    return R"({"v":1,"t":"annot.changed","qid":1,"container":"passage","list":[)"
           R"({"start":0,"end":1,"kind":"highlight"},{"start":2,"end":3,"kind":"underline"},)" +
           third + "]}";
}

// The text goes between the quotes without escaping, so callers must pass nothing that JSON would
// need escaped, such as a quote, a backslash or a line break.
std::string selectionCurrentText(const std::string &text) {
    return R"({"v":1,"t":"selection.current","req":1,"qid":2,"container":"passage","text":")" +
           text + "\"}";
}

// Several rows hold two problems at once and so fix the order of the checks. wrong_string has a
// number for apiVersion but comes from the content island, and the island error wins;
// wrong_string_desmos sends the same text from desmos and reaches the member. missing_before_extra
// lacks qid and adds foo, and the missing member is named first. A change to the order of checks
// shows up here even if each check still works.
const Row kRows[] = {
    {"valid_flag", content, R"({"v":1,"t":"flag.toggle","qid":7})", std::nullopt},
    {"integral_real_id", content, R"({"v":1,"t":"flag.toggle","qid":7.0})", std::nullopt},
    {"negative_zero_id", content, R"({"v":1,"t":"flag.toggle","qid":-0.0})", std::nullopt},
    {"fractional_id", content, R"({"v":1,"t":"flag.toggle","qid":7.5})", "$.qid: expected integer"},
    {"version_real", content, R"({"v":1.0,"t":"flag.toggle","qid":7})", std::nullopt},
    {"version_text", content, R"({"v":"1","t":"flag.toggle","qid":7})", "$.v: expected 1"},
    {"version_missing", content, R"({"t":"flag.toggle","qid":7})", "$.v: expected 1"},
    {"version_two", content, R"({"v":2,"t":"flag.toggle","qid":7})", "$.v: expected 1"},
    {"type_not_text", content, R"({"v":1,"t":3})", "$.t: expected string"},
    {"unknown_type", content, R"({"v":1,"t":"nope"})", "$.t: unknown message type nope"},
    {"to_web_from_page", content, R"({"v":1,"t":"init"})", "$.t: init is not toNative"},
    {"desmos_type_from_content", content, R"({"v":1,"t":"desmos.ready","apiVersion":"1"})",
     "$.t: desmos.ready is not for the content island"},
    {"content_type_from_desmos", desmos, R"({"v":1,"t":"flag.toggle","qid":1})",
     "$.t: flag.toggle is not for the desmos island"},
    {"shared_type_from_desmos", desmos, R"({"v":1,"t":"key","key":"Escape"})", std::nullopt},
    {"key_out_of_range", content, R"({"v":1,"t":"answer.choose","qid":1,"key":"G"})",
     "$.key: does not match ^[A-F]$"},
    {"key_lower_case", content, R"({"v":1,"t":"answer.choose","qid":1,"key":"a"})",
     "$.key: does not match ^[A-F]$"},
    {"key_trailing_line_break", content, R"({"v":1,"t":"answer.choose","qid":1,"key":"A\n"})",
     "$.key: does not match ^[A-F]$"},
    {"input_too_long", content, R"({"v":1,"t":"answer.input","qid":1,"value":"123456"})",
     "$.value: longer than 5"},
    {"input_bad_character", content, R"({"v":1,"t":"answer.input","qid":1,"value":"1a"})",
     "$.value: does not match ^[-0-9./]*$"},
    {"input_empty", content, R"({"v":1,"t":"answer.input","qid":1,"value":""})", std::nullopt},
    {"rect_member_text", content, selectionWithRect(R"(,"rect":{"x":"0","y":0,"w":1,"h":1})"),
     "$.rect.x: expected number"},
    {"rect_missing", content, selectionWithRect(""), "$.rect: missing"},
    {"rect_not_object", content, selectionWithRect(R"(,"rect":[])"), "$.rect: expected object"},
    {"annotation_kind", content, annotations(R"({"start":4,"end":5,"kind":"bold"})"),
     R"($.list[2].kind: expected one of ["highlight","underline"])"},
    {"optional_not_nullable", content,
     R"({"v":1,"t":"annot.changed","qid":1,"container":"passage",)"
     R"("list":[{"start":0,"end":1,"kind":"highlight","color":null}]})",
     R"($.list[0].color: expected one of ["yellow","blue","pink"])"},
    {"list_not_array", content,
     R"({"v":1,"t":"annot.changed","qid":1,"container":"passage","list":{}})",
     "$.list: expected array"},
    {"extra_member", content, R"({"v":1,"t":"flag.toggle","qid":7,"foo":1})",
     "$.foo: unexpected field"},
    {"missing_before_extra", content, R"({"v":1,"t":"flag.toggle","foo":1})", "$.qid: missing"},
    {"extra_in_record", content, selectionWithRect(R"(,"rect":{"x":0,"y":0,"w":1,"h":1,"z":2})"),
     "$.rect.z: unexpected field"},
    {"selection_nothing_selected", content,
     R"({"v":1,"t":"selection.current","req":1,"qid":2,"container":null,"text":null})",
     std::nullopt},
    {"selection_text_at_limit", content, selectionCurrentText(std::string(500, 'x')), std::nullopt},
    {"selection_text_over_limit", content, selectionCurrentText(std::string(501, 'x')),
     "$.text: longer than 500"},
    // U+1F600 is two UTF-16 units (four UTF-8 bytes); é is one unit (two bytes).
    {"utf16_units_pairs", content, selectionCurrentText(std::string(499, 'x') + "\U0001F600"),
     "$.text: longer than 500"},
    {"utf16_units_basic_plane", content,
     selectionCurrentText(std::string(250, 'x') +
                          [] {
                              // The repeat constructor of std::string takes a single char, and
                              // this letter needs two bytes, so the text is built in a loop.
                              std::string accents;
                              // 250 plain letters and 250 accented ones make 500 UTF-16 units but
                              // 750 bytes. The row passes only if units are counted, not bytes.
                              // The row before it has 499 letters and one pair, 501 units but 500
                              // code points, so counting code points would let it through.
                              for (int i = 0; i < 250; ++i) {
                                  accents += "\u00e9";
                              }
                              return accents;
                          }()),
     std::nullopt},
    {"wrong_boolean", content, R"({"v":1,"t":"focus","inIsland":1})",
     "$.inIsland: expected boolean"},
    {"wrong_string", content, R"({"v":1,"t":"desmos.ready","apiVersion":1})",
     "$.t: desmos.ready is not for the content island"},
    {"wrong_string_desmos", desmos, R"({"v":1,"t":"desmos.ready","apiVersion":1})",
     "$.apiVersion: expected string"},
    {"failed_array_item", content,
     R"({"v":1,"t":"module.loaded","moduleId":1,"ms":2,"failed":[1,"2"]})",
     "$.failed[1]: expected integer"},
    {"state_null", desmos, R"({"v":1,"t":"desmos.state","req":1,"state":null})", std::nullopt},
    {"state_missing", desmos, R"({"v":1,"t":"desmos.state","req":1})", "$.state: missing"},
    {"changed_with_member", desmos, R"({"v":1,"t":"desmos.changed","x":null})",
     "$.x: unexpected field"},
    {"error_where_too_long", content,
     R"({"v":1,"t":"error","where":")" + std::string(201, 'w') + R"(","message":""})",
     "$.where: longer than 200"},
    {"array_message", content, R"([1,2])", "$: expected object"},
};

// Needs no state of its own, because the check is a free function; it only carries the row.
class IslandValidationTest : public testing::TestWithParam<Row> {};

TEST_P(IslandValidationTest, NamesTheFirstProblem) {
    const Row &row = GetParam();
    // Both sides are optionals, so an error on a valid row fails just as a missing error on a bad
    // row does. The text is added to the failure output because a row prints as its name alone.
    EXPECT_EQ(validateIslandText(row.kind, row.text), row.error) << row.text;
}

// The last argument replaces gtest's numeric suffixes with the row names.
INSTANTIATE_TEST_SUITE_P(Rows, IslandValidationTest, testing::ValuesIn(kRows),
                         [](const auto &info) { return std::string(info.param.name); });

// Only the prefix is compared, which leaves the rest of the message free to change.
TEST(IslandValidationText, RefusesTextThatIsNotJson) {
    const auto error = validateIslandText(IslandKind::content, "hello");
    // Stops the test here when there is no error, since the next line dereferences the optional.
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->starts_with("not JSON: ")) << *error;
}

// JSON text cannot spell infinity or NaN, so these values are put into an already parsed message
// and given to validateIslandMessage, which takes the message first and the kind second.
TEST(IslandValidationText, RefusesNonFiniteNumbers) {
    // Starts from a message with every other member in order, so that the number is the only thing
    // left to refuse.
    Json message = Json::parse(R"({"v":1,"t":"split.changed","split":0})");
    message["split"] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(validateIslandMessage(message, IslandKind::content), "$.split: expected number");
    message["split"] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(validateIslandMessage(message, IslandKind::content), "$.split: expected number");
    // The integer check needs its own case. It accepts reals with a whole value, such as 7.0, and
    // infinity equals its own truncation, so a test for wholeness alone would accept it.
    message = Json::parse(R"({"v":1,"t":"flag.toggle","qid":0})");
    message["qid"] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(validateIslandMessage(message, IslandKind::content), "$.qid: expected integer");
}

} // namespace
} // namespace quorlan::island
