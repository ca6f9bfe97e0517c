/*
 * Checks how a second program start finds the running one and hands it a link or a bare
 * activation, from the lock file through the search loop to the answer byte on a Unix socket. The
 * server under test lives on the test's own thread and works while that thread pumps the event
 * loop, so clients that wait for an answer run on threads of their own. Each test has a fresh
 * temporary folder, so no lock or socket carries over to the next.
 */
#include "instance_forwarder.h"
#include "instance_server.h"
#include "launch_link.h"
#include "single_instance.h"

#include <QTemporaryDir>
#include <event_loop.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quorlan::runner {
namespace {

using namespace std::chrono_literals;
using qn::test::drainUntil;

// Virtual time for the search loop: every pause moves it on.
class FakeWaiter : public ForwardWaiter {
public:
    std::chrono::milliseconds elapsed() const override { return now; }
    void pause(std::chrono::milliseconds step) override {
        now += step;
        ++pauses;
    }
    std::chrono::milliseconds now{0};
    int pauses = 0;
};

class SingleInstanceTest : public ::testing::Test {
protected:
    InstancePaths paths() const {
        return {folder.filePath("Quorlan.Exam.lock").toStdString(),
                folder.filePath("Quorlan.Exam.sock").toStdString()};
    }

    // Runs the second start's hand-over on a thread of its own while the UI
    // loop serves the running instance; returns the second start's result.
    bool forward(const std::optional<std::string> &link) {
        FakeWaiter waiter;
        auto result = std::async(std::launch::async, [&] {
            return forwardToRunningInstance(paths().socketFile, link, 5000ms, waiter);
        });
        // A plain get() here would block the thread that runs the server, and the second start
        // would wait for an answer that cannot come. Polling with 0s leaves the thread free to
        // pump the loop.
        EXPECT_TRUE(drainUntil([&] { return result.wait_for(0s) == std::future_status::ready; }));
        return result.get();
    }

    // Sends raw bytes as a foreign client would and returns the answer byte,
    // or -1 when the connection closed without one.
    int sendRaw(const QByteArray &bytes) {
        auto answer = std::async(std::launch::async, [&] {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::string path = paths().socketFile;
            std::copy(path.begin(), path.end(), address.sun_path);
            int byte = -1;
            // A send cut short counts as no answer. The server may close while bytes are still
            // going out; MSG_NOSIGNAL turns that into an error return instead of a SIGPIPE that
            // would end the test process.
            if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 &&
                ::send(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()),
                       MSG_NOSIGNAL) == bytes.size()) {
                char c = 0;
                // An orderly close makes recv return 0 and leaves -1 in place.
                if (::recv(fd, &c, 1, 0) == 1)
                    byte = c;
            }
            ::close(fd);
            return byte;
        });
        EXPECT_TRUE(drainUntil([&] { return answer.wait_for(0s) == std::future_status::ready; }));
        return answer.get();
    }

    // A connection that sends a part of a message, or nothing, and then
    // stalls; -1 when it could not connect.
    int connectStalled(const QByteArray &part) {
        // Needs no second thread: connecting to a listening Unix socket completes once the kernel
        // has queued it, before the server accepts. The caller owns the returned descriptor and
        // must close it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = paths().socketFile;
        std::copy(path.begin(), path.end(), address.sun_path);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
            ::send(fd, part.constData(), static_cast<std::size_t>(part.size()), MSG_NOSIGNAL) !=
                part.size()) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    // Eight bytes: the tag, then the body size, each with its highest byte first. Size 2049 is
    // 0x801 and becomes 00 00 08 01.
    static QByteArray header(std::uint32_t tag, std::uint32_t size) {
        QByteArray bytes;
        for (const std::uint32_t value : {tag, size})
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.append(static_cast<char>((value >> shift) & 0xFF));
        return bytes;
    }

    QTemporaryDir folder;
};

TEST_F(SingleInstanceTest, OnlyOneHolderOfTheLockIsFirst) {
    auto first = std::make_unique<SingleInstance>(paths());
    EXPECT_TRUE(first->isFirst());
    EXPECT_TRUE(first->holdsLock());
    {
        // Both holders live in one process, so the lock has to conflict between two objects and
        // not just between two processes.
        const SingleInstance second(paths());
        EXPECT_FALSE(second.isFirst());
        EXPECT_FALSE(second.holdsLock());
    }
    first.reset();
    EXPECT_TRUE(SingleInstance(paths()).isFirst()) << "the lock goes with its holder";
}

TEST_F(SingleInstanceTest, AnUnusableRuntimeFolderCountsAsFirstInstance) {
    // Without a place for the lock the program still starts: it counts as first but holds nothing,
    // so isFirst() alone does not prove that the lock is held.
    const SingleInstance noFolder(std::nullopt);
    EXPECT_TRUE(noFolder.isFirst());
    EXPECT_FALSE(noFolder.holdsLock());
    const SingleInstance missing(InstancePaths{"/nonexistent/quorlan/lock", "/nonexistent/s"});
    EXPECT_TRUE(missing.isFirst());
    // A link in place of the lock file is not followed.
    ASSERT_EQ(
        ::symlink(folder.filePath("elsewhere").toUtf8().constData(), paths().lockFile.c_str()), 0);
    EXPECT_FALSE(SingleInstance(paths()).holdsLock());
    // The link's target does not exist, so creating the lock file through the link would have made
    // this file.
    EXPECT_FALSE(QFile::exists(folder.filePath("elsewhere")));
}

TEST_F(SingleInstanceTest, ASecondStartLooksEveryTenthOfASecondForFiveSeconds) {
    FakeWaiter waiter;
    EXPECT_FALSE(forwardToRunningInstance(paths().socketFile, "quorlan:abc", 5000ms, waiter));
    // Nobody listens on the socket, so the search uses up its limit: 50 pauses of 100 ms make 5000
    // ms.
    EXPECT_EQ(waiter.pauses, 50);
    EXPECT_EQ(waiter.now, 5000ms);
}

TEST_F(SingleInstanceTest, TheRunningInstanceTakesLinksAndActivations) {
    InstanceServer server;
    ASSERT_TRUE(server.listen(paths().socketFile));
    std::vector<LaunchCopyData> handedOver;
    QObject::connect(&server, &InstanceServer::handedOver,
                     [&](const LaunchCopyData &data) { handedOver.push_back(data); });

    EXPECT_TRUE(forward("QUORLAN:midterm/join?code=123456"));
    EXPECT_TRUE(forward(std::nullopt));
    ASSERT_EQ(handedOver.size(), 2u);
    EXPECT_EQ(handedOver[0],
              (LaunchCopyData{
                  .valid = true, .activation = false, .link = "QUORLAN:midterm/join?code=123456"}));
    EXPECT_EQ(handedOver[1], (LaunchCopyData{.valid = true, .activation = true, .link = {}}));
}

TEST_F(SingleInstanceTest, TheRunningInstanceAnswersZeroToAnythingElse) {
    InstanceServer server;
    ASSERT_TRUE(server.listen(paths().socketFile));
    int handedOver = 0;
    QObject::connect(&server, &InstanceServer::handedOver, [&] { ++handedOver; });

    // 14 bytes, so a header declaring 14 fits it exactly, a trailing x is one byte too many, and
    // two zero bytes need a declared 16. The case that declares 0x7FFFFFFF sends no body, so its 0
    // has to come from the header alone.
    const QByteArray link("quorlan:open/1");
    const struct {
        const char *name;
        QByteArray bytes;
        int answer;
    } cases[] = {
        {"a valid link", header(kLaunchTag, 14) + link, 1},
        {"another tag", header(0x4E4C5251, 14) + link, 0},
        {"over 2048 bytes", header(kLaunchTag, 2049) + QByteArray(2049, 'a'), 0},
        {"a declared size over the limit, never sent", header(kLaunchTag, 0x7FFFFFFF), 0},
        {"not a link", header(kLaunchTag, 9) + QByteArray("quorlan:a"), 0},
        {"more bytes than declared", header(kLaunchTag, 14) + link + "x", 0},
        {"a link and two zero bytes", header(kLaunchTag, 16) + link + QByteArray(2, '\0'), 0},
    };
    for (const auto &[name, bytes, answer] : cases)
        EXPECT_EQ(sendRaw(bytes), answer) << name;
    EXPECT_EQ(handedOver, 1);
}

// Peers of the same user that connect and stall, as many as the server holds
// and more, cannot keep a real second start out. The read limit is far away:
// the oldest stalled peers make room, not their deadline.
TEST_F(SingleInstanceTest, StalledPeersNeverKeepASecondStartFromHandingOver) {
    InstanceServer server(std::chrono::hours(1));
    ASSERT_TRUE(server.listen(paths().socketFile));
    int handedOver = 0;
    QObject::connect(&server, &InstanceServer::handedOver, [&] { ++handedOver; });

    std::vector<int> stalled;
    // Even peers send nothing and odd ones 5 of the 8 header bytes, so both kinds of unfinished
    // message take up places.
    for (std::size_t i = 0; i < 2 * InstanceServer::kMaxConnections; ++i) {
        const QByteArray part = i % 2 == 0 ? QByteArray() : header(kLaunchTag, 20).left(5);
        const int fd = connectStalled(part);
        ASSERT_GE(fd, 0);
        stalled.push_back(fd);
        qn::test::drainEvents(); // accepted in the order they came
    }
    EXPECT_TRUE(forward("quorlan:open/after-stalls"));
    EXPECT_TRUE(forward(std::nullopt));
    EXPECT_EQ(handedOver, 2);

    // No stalled peer got an answer; the oldest were dropped.
    for (std::size_t i = 0; i < stalled.size(); ++i) {
        char byte = 0;
        // Does not wait: 0 means the server closed the connection, 1 that it sent an answer, -1
        // that there is nothing to read.
        const ssize_t got = ::recv(stalled[i], &byte, 1, MSG_DONTWAIT);
        // With a limit of N, the N later peers push out the first N. The two hand-overs may push
        // out some later ones as well, so for those both closed and open are accepted.
        if (i < InstanceServer::kMaxConnections)
            EXPECT_EQ(got, 0) << "stalled peer " << i;
        else
            EXPECT_NE(got, 1) << "stalled peer " << i;
        ::close(stalled[i]);
    }
}

TEST_F(SingleInstanceTest, AStartReplacesTheSocketACrashedInstanceLeftBehind) {
    {
        InstanceServer crashed;
        ASSERT_TRUE(crashed.listen(paths().socketFile));
    }
    // What a crash leaves: the socket file with nobody listening.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = paths().socketFile;
    std::copy(path.begin(), path.end(), address.sun_path);
    // bind fails on a path that exists, so this also shows that the server destroyed above removed
    // its socket file. Closing the descriptor afterwards leaves the new file in place.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);

    InstanceServer server;
    ASSERT_TRUE(server.listen(paths().socketFile));
    EXPECT_TRUE(forward("quorlan:after/crash"));
}

} // namespace
} // namespace quorlan::runner
