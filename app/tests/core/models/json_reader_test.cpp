/*
 * Checks the JSON layer beneath the records: typed reads by key, the paths and wording of format
 * errors, text parsing limits, and timestamps. Most reads are table rows that pair a document with
 * a small lambda; one parameterized test runs each row and compares either the value or the exact
 * error. The lambdas turn their results into JSON so that integers, texts, lists and missing
 * values fit one table. Separate tests cover the root object, the free helper functions and time
 * formatting. The local time test changes the process time zone and puts it back.
 */
#include "core/models/attempt_lite.h"
#include "core/models/json_reader.h"
#include "model_test_support.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorlan {
namespace {

using std::chrono::microseconds;

// Gives an instant as a plain count of microseconds, so that a table row can hold the expected
// value as a number; no instant becomes null.
Json micros(const std::optional<Instant> &instant) {
    return instant ? Json(instant->time_since_epoch().count()) : Json(nullptr);
}

// One read on the document's root object: either the value it gives (as JSON,
// null for no value) or the exact text of the format error it raises.
struct ReaderCase {
    // Becomes part of the test's name once other characters are replaced by underscores, so names
    // must still differ after that: "int null" and "int_null" would clash.
    const char *name;
    const char *document;
    // Reads a fixed key, so the row's document has to use the key that its lambda asks for.
    std::function<Json(const JsonReader &)> read;
    // Not looked at when error is set; failing rows pass nullptr just to reach the next member.
    Json value = nullptr;
    // Empty means that the read must succeed.
    std::string error = {};
};

// A number with no fraction is accepted if it fits 64 bits: 3.0 gives 3, while 3.5 and 9.3e18 are
// refused.
const auto integer = [](const JsonReader &r) { return Json(r.integer("id")); };
// A missing key and a null both give no value, but a value of the wrong kind is still an error.
const auto optInt = [](const JsonReader &r) {
    const auto id = r.optInt("id");
    return id ? Json(*id) : Json(nullptr);
};
const auto text = [](const JsonReader &r) { return Json(r.string("title")); };
const auto optText = [](const JsonReader &r) {
    const auto title = r.optString("title");
    return title ? Json(*title) : Json(nullptr);
};
const auto flag = [](const JsonReader &r) { return Json(r.boolean("ok")); };
// A reader cannot be stored as JSON, so its path stands for it; this also shows that the key was
// added to the parent's path.
const auto child = [](const JsonReader &r) { return Json(r.child("timing").path()); };
const auto optChild = [](const JsonReader &r) {
    const auto timing = r.optChild("timing");
    return timing ? Json(timing->path()) : Json(nullptr);
};
// Fraction digits past the sixth are dropped: .1234567 gives 123456 microseconds, and a short ",5"
// gives 500000.
const auto instant = [](const JsonReader &r) { return micros(r.timestamp("server_now")); };
const auto optInstant = [](const JsonReader &r) { return micros(r.optTimestamp("server_now")); };
const auto ids = [](const JsonReader &r) { return Json(r.intList("ids")); };
// A list of objects, each read for its "id".
const auto listIds = [](const JsonReader &r) {
    return Json(r.list("modules", [](const JsonReader &m) { return m.integer("id"); }));
};
// The inner lambda gets a reader for one element, whose path carries the index. That is how an
// error can name $.modules[1].id.
const auto optListIds = [](const JsonReader &r) {
    const auto list = r.optList("modules", [](const JsonReader &m) { return m.integer("id"); });
    return list ? Json(*list) : Json(nullptr);
};
// A map of texts re-keyed by integers, written back as "key=value" pairs.
const auto intKeyed = [](const JsonReader &r) {
    Json pairs = Json::array();
    // The inner map() call finishes before jsonIntKeys() starts, so a value that is not text is
    // reported ahead of a bad key, even one that comes earlier. Keys may have blanks around them
    // or be hexadecimal: "0x12F" is 256 + 47 = 303.
    for (const auto &[key, value] : jsonIntKeys(r.map("answers", jsonString), r.pathOf("answers")))
        pairs.push_back(std::to_string(key) + "=" + value);
    return pairs;
};
// Reads the text first, so a number fails as "Expected String" before any name is compared.
// Writing the enum back shows that both directions agree.
const auto kind = [](const JsonReader &r) {
    return Json(toWire(fromWire<AttemptKind>(r.string("kind"), r.pathOf("kind"))));
};
const auto nestedId = [](const JsonReader &r) {
    return Json(r.child("attempt").child("timing").integer("id"));
};

// 2026-10-11T09:00:00Z in microseconds since 1970.
constexpr std::int64_t k0900 = 1791709200LL * 1000000;

// Rows that fail give nullptr and then the exact message. The limits are tested from both sides:
// the largest and smallest 64-bit integers are read, and one past the largest is refused with "got
// int", since it is still an integer in the text. Timestamps with an offset are reduced to UTC, so
// 04:30 at -0430 is 09:00. Month 13 of 2026 is not refused but carries into January 2027, while a
// year of 999999 is out of range.
const ReaderCase kCases[] = {
    // Integers: a real with no fraction is an integer; nothing else is coerced.
    {"int", R"({"id": 3})", integer, 3},
    {"int from integral real", R"({"id": 3.0})", integer, 3},
    {"int from real with fraction", R"({"id": 3.5})", integer, nullptr,
     "Expected an integer at $.id, got double"},
    {"int from text", R"({"id": "3"})", integer, nullptr,
     "Expected an integer at $.id, got String"},
    {"int from bool", R"({"id": true})", integer, nullptr, "Expected an integer at $.id, got bool"},
    {"int missing", R"({})", integer, nullptr, "Missing required key $.id"},
    {"int null", R"({"id": null})", integer, nullptr, "Expected an integer at $.id, got null"},
    {"optInt missing", R"({})", optInt, nullptr},
    {"optInt null", R"({"id": null})", optInt, nullptr},
    {"optInt wrong kind", R"({"id": [1]})", optInt, nullptr,
     "Expected an integer at $.id, got List"},
    {"int largest", R"({"id": 9223372036854775807})", integer, 9223372036854775807LL},
    {"int smallest", R"({"id": -9223372036854775808})", integer, INT64_MIN},
    {"int smallest as real", R"({"id": -9.223372036854775808e18})", integer, INT64_MIN},
    {"int beyond 64 bits", R"({"id": 9223372036854775808})", integer, nullptr,
     "Expected an integer at $.id, got int"},
    {"integral real beyond 64 bits", R"({"id": 9.3e18})", integer, nullptr,
     "Expected an integer at $.id, got double"},
    {"huge integral real", R"({"id": 1e300})", integer, nullptr,
     "Expected an integer at $.id, got double"},
    // Texts and booleans.
    {"text", R"({"title": "Algebra"})", text, "Algebra"},
    {"text null", R"({"title": null})", text, nullptr, "Expected String at $.title, got null"},
    {"text from number", R"({"title": 12})", text, nullptr, "Expected String at $.title, got int"},
    {"optString null", R"({"title": null})", optText, nullptr},
    {"optString wrong kind", R"({"title": {}})", optText, nullptr,
     "Expected String at $.title, got Map"},
    {"bool", R"({"ok": false})", flag, false},
    {"bool from number", R"({"ok": 1})", flag, nullptr, "Expected bool at $.ok, got int"},
    {"bool from text", R"({"ok": "true"})", flag, nullptr, "Expected bool at $.ok, got String"},
    {"bool from real", R"({"ok": 1.5})", flag, nullptr, "Expected bool at $.ok, got double"},
    // Objects, lists and nested paths.
    {"child path", R"({"timing": {}})", child, "$.timing"},
    {"child null", R"({"timing": null})", child, nullptr,
     "Expected a JSON object at $.timing, got null"},
    {"child list", R"({"timing": []})", child, nullptr,
     "Expected a JSON object at $.timing, got List"},
    {"optChild null", R"({"timing": null})", optChild, nullptr},
    {"nested path", R"({"attempt": {"timing": {"id": "x"}}})", nestedId, nullptr,
     "Expected an integer at $.attempt.timing.id, got String"},
    {"nested missing", R"({"attempt": {"timing": {}}})", nestedId, nullptr,
     "Missing required key $.attempt.timing.id"},
    {"list", R"({"modules": [{"id": 1}, {"id": 2}]})", listIds, Json::array({1, 2})},
    {"empty list", R"({"modules": []})", listIds, Json::array()},
    {"list of object", R"({"modules": {}})", listIds, nullptr,
     "Expected a JSON array at $.modules, got Map"},
    {"list element not object", R"({"modules": [{"id": 1}, 7]})", listIds, nullptr,
     "Expected a JSON object at $.modules[1], got int"},
    {"list element path", R"({"modules": [{"id": 1}, {}]})", listIds, nullptr,
     "Missing required key $.modules[1].id"},
    {"optList null", R"({"modules": null})", optListIds, nullptr},
    {"intList", R"({"ids": [1, 2.0, -3]})", ids, Json::array({1, 2, -3})},
    {"intList element", R"({"ids": [1, "2"]})", ids, nullptr,
     "Expected an integer at $.ids[1], got String"},
    {"intList not list", R"({"ids": 1})", ids, nullptr, "Expected a JSON array at $.ids, got int"},
    // Integer keys: values are checked before keys.
    {"int keys", R"({"answers": {"301": "A", " 302 ": "B", "0x12F": "C", "-4": "D"}})", intKeyed,
     Json::array({"301=A", "302=B", "303=C", "-4=D"})},
    {"int key not a number", R"({"answers": {"301": "A", "abc": "B"}})", intKeyed, nullptr,
     "Expected an integer key at $.answers.abc"},
    {"int key with fraction", R"({"answers": {"3.5": "A"}})", intKeyed, nullptr,
     "Expected an integer key at $.answers.3.5"},
    {"int key beyond 64 bits", R"({"answers": {"9223372036854775808": "A"}})", intKeyed, nullptr,
     "Expected an integer key at $.answers.9223372036854775808"},
    {"map value before key", R"({"answers": {"abc": "A", "302": 2}})", intKeyed, nullptr,
     "Expected a string at $.answers.302, got int"},
    {"map not object", R"({"answers": []})", intKeyed, nullptr,
     "Expected a JSON object at $.answers, got List"},
    // Enumerations: exact wire names only, every name listed.
    {"enum", R"({"kind": "midterm"})", kind, "midterm"},
    {"enum wrong case", R"({"kind": "pastPaper"})", kind, nullptr,
     R"(Unknown value "pastPaper" at $.kind (expected one of pastpaper, midterm))"},
    {"enum not text", R"({"kind": 1})", kind, nullptr, "Expected String at $.kind, got int"},
    // Timestamps.
    {"timestamp Z", R"({"server_now": "2026-10-11T09:00:00Z"})", instant, k0900},
    {"timestamp lower z", R"({"server_now": "2026-10-11T09:00:00z"})", instant, k0900},
    {"timestamp fraction", R"({"server_now": "2026-10-11T09:00:00.1234567Z"})", instant,
     k0900 + 123456},
    {"timestamp short fraction", R"({"server_now": "2026-10-11T09:00:00,5Z"})", instant,
     k0900 + 500000},
    {"timestamp offset", R"({"server_now": "2026-10-11T11:00:00+02:00"})", instant, k0900},
    {"timestamp negative offset", R"({"server_now": "2026-10-11T04:30:00-0430"})", instant, k0900},
    {"timestamp offset hours only", R"({"server_now": "2026-10-11T11:00+02"})", instant, k0900},
    {"timestamp blank before zone", R"({"server_now": "2026-10-11 09:00:00 Z"})", instant, k0900},
    {"timestamp basic form", R"({"server_now": "20261011T090000Z"})", instant, k0900},
    {"timestamp hour only", R"({"server_now": "2026-10-11T09Z"})", instant, k0900},
    {"timestamp signed year", R"({"server_now": "+002026-10-11T09:00:00Z"})", instant, k0900},
    {"timestamp month carries", R"({"server_now": "2026-13-01T00:00:00Z"})", instant,
     1798761600LL * 1000000},
    {"timestamp slashes", R"({"server_now": "11/10/2026"})", instant, nullptr,
     R"(Expected an ISO-8601 timestamp at $.server_now, got "11/10/2026")"},
    {"timestamp zone without time", R"({"server_now": "2026-10-11Z"})", instant, nullptr,
     R"(Expected an ISO-8601 timestamp at $.server_now, got "2026-10-11Z")"},
    {"timestamp empty fraction", R"({"server_now": "2026-10-11T09:00:00.Z"})", instant, nullptr,
     R"(Expected an ISO-8601 timestamp at $.server_now, got "2026-10-11T09:00:00.Z")"},
    {"timestamp one-digit minute", R"({"server_now": "2026-10-11T09:0Z"})", instant, nullptr,
     R"(Expected an ISO-8601 timestamp at $.server_now, got "2026-10-11T09:0Z")"},
    {"timestamp trailing text", R"({"server_now": "2026-10-11T09:00:00Z "})", instant, nullptr,
     R"(Expected an ISO-8601 timestamp at $.server_now, got "2026-10-11T09:00:00Z ")"},
    {"timestamp beyond range", R"({"server_now": "999999-01-01T00:00:00Z"})", instant, nullptr,
     R"(Expected an ISO-8601 timestamp at $.server_now, got "999999-01-01T00:00:00Z")"},
    {"timestamp number", R"({"server_now": 1791709200})", instant, nullptr,
     "Expected String at $.server_now, got int"},
    {"optTimestamp null", R"({"server_now": null})", optInstant, nullptr},
    {"optTimestamp bad text", R"({"server_now": "soon"})", optInstant, nullptr,
     R"(Expected an ISO-8601 timestamp at $.server_now, got "soon")"},
};

class ReaderTable : public ::testing::TestWithParam<ReaderCase> {};

// Runs one row. The reader is made on the root object, so paths in the expected messages begin
// with "$".
TEST_P(ReaderTable, ReadsOrFailsWithTheExactMessage) {
    const ReaderCase &c = GetParam();
    const Json document = parseJson(c.document);
    const JsonReader reader = JsonReader::of(document);
    // The branches are exclusive: a row checks either its value or its error. A format error in
    // the first branch is not caught here and fails the test.
    if (c.error.empty()) {
        EXPECT_EQ(c.read(reader), c.value);
    } else {
        try {
            const Json value = c.read(reader);
            // Reached when a read that should fail succeeds; the value is printed to show what was
            // accepted.
            ADD_FAILURE() << "read gave " << value.dump();
        } catch (const JsonFormatError &error) {
            // One side is a std::string, so this compares the characters and not the pointers.
            EXPECT_EQ(error.what(), c.error);
        }
    }
}

// GoogleTest allows only letters, digits and underscores in these names, so the row's name is
// rewritten: "int from bool" becomes "int_from_bool".
INSTANTIATE_TEST_SUITE_P(Cases, ReaderTable, ::testing::ValuesIn(kCases), [](const auto &info) {
    std::string name = info.param.name;
    for (char &ch : name) {
        // isalnum() is undefined for negative values other than EOF, which a plain char can hold;
        // hence the cast.
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return name;
});

TEST(JsonReader, RootMustBeAnObject) {
    const Json list = parseJson("[1]");
    try {
        (void)JsonReader::of(list);
        // Reached only if no exception came, so a silent success cannot pass.
        FAIL();
    } catch (const JsonFormatError &error) {
        // Both sides are C strings here, and EXPECT_EQ would compare their addresses.
        EXPECT_STREQ(error.what(), "Expected a JSON object at $, got List");
    }
    const Json number = parseJson("2");
    // A path can be passed for a value that is not the document's root; the check for an object
    // applies there as well.
    EXPECT_THROW((void)JsonReader::of(number, "$.modules[0]"), JsonFormatError);
}

// The dot inside the key is not escaped, so the path reads as if it had two steps. The lookup is
// not affected, because child() takes the key whole and does not split the path.
TEST(JsonReader, PathOfAppendsTheKeyAsItStands) {
    const Json document = parseJson(R"({"a.b": {}})");
    const JsonReader reader = JsonReader::of(document, "$.x[2]");
    EXPECT_EQ(reader.pathOf("a.b"), "$.x[2].a.b");
    EXPECT_EQ(reader.child("a.b").path(), "$.x[2].a.b");
}

// The two calls differ on null: require() accepts a key that is present with null, whereas has()
// is false for it.
TEST(JsonReader, RequireGivesNullForAPresentNullKey) {
    const Json document = parseJson(R"({"a": null})");
    EXPECT_TRUE(JsonReader::of(document).require("a").is_null());
    EXPECT_FALSE(JsonReader::of(document).has("a"));
}

TEST(JsonText, SyntaxErrorsAreFormatErrors) {
    // In order: no text, an unclosed object, a misspelt literal, text after the end, a number too
    // large for a double, and a byte that is not valid UTF-8. The number is well formed as JSON,
    // so range errors must be turned into format errors as well.
    for (const char *text : {"", "{", R"({"a": tru})", "{\"a\": 1} x", "1e400", "[\"\xff\"]"})
        EXPECT_THROW((void)parseJson(text), JsonFormatError) << text;
}

// The limit itself is allowed and one level more is not. The last text ends in an escaped quote
// after 1000 brackets, so a depth count has to follow escapes to know where the text stops.
TEST(JsonText, NestingDeeperThanTheLimitIsAFormatError) {
    const std::string deep =
        std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']');
    EXPECT_THROW((void)parseJson(deep), JsonFormatError);
    const std::string limit = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    EXPECT_NO_THROW((void)parseJson(limit));
    // Brackets inside texts do not count.
    EXPECT_NO_THROW((void)parseJson("{\"a\": \"" + std::string(1000, '[') + "\\\"\"}"));
}

// These helpers take a bare value and a ready-made path, which they use in messages as given. The
// text helper says "a string" where JsonReader::string() says "String", so the two wordings must
// not be merged without changing the expected messages.
TEST(JsonHelpers, StringAndIntListNameTheGivenPath) {
    try {
        (void)jsonString(Json(2), "$.answers.301.1001");
        FAIL();
    } catch (const JsonFormatError &error) {
        EXPECT_STREQ(error.what(), "Expected a string at $.answers.301.1001, got int");
    }
    try {
        (void)jsonIntList(Json("x"), "$.flagged.301");
        FAIL();
    } catch (const JsonFormatError &error) {
        EXPECT_STREQ(error.what(), "Expected a JSON array at $.flagged.301, got String");
    }
}

TEST(JsonHelpers, StringKeyedWritesKeysInOrder) {
    // 302 is put in first on purpose: a container that sorts its keys would give 301 first and
    // fail the checks below.
    const OrderedMap<std::int64_t, int> byId{{302, 1}, {301, 2}};
    const auto byText = stringKeyed(byId);
    // Asserted so that begin() and the step after it are known to point at real entries.
    ASSERT_EQ(byText.size(), 2u);
    EXPECT_EQ(byText.begin()->first, "302");
    EXPECT_EQ(std::next(byText.begin())->first, "301");
    // The path is used for errors; turning the keys back into integers must give an equal map,
    // order included.
    EXPECT_EQ(jsonIntKeys(byText, "$"), byId);
}

TEST(JsonHelpers, EnumFirstMatchAndDefaultPath) {
    // The third member is the text being matched, and both entries share it. The first entry wins,
    // and the message lists the shared text twice.
    static constexpr EnumMember<int> members[] = {{1, "one", "x"}, {2, "two", "x"}};
    EXPECT_EQ(jsonEnum<int>(members, "x"), 1);
    try {
        (void)jsonEnum<int>(members, "X");
        FAIL();
    } catch (const JsonFormatError &error) {
        EXPECT_STREQ(error.what(), R"(Unknown value "X" at $ (expected one of x, x))");
    }
}

TEST(Timestamp, FormatWritesUtcMillisecondsAndCutsTheRest) {
    struct Case {
        std::int64_t micros;
        const char *text;
    };
    // Cutting goes towards the past, not towards zero: one microsecond before 1970 is written as
    // .999 of the previous second. Years above 9999 get a fifth digit without a plus sign, and
    // negative years keep four digits after the minus.
    const Case cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {k0900 + 123999, "2026-10-11T09:00:00.123Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
        {253402300800LL * 1000000, "10000-01-01T00:00:00.000Z"},
        {-62198755200LL * 1000000, "-0001-01-01T00:00:00.000Z"},
    };
    for (const Case &c : cases) {
        const Instant at{microseconds(c.micros)};
        EXPECT_EQ(formatTimestamp(at), c.text);
        // What is written reads back, to the millisecond.
        const auto back = parseTimestamp(c.text);
        // Ends the test before the empty result would be dereferenced below.
        ASSERT_TRUE(back) << c.text;
        // The texts are compared and not the instants, because the cut digits are gone: 123999
        // microseconds come back as 123000.
        EXPECT_EQ(formatTimestamp(*back), c.text);
    }
    // No instant is written as a JSON null, not as an empty text.
    EXPECT_EQ(formatTimestamp(std::optional<Instant>{}), Json(nullptr));
}

// Text without a zone depends on the process setting, so the test fixes TZ and restores it at the
// end. The checks use EXPECT, which carries on after a mismatch; an ASSERT would return early and
// leave the changed zone to later tests.
TEST(Timestamp, TextWithoutZoneIsLocalTime) {
    const char *saved = std::getenv("TZ");
    // Copied because setenv() may invalidate the pointer that getenv() returned. In POSIX notation
    // the sign is reversed, so the -02 set next means two hours ahead of UTC.
    const std::string previous = saved ? saved : "";
    ::setenv("TZ", "XST-02", 1); // two hours east of UTC, no daylight saving
    ::tzset();
    // 11:00 local time less two hours is 09:00 UTC, which is k0900.
    EXPECT_EQ(parseTimestamp("2026-10-11T11:00:00"), Instant(microseconds(k0900)));
    EXPECT_EQ(parseTimestamp("2026-10-11 11:00:00.250"), Instant(microseconds(k0900 + 250000)));
    // A date alone means local midnight, which is 22:00 UTC on the day before.
    EXPECT_EQ(formatTimestamp(*parseTimestamp("2026-10-11")), "2026-10-10T22:00:00.000Z");
    // From here saved serves only as a flag that tells an unset TZ from one set to an empty text;
    // the value comes from the copy. The tzset() call at the end makes the C library take up the
    // restored zone.
    if (saved)
        ::setenv("TZ", previous.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

} // namespace
} // namespace quorlan
