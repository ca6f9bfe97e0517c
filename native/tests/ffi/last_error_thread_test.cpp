// The last error belongs to the thread that made the failing call.
#include "native_library.h"

#include <gtest/gtest.h>
#include <latch>
#include <optional>
#include <string>
#include <thread>

namespace quorlan::native::test {
namespace {

// The two latches fix the order: the first thread fails, the second fails and then succeeds, and
// only then does the first read its text. If the text were shared between threads, the first would
// find it overwritten or cleared.
TEST(LastErrorThreads, EachThreadKeepsItsOwnText) {
    NativeLibrary library;
    std::latch firstFailed(1);
    std::latch secondDone(1);
    std::optional<std::string> firstSeen;
    std::optional<std::string> secondSeen;
    std::optional<std::string> secondAfterSuccess;

    std::thread first([&] {
        char *slot = nullptr;
        library->proxyFor(nullptr, &slot);
        firstFailed.count_down();
        secondDone.wait();
        firstSeen = library.lastError();
    });
    std::thread second([&] {
        firstFailed.wait();
        // A thread that never failed has nothing, whatever other threads did.
        secondSeen = library.lastError();
        // Fails on purpose with a text unlike the first thread's, so a mix-up would show.
        library->prove(7, "nonce", nullptr);
        secondSeen = library.lastError();
        char *verifier = nullptr;
        char *challenge = nullptr;
        // A success clears the text of the calling thread only.
        library->pkceNew(&verifier, &challenge);
        library.takeText(verifier);
        library.takeText(challenge);
        secondAfterSuccess = library.lastError();
        secondDone.count_down();
    });
    // Joining both threads makes their results visible here, so the three optionals need no lock.
    first.join();
    second.join();

    EXPECT_EQ(firstSeen, "qn_proxy_for: url is NULL");
    EXPECT_EQ(secondSeen, "qn_prove: out_proof_json is NULL");
    EXPECT_EQ(secondAfterSuccess, std::nullopt);
    // The main thread has made no failing call on this library, so it has no text.
    EXPECT_EQ(library.lastError(), std::nullopt);
}

} // namespace
} // namespace quorlan::native::test
