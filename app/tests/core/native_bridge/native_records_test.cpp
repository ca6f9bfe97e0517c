/*
 * Checks how the JSON documents of the native bridge are read into records, and the text form of
 * the bridge's exception. Each record has a table that pairs a document with either the expected
 * record or the expected error text, and checkCases runs every row through a read function passed
 * in. That function is readText for most records; BatteryStatus passes its own, as its document
 * may be null. The error texts are compared in full, so the wording and the path in them are part
 * of what is pinned.
 */
#include "core/models/json_reader.h"
#include "core/native_bridge/native_bridge_exception.h"
#include "core/native_bridge/native_records.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <variant>

using namespace quorlan;

namespace {

// One document and what it reads as: the record, or the error text.
template <class R> struct Case {
    const char *json;
    // Which alternative is held decides the check: an R means the read must succeed, a string
    // means it must throw JsonFormatError with this text.
    std::variant<R, std::string> expected;
};

// R has to be named at the call, since it cannot be deduced from a braced list; Read is deduced
// and can be a function or a lambda.
template <class R, class Read> void checkCases(const std::vector<Case<R>> &cases, Read read) {
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        // get_if gives a null pointer when the row holds an error text, which leads to the other
        // branch.
        if (const auto *record = std::get_if<R>(&c.expected)) {
            EXPECT_EQ(read(c.json), *record);
        } else {
            try {
                read(c.json);
                // Reached only when the read did not throw; without it, a wrongly accepted
                // document would pass unnoticed.
                ADD_FAILURE() << "read without error";
            } catch (const JsonFormatError &error) {
                // One side is a std::string, so this compares the characters and not the pointers.
                EXPECT_EQ(error.what(), std::get<std::string>(c.expected));
            }
        }
    }
}

template <class R> R readText(const char *json) {
    return readJsonText<R>(json);
}

} // namespace

// displays may have a fraction, which is cut off: 2.7 reads as 2. Unknown keys such as extra are
// ignored. A missing apps is an error and not an empty list, and an error inside the list names
// the element by index, as in $.apps[0].closable.
TEST(NativeRecords, PrecheckReport) {
    checkCases<PrecheckReport>(
        {
            {R"({"ok":true,"displays":1,"remote":false,"vm":false,"apps":[]})",
             PrecheckReport{true, 1, false, false, {}}},
            {R"({"ok":false,"displays":2.7,"remote":true,"vm":true,"extra":1,"apps":[
                 {"exe":"zoom","name":"Zoom","closable":true},
                 {"exe":"obs","name":"OBS","closable":false}]})",
             PrecheckReport{false, 2, true, true, {{"zoom", "Zoom", true}, {"obs", "OBS", false}}}},
            {R"({"ok":true,"displays":1,"remote":false,"vm":false})",
             "Missing required key $.apps"},
            {R"({"ok":true,"displays":"1","remote":false,"vm":false,"apps":[]})",
             "Expected a number at $.displays, got String"},
            {R"({"ok":true,"displays":1,"remote":false,"vm":false,"apps":[{"exe":"a","name":"A"}]})",
             "Missing required key $.apps[0].closable"},
            {R"([1])", "Expected a JSON object at $, got List"},
        },
        readText<PrecheckReport>);
    // A syntax error's text belongs to the JSON parser; its kind is the reader's.
    EXPECT_THROW(readText<PrecheckReport>(R"({"ok":)"), JsonFormatError);
}

// All four keys are required strings. precheck stays text even when it looks like JSON, so "{}" is
// kept as two characters.
TEST(NativeRecords, LockdownProof) {
    checkCases<LockdownProof>(
        {
            {R"({"key_id":"k1","mac":"ab","app_version":"0.3.2","precheck":"{}"})",
             LockdownProof{"k1", "ab", "0.3.2", "{}"}},
            {R"({"key_id":"k1","mac":"ab","app_version":"0.3.2"})",
             "Missing required key $.precheck"},
            {R"({"key_id":1,"mac":"ab","app_version":"0.3.2","precheck":"{}"})",
             "Expected String at $.key_id, got int"},
        },
        readText<LockdownProof>);
}

// Only available is required. A missing or null version or bytes reads as no value, and a missing
// or null is_delta as false. bytes drops its fraction, 12.9 giving 12, but 1e300 fits no integer
// and is refused with the same message as a wrong kind.
TEST(NativeRecords, UpdateInfo) {
    checkCases<UpdateInfo>(
        {
            {R"({"available":true,"version":"0.4.0","is_delta":true,"bytes":12})",
             UpdateInfo{true, "0.4.0", true, 12}},
            {R"({"available":true,"version":"0.4.0","bytes":12.0})",
             UpdateInfo{true, "0.4.0", false, 12}},
            {R"({"available":false,"version":null,"is_delta":null,"bytes":null})",
             UpdateInfo{false, std::nullopt, false, std::nullopt}},
            {R"({"available":true,"bytes":12.9})", UpdateInfo{true, std::nullopt, false, 12}},
            {R"({"version":"0.4.0"})", "Missing required key $.available"},
            {R"({"available":true,"is_delta":1})", "Expected bool at $.is_delta, got int"},
            {R"({"available":true,"bytes":1e300})", "Expected a number at $.bytes, got double"},
        },
        readText<UpdateInfo>);
}

// ran is required even when found is false, while exit_code may be null, which reads as no value.
// A code given as text is refused.
TEST(NativeRecords, LegacyUninstall) {
    checkCases<LegacyUninstall>(
        {
            {R"({"found":true,"ran":true,"exit_code":3})", LegacyUninstall{true, true, 3}},
            {R"({"found":false,"ran":false,"exit_code":null})",
             LegacyUninstall{false, false, std::nullopt}},
            {R"({"found":false})", "Missing required key $.ran"},
            {R"({"found":true,"ran":true,"exit_code":"3"})",
             "Expected a number at $.exit_code, got String"},
        },
        readText<LegacyUninstall>);
}

TEST(NativeRecords, BatteryStatus) {
    using Reading = std::optional<BatteryStatus>;
    // Two kinds of absence are kept apart: the document null gives no status at all, whereas a
    // missing or null percent gives a status without a percentage. That is why R is the optional
    // here.
    checkCases<Reading>(
        {
            {"null", Reading()},
            {R"({"percent":80,"charging":false,"has_battery":true})",
             Reading(BatteryStatus{80, false, true})},
            {R"({"percent":null,"charging":true,"has_battery":false})",
             Reading(BatteryStatus{std::nullopt, true, false})},
            {R"({"charging":true,"has_battery":true})",
             Reading(BatteryStatus{std::nullopt, true, true})},
            {R"({"percent":80,"has_battery":true})", "Missing required key $.charging"},
            {R"({"percent":80,"charging":"yes","has_battery":true})",
             "Expected bool at $.charging, got String"},
            {"[]", "Expected a JSON object at $, got List"},
        },
        [](const char *json) { return BatteryStatus::fromJson(json); });
}

TEST(NativeBridgeException, TextForm) {
    // The third argument is added after the code; with nullopt the comma goes too. The temporary
    // exception lives until the comparison is done, so the pointer from what() is still valid.
    EXPECT_STREQ(NativeBridgeException(-5, "qn_open", "qn_open: altered").what(),
                 "NativeBridgeException(qn_open: -5, qn_open: altered)");
    EXPECT_STREQ(NativeBridgeException(-99, "qn_seal", std::nullopt).what(),
                 "NativeBridgeException(qn_seal: -99)");
}
