/*
 * Runs restoreAtStart against token and database files placed in the harness's folder, and checks
 * where the sign-in state ends. A usable session opens the store of its user, while a refused
 * refresh, an unreadable token file or a damaged database ends signed out. The files must be in
 * place before the call. Where signing out can come after the call has returned, the test settles
 * the event loop before it looks.
 */
#include "app/start_restore.h"
#include "app_harness.h"
#include "core/auth/file_token_store.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace quorlan;
using namespace quorlan::test;
namespace fs = std::filesystem;

namespace {

class StartRestoreTest : public ::testing::Test, public AppHarness {
protected:
    // A signed-in student's token file, as an earlier run left it.
    void storeSession(std::string refresh = "xQ7kWm2pVb9tLr4sNc8d.qa-token-stub.marks",
                      Instant obtainedAt = {}) {
        FileTokenStore tokens(root() / "auth.bin", native);
        // Instant{} stands for "obtained now" on the harness clock. The user id 77 is also the
        // number in the database name store-77.db used further down.
        AuthSession session("xQ7kWm2pVb9tLr4sNc8d.qa-grant-stub.mark", std::move(refresh),
                            obtainedAt == Instant{} ? time.wallNow() : obtainedAt, 77,
                            "Kamila Testova");
        run(tokens.save(session));
    }
};

TEST_F(StartRestoreTest, AStoredSessionOpensTheStudentsStoreBeforeTheFirstFrame) {
    storeSession();
    run(restoreAtStart(*services));
    EXPECT_EQ(auth().status(), AuthStatus::signedIn);
    ASSERT_NE(home().userStore(), nullptr);
    EXPECT_EQ(home().userStore()->userId(), 77);
    EXPECT_EQ(logged("auth"), std::vector<std::string>{"signed in"});
}

TEST_F(StartRestoreTest, ASessionWhoseRefreshIsRefusedEndsWithTheReasonLogged) {
    // Expired long ago, with a refresh token the backend no longer knows.
    storeSession("xQ7kWm2pVb9tLr4sNc8d.qa-token-stub.gone", time.wallNow() - std::chrono::hours(5));
    run(restoreAtStart(*services));
    // The stored session signs in first and the refusal comes afterwards, as the two log lines
    // show, so the state is waited for.
    settle([&] { return auth().status() == AuthStatus::signedOut; });
    EXPECT_EQ(auth().status(), AuthStatus::signedOut);
    EXPECT_EQ(logged("auth"), (std::vector<std::string>{"signed in", "signed out (sessionEnded)"}));
}

TEST_F(StartRestoreTest, ADamagedTokenFileLeadsToSignIn) {
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the restore reads it.
    std::ofstream(root() / "auth.bin") << "not a token file";
    run(restoreAtStart(*services));
    EXPECT_EQ(auth().status(), AuthStatus::signedOut);
}

TEST_F(StartRestoreTest, ADamagedStudentDatabaseIsSetAsideAndLeadsToSignIn) {
    storeSession();
    {
        // The name carries the stored session's user id, so the restore picks this file. The inner
        // scope closes the stream before the store is opened.
        std::ofstream damaged(root() / "store-77.db", std::ios::binary);
        damaged << std::string(4096, '\x5a');
    }
    run(restoreAtStart(*services));
    settle([&] { return auth().status() == AuthStatus::signedOut && !home().refreshing(); });
    EXPECT_EQ(auth().status(), AuthStatus::signedOut);
    EXPECT_TRUE(fs::exists(root() / "store-77.db.damaged"));
    // With the token file gone, a later start has no stored session to restore.
    EXPECT_FALSE(fs::exists(root() / "auth.bin"));
    ASSERT_FALSE(logged("error").empty());

    // Signing in again starts on a fresh store.
    signIn();
    EXPECT_EQ(auth().status(), AuthStatus::signedIn);
    ASSERT_NE(home().userStore(), nullptr);
    EXPECT_TRUE(home().home());
}

} // namespace
