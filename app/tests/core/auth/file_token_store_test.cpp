/*
 * Runs a FileTokenStore against a real temporary folder and a fake bridge that stands in for the
 * protection by the operating system's user. The fixture owns the folder, the bridge, the store
 * and a fully filled session; tests start a store task, turn the event loop until it settles, then
 * look at the answer and at the raw file. Content that cannot be read counts as no session, while
 * a failed save throws to the caller.
 */
#include "core/auth/file_token_store.h"
#include "event_loop.h"
#include "fake_native_bridge.h"
#include "observe.h"

#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using quorlan::AuthSession;
using quorlan::FileTokenStore;
using quorlan::Instant;
using quorlan::Json;
using quorlan::test::FakeNativeBridge;
using quorlan::test::observe;

namespace {

const Instant kObtained{std::chrono::seconds{1791709200}};

// Runs the UI loop until the task has its answer from the store's worker,
// then gives that answer (or throws its failure).
template <typename T> T run(QCoro::Task<T> task) {
    // The result object is shared with the waiting loop below, and take() either hands over the
    // value or throws the task's exception here, which is what lets EXPECT_THROW wrap a run()
    // call.
    auto result = observe(std::move(task));
    EXPECT_TRUE(qn::test::drainUntil([&] { return result->isSettled(); }));
    return result->outcome().take();
}

class FileTokenStoreTest : public ::testing::Test {
protected:
    std::filesystem::path file() const {
        return std::filesystem::path(dir.path().toStdString()) / "auth.bin";
    }

    void writeRaw(const QByteArray &bytes) {
        // The stream is a temporary, so it is closed and its bytes are written out at the end of
        // this statement, before a store can read the file.
        std::ofstream(file(), std::ios::binary).write(bytes.constData(), bytes.size());
    }
    QByteArray readRaw() const {
        std::ifstream in(file(), std::ios::binary);
        return QByteArray::fromStdString(
            {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    }

    // The order of these members matters: the store's initialiser calls file(), which needs dir,
    // and takes the bridge. Members are destroyed in reverse, so the store goes before both.
    QTemporaryDir dir;
    FakeNativeBridge bridge;
    FileTokenStore store{file(), bridge};
    const AuthSession session{"access.jwt.token", "refresh-token", kObtained + 250us, 42,
                              "Ada Lovelace"};
};

TEST_F(FileTokenStoreTest, SavedSessionReadsBackAndTheFileIsOnlyTheProtectedBlob) {
    EXPECT_EQ(run(store.read()), std::nullopt) << "no file: nobody signed in";
    run(store.save(session));
    EXPECT_EQ(run(store.read()), session);

    const QByteArray blob = readRaw();
    EXPECT_FALSE(blob.contains("refresh-token")) << "tokens never lie on disk in the clear";
    // The version key "v" comes first and the session's own keys follow in their toJson order. The
    // 250 us in the fixture's session show that microseconds survive.
    EXPECT_EQ(bridge.unprotect(blob).toStdString(),
              R"({"v":1,"access":"access.jwt.token","refresh":"refresh-token",)"
              R"("obtained_at":"2026-10-11T09:00:00.000250Z","user_id":42,)"
              R"("display_name":"Ada Lovelace"})");
    EXPECT_FALSE(std::filesystem::exists(file().string() + ".tmp"));

    run(store.clear());
    EXPECT_FALSE(std::filesystem::exists(file()));
    run(store.clear()); // nothing to delete: still fine
}

TEST_F(FileTokenStoreTest, AnythingUnreadableMeansNobodySignedInAndStaysOnDisk) {
    // Starts with the version and adds the session's keys, giving the same layout as a saved file.
    // The cases below are made from it by one change each.
    Json valid = {{"v", 1}};
    valid.update(session.toJson());
    auto protect = [&](const std::string &text) {
        return bridge.protect(QByteArray::fromStdString(text));
    };
    auto withV = [&](Json v) {
        Json json = valid;
        json["v"] = std::move(v);
        return json.dump();
    };
    Json missingKey = valid;
    missingKey.erase("obtained_at");

    // The damaged case carries the right user's prefix, but "%%%" is not base64, so unprotect
    // throws at its second check. The protected cases unprotect well and have to be refused for
    // their content.
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"another user's file", FakeNativeBridge("someone-else").protect(valid.dump().c_str())},
        {"damaged bytes", QByteArray("protected-for:student:%%%")},
        {"empty file", QByteArray()},
        {"not JSON", protect("{\"v\":1,")},
        {"not UTF-8", protect("{\"v\":1,\"access\":\"\xc3\x28\"}")},
        {"a JSON list", protect("[1]")},
        {"version 2", protect(withV(2))},
        {"version as text", protect(withV("1"))},
        {"no version", protect(session.toJson().dump())},
        {"missing key", protect(missingKey.dump())},
    };
    for (const auto &c : cases) {
        writeRaw(c.bytes);
        EXPECT_EQ(run(store.read()), std::nullopt) << c.what;
        EXPECT_TRUE(std::filesystem::exists(file())) << c.what;
    }
    // The control: the unchanged JSON, protected and written by the same helpers, does read back,
    // so the refusals above come from what each case spoiled.
    writeRaw(protect(valid.dump()));
    EXPECT_EQ(run(store.read()), session);
}

TEST_F(FileTokenStoreTest, AFailedSaveReachesTheCallerAndKeepsThePreviousFile) {
    run(store.save(session));
    const QByteArray before = readRaw();

    bridge.failProtect = true;
    EXPECT_THROW(run(store.save(session.copyWith({.access = "new"}))),
                 quorlan::NativeBridgeException);
    // Compares raw bytes, since protecting the new session threw and must leave the old blob
    // exactly as it was.
    EXPECT_EQ(readRaw(), before);

    // A folder where the token file should go: the write fails, nothing changes.
    bridge.failProtect = false;
    // The target path is the temporary folder itself, which holds auth.bin, so a file cannot take
    // its place.
    FileTokenStore blocked(file().parent_path(), bridge);
    EXPECT_THROW(run(blocked.save(session)), std::filesystem::filesystem_error);
    EXPECT_EQ(run(store.read()), session);
}

// Reading, protecting, writing with its fsync and removing all wait for the
// disk: none of it may hold up the UI thread.
TEST_F(FileTokenStoreTest, EveryTaskLeavesTheUiThreadAndAnswersOnALaterTurn) {
    // Gives the read case something to find and makes the first of the two protect calls counted
    // at the end.
    run(store.save(session));
    // The table needs tasks without a value, so read is wrapped in a coroutine that drops its
    // answer. That coroutine uses its captures through the lambda object, which the table keeps
    // alive until the task has settled. Clear comes last because it removes the file.
    const struct {
        const char *what;
        std::function<QCoro::Task<>()> start;
    } cases[] = {
        {"read", [&]() -> QCoro::Task<> { co_await store.read(); }},
        {"save", [&] { return store.save(session); }},
        {"clear", [&] { return store.clear(); }},
    };
    for (const auto &c : cases) {
        auto done = observe(c.start());
        // Checked before the loop turns again: even a worker that has already finished must not
        // settle the task inside the call that started it.
        EXPECT_FALSE(done->isSettled()) << c.what;
        EXPECT_TRUE(qn::test::drainUntil([&] { return done->isSettled(); })) << c.what;
        EXPECT_NO_THROW(done->outcome().get()) << c.what;
    }
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_EQ(bridge.protectThreads.size(), 2u);
    for (QThread *thread : bridge.protectThreads)
        EXPECT_NE(thread, QThread::currentThread());
}

TEST_F(FileTokenStoreTest, AStaleTemporaryFileIsOverwritten) {
    writeRaw("old");
    std::ofstream(file().string() + ".tmp") << "left by an interrupted write, much longer";
    run(store.save(session));
    EXPECT_EQ(run(store.read()), session);
    EXPECT_FALSE(std::filesystem::exists(file().string() + ".tmp"));
}

} // namespace
