// The lockdown proof under a test key, against digests computed outside
// this code (Python's hmac module).
#include "ffi/ffi_error.h"
#include "lock/lock_state.h"
#include "proof/proof.h"

#include <gtest/gtest.h>
#include <string>

namespace quorlan::native {
namespace {

// Checks the proof text and its MAC from the outside. The proof tests bring a LockState into shape
// with setAppVersionOnce, enter and release, then hand it to buildProof with a key, an attempt
// number and a nonce. failureOf reduces a call to its status and message, and macOf cuts the
// digest out of a finished proof so that two proofs can be compared. A proof needs both a version
// and a lockdown, so tests set both first unless a refusal is what they check.
constexpr const char *kTestKey =
    "k1:00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
constexpr const char *kPrecheck = R"({"ok":true,"displays":1,"remote":false,"vm":false,"apps":[]})";

// The proof itself is dropped: kOk with an empty text only says that buildProof returned.
// Exceptions other than FfiError pass through and fail the test.
std::pair<Status, std::string> failureOf(const LockState &state, std::string_view key) {
    try {
        buildProof(state, key, 1, "nonce");
        return {Status::kOk, ""};
    } catch (const FfiError &error) {
        return {error.status(), error.what()};
    }
}

std::string macOf(const LockState &state, std::int64_t attempt, std::string_view nonce) {
    const std::string proof = buildProof(state, kTestKey, attempt, nonce);
    // The marker "mac":" is 7 characters long, so start lands on the first digit. The 64 hex
    // digits are a 32-byte digest.
    const auto start = proof.find("\"mac\":\"") + 7;
    return proof.substr(start, 64);
}

TEST(ProofKey, ParsesIdAndKey) {
    struct Case {
        const char *text;
        std::optional<ProofKey> key;
    };
    // Text splits at the first colon, so a:b:c gives id a and key b:c. Without a colon the whole
    // text is the key, under the id dev1. Blanks around either part are dropped, and an empty part
    // beside a colon gives no key. That b:c passes shows that parse leaves the hex check to
    // buildProof.
    const Case cases[] = {
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abcd", ProofKey{"dev1", "abcd"}},
        {"  k7 : 00ff \n", ProofKey{"k7", "00ff"}},
        {"a:b:c", ProofKey{"a", "b:c"}},
        {":00ff", std::nullopt},
        {"k7:", std::nullopt},
        {"k7:  ", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<ProofKey> key = ProofKey::parse(c.text);
        // ASSERT ends the test on a mismatch, so c.key is not dereferenced below while empty.
        ASSERT_EQ(key.has_value(), c.key.has_value());
        if (key) {
            EXPECT_EQ(key->keyId, c.key->keyId);
            EXPECT_EQ(key->keyHex, c.key->keyHex);
        }
    }
}

TEST(Proof, MatchesIndependentlyComputedDigests) {
    LockState state;
    state.setAppVersionOnce("0.3.2");
    state.enter(kPrecheck);
    EXPECT_EQ(
        buildProof(state, kTestKey, -1, "nonce-\xC3\xA9"),
        R"({"key_id":"k1","mac":"8bc891fc9399894b281335477f5cca540f7c2e03409c39efaf958855ad4276db",)"
        R"("app_version":"0.3.2","precheck":"{\"ok\":true,\"displays\":1,\"remote\":false,)"
        R"(\"vm\":false,\"apps\":[]}"})");

    // A key without an id, in mixed case, and an empty nonce line.
    state.enter(R"({"ok":true})");
    EXPECT_EQ(
        buildProof(state, "0a0B", 42, ""),
        R"({"key_id":"dev1","mac":"6bffa3d0b49b1759cacb68e6beed3959dd0d669fb0cea05c0576799a1d6ee880",)"
        R"("app_version":"0.3.2","precheck":"{\"ok\":true}"})");
}

TEST(Proof, EveryBoundValueChangesTheDigest) {
    LockState state;
    state.setAppVersionOnce("0.3.2");
    state.enter(kPrecheck);
    const std::string base = macOf(state, 5, "n");
    EXPECT_EQ(macOf(state, 5, "n"), base);
    EXPECT_NE(macOf(state, 6, "n"), base);
    EXPECT_NE(macOf(state, 5, "m"), base);
    // A longer report changes the digest, and entering the old one again brings the base value
    // back, so the digest depends on the current report and not on earlier ones.
    state.enter(R"({"ok":true,"displays":1,"remote":false,"vm":false,"apps":[{"exe":"x"}]})");
    EXPECT_NE(macOf(state, 5, "n"), base);
    state.enter(kPrecheck);
    EXPECT_EQ(macOf(state, 5, "n"), base);

    // A second state is needed because setAppVersionOnce keeps the first version it was given.
    LockState otherVersion;
    otherVersion.setAppVersionOnce("0.3.3");
    otherVersion.enter(kPrecheck);
    EXPECT_NE(macOf(otherVersion, 5, "n"), base);
}

TEST(Proof, RefusalsInTheirOrder) {
    LockState state;
    // Not locked is reported first, even without a key or initialisation.
    EXPECT_EQ(failureOf(state, ""),
              std::pair(Status::kNotLocked, std::string("The app is not locked down.")));
    state.enter(kPrecheck);
    EXPECT_EQ(failureOf(state, ""), std::pair(Status::kNotInitialised,
                                              std::string("qn_init has not run in this process")));
    state.setAppVersionOnce("0.3.2");
    const std::pair noKey(Status::kNoProofKey,
                          std::string("this build has no DESKTOP_PROOF_KEY embedded"));
    const std::pair notHex(Status::kNoProofKey, std::string("proof key is not valid hex"));
    EXPECT_EQ(failureOf(state, ""), noKey);
    EXPECT_EQ(failureOf(state, "k1:"), noKey);
    // abc has an odd number of digits, while zz has an even number but no hex digits; both end in
    // the same refusal.
    EXPECT_EQ(failureOf(state, "k1:abc"), notHex);
    EXPECT_EQ(failureOf(state, "k1:zz"), notHex);
    EXPECT_EQ(failureOf(state, kTestKey), std::pair(Status::kOk, std::string()));
    state.release();
    EXPECT_EQ(failureOf(state, kTestKey),
              std::pair(Status::kNotLocked, std::string("The app is not locked down.")));
}

TEST(LockState, TheFirstVersionStaysAndTheReportGoesWithTheLockdown) {
    LockState state;
    EXPECT_EQ(state.appVersion(), std::nullopt);
    state.setAppVersionOnce("0.3.2");
    state.setAppVersionOnce("9.9.9");
    EXPECT_EQ(state.appVersion(), "0.3.2");
    // A version alone is no lockdown, so there is no report yet.
    EXPECT_EQ(state.precheckWhileLocked(), std::nullopt);
    state.enter("first");
    state.enter("second");
    EXPECT_EQ(state.precheckWhileLocked(), "second");
    state.release();
    EXPECT_EQ(state.precheckWhileLocked(), std::nullopt);
}

} // namespace
} // namespace quorlan::native
