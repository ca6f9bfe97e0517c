// The frame's paths that real bodies cannot reach on demand: faults, output
// hand-over, flags, and strict UTF-8.
#include "ffi/frame.h"
#include "util/utf8.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace quorlan::native::frame {
namespace {

// Turns the C copy into an optional and releases it with std::free, as copyLastError hands
// ownership to its caller. Despite the name, nothing here clears the stored error; that is left to
// LastError::clear or the next guard.
std::optional<std::string> takeLastError() {
    char *copy = copyLastError();
    if (copy == nullptr)
        return std::nullopt;
    std::string text(copy);
    std::free(copy);
    return text;
}

// An FfiError keeps its own status and text. Anything else that is thrown becomes -99 with "panic:
// " in front of its text, and a value that is not an exception object gets a fixed text. No
// exception may leave guard, because its callers are C functions.
TEST(Frame, FailuresAndFaultsBecomeStatusAndText) {
    struct Case {
        const char *label;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*body)();
        std::int32_t status;
        const char *text;
    };
    const Case cases[] = {
        {"success", [] {}, 0, nullptr},
        {"failure", [] { throw FfiError(Status::kCrypto, "AES-GCM encryption failed"); }, -5,
         "qn_x: AES-GCM encryption failed"},
        {"fault with a text", [] { throw std::runtime_error("boom"); }, -99, "qn_x: panic: boom"},
        {"fault without a text", [] { throw 42; }, -99, "qn_x: panic: unknown panic"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // An old text is planted before each case. Without it the success case would pass even if
        // guard never cleared the last error.
        LastError::set("left from before");
        EXPECT_EQ(guard("qn_x", c.body), c.status);
        EXPECT_EQ(takeLastError(), c.text ? std::optional<std::string>(c.text) : std::nullopt);
    }
}

// A truth export has no room for a status: 0 means both "false" and "failed". Only the last error
// tells the two apart.
TEST(Frame, TruthExportsAnswerZeroAfterAFault) {
    EXPECT_EQ(guardTruth("qn_away_now", [] { return true; }), 1);
    EXPECT_EQ(guardTruth("qn_away_now", [] { return false; }), 0);
    // The return type is spelled out because a body that only throws would be deduced as returning
    // void.
    EXPECT_EQ(guardTruth("qn_away_now", []() -> bool { throw std::logic_error("no display"); }), 0);
    EXPECT_EQ(takeLastError(), "qn_away_now: panic: no display");
}

TEST(Frame, LastErrorCopyShowsNulBytesAsSpaces) {
    // The length is given because the literal holds a NUL: "qn_x: a" is 7 bytes, the NUL and "b"
    // make 9. Built without it, the string would end after the "a".
    LastError::set(std::string("qn_x: a\0b", 9));
    EXPECT_EQ(takeLastError(), "qn_x: a b");
    LastError::clear();
    EXPECT_EQ(copyLastError(), nullptr);
}

// Every text is checked before the first slot is written. Otherwise a caller that sees a failure
// and ignores its slots would leak the first text.
TEST(Frame, TextOutputsAreAllOrNothing) {
    char *first = nullptr;
    char *second = nullptr;
    const auto status = guard("qn_pkce_new", [&] {
        // The first text is fine, and the second has a NUL at index 4 of its 10 bytes. A C string
        // would be cut to "chal" there, so the whole call fails.
        writeTexts({{&first, "verifier"}, {&second, std::string_view("chal\0lenge", 10)}});
    });
    EXPECT_EQ(status, -99);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(takeLastError(), "qn_pkce_new: output contained a NUL byte");

    ASSERT_EQ(guard("qn_pkce_new", [&] { writeTexts({{&first, "v"}, {&second, "c"}}); }), 0);
    EXPECT_STREQ(first, "v");
    EXPECT_STREQ(second, "c");
    std::free(first);
    std::free(second);
}

TEST(Frame, EmptyByteOutputIsANonNullPointerWithLengthZero) {
    std::uint8_t *out = nullptr;
    // Starts at 9 so that the zero checked below must have been written.
    std::size_t len = 9;
    writeBytes(&out, &len, OwnedBytes());
    // Non-NULL keeps an empty result distinct from the NULL that a refused call leaves.
    EXPECT_NE(out, nullptr);
    EXPECT_EQ(len, 0u);
}

// 0 and 1 pass and everything else is refused with the value in hexadecimal. The case with only
// the top bit set shows that flags are treated as unsigned.
TEST(Frame, LockFlagsAreZeroOrOne) {
    struct Case {
        std::uint32_t flags;
        const char *text;
    };
    const Case cases[] = {{0, nullptr},
                          {1, nullptr},
                          {2, "qn_lock_enter: unknown lock flags 0x2"},
                          {255, "qn_lock_enter: unknown lock flags 0xff"},
                          {0x80000000u, "qn_lock_enter: unknown lock flags 0x80000000"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(guard("qn_lock_enter", [&] { requireLockFlags(c.flags); }), c.text ? -1 : 0);
        EXPECT_EQ(takeLastError(), c.text ? std::optional<std::string>(c.text) : std::nullopt);
    }
}

TEST(Utf8, StrictValidation) {
    struct Case {
        std::string_view text;
        bool valid;
    };
    // The refused forms would decode to something if the rules were loose: C0 AF gives 0x2F, a
    // second spelling of "/", and F4 90 80 80 gives 0x110000, one past the last code point. F4 8F
    // BF BF is the highest form that is accepted.
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"\xC3\xA9", true},         // é
        {"\xE2\x82\xAC", true},     // €
        {"\xF0\x9F\x98\x80", true}, // U+1F600
        {"\xF4\x8F\xBF\xBF", true}, // U+10FFFF
        {"\xFF", false},
        {"\x80", false},                 // lone continuation
        {"\xC0\xAF", false},             // overlong "/"
        {"\xE0\x80\xAF", false},         // overlong "/"
        {"\xF0\x80\x80\xAF", false},     // overlong "/"
        {"\xED\xA0\x80", false},         // surrogate U+D800
        {"\xF4\x90\x80\x80", false},     // U+110000
        {"\xE2\x82", false},             // cut short
        {"\xC3\x28", false},             // bad continuation
        {"\xF8\x88\x80\x80\x80", false}, // five-byte form
    };
    for (const Case &c : cases) {
        // PrintToString escapes bytes that are not printable, so a failure message stays readable
        // for ill-formed input.
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(isValidUtf8(c.text), c.valid);
    }
}

} // namespace
} // namespace quorlan::native::frame
