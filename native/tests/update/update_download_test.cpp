/*
 * Runs the update service's download step against a feed that the test serves itself. A test marks
 * an installed version, serves a package, publishes a release list and calls check, because
 * download works from what the last check found. Outcomes are read from the thrown FfiError, the
 * files in the package folder and progress, which is -1 while nothing downloads. One test holds
 * the server's answer halfway to look at a running download, and a table of wrong package bodies
 * covers the refusals.
 */
#include "update_fixture.h"

#include <chrono>
#include <thread>

namespace quorlan::native::test {
namespace {

using UpdateDownloadTest = UpdateServiceTest;

// Waits for a value that another thread moves towards; the deadline only
// turns a hang into a failure.
bool eventually(const std::function<bool()> &condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

TEST_F(UpdateDownloadTest, BeforeAnyCheckThereIsNothingToDownload) {
    const FfiError failure = failureOf([&] { service.download(); });

    EXPECT_EQ(failure.status(), Status::kNothingToDo);
    EXPECT_STREQ(failure.what(), "qn_update_check has not found an update");
    EXPECT_EQ(service.progress(), -1);
}

TEST_F(UpdateDownloadTest, AfterACheckThatFoundNothingThereIsNothingToDownload) {
    install("0.3.2");
    const TestPackage full = servePackage("Quorlan-0.3.3-full.tar.gz", "new");
    publish(feedWith("0.3.3", full.file));
    service.check(feedUrl(), "stable");
    install("0.3.3");
    // The feed still lists 0.3.3, but that is now the installed version, so this check must
    // replace the earlier find; otherwise download would fetch it.
    service.check(feedUrl(), "stable");

    EXPECT_EQ(failureOf([&] { service.download(); }).status(), Status::kNothingToDo);
}

TEST_F(UpdateDownloadTest, StoresTheVerifiedPackageInTheUserFolder) {
    install("0.3.2");
    const TestPackage full = servePackage("Quorlan-0.3.3-full.tar.gz", std::string(5000, 'p'));
    publish(feedWith("0.3.3", full.file));
    service.check(feedUrl(), "stable");

    service.download();

    EXPECT_EQ(readText(packageFolder() / full.file.file), full.bytes);
    EXPECT_FALSE(std::filesystem::exists(packageFolder() / (full.file.file + ".part")));
    EXPECT_EQ(service.progress(), -1);
}

TEST_F(UpdateDownloadTest, DownloadsTheDeltasWhenTheCheckOfferedThem) {
    install("0.3.2");
    const TestPackage full = servePackage("Quorlan-0.3.3-full.tar.gz", "full");
    const TestPackage delta = servePackage("Quorlan-0.3.3-delta.tar.gz", "delta");
    // The delta's base equals the installed 0.3.2, so it fits here, although the feed lists the
    // full package as well.
    publish(feedWith("0.3.3", full.file, delta.file, "0.3.2"));
    service.check(feedUrl(), "stable");

    service.download();

    EXPECT_TRUE(std::filesystem::exists(packageFolder() / delta.file.file));
    EXPECT_FALSE(std::filesystem::exists(packageFolder() / full.file.file));
}

TEST_F(UpdateDownloadTest, ProgressRunsWhileOneDownloadRunsAndASecondIsRefused) {
    install("0.3.2");
    const TestPackage full = servePackage("Quorlan-0.3.3-full.tar.gz", std::string(1000, 'p'));
    publish(feedWith("0.3.3", full.file));
    service.check(feedUrl(), "stable");
    // Set before the download starts; 500 of the 1000 bytes make the 50 percent expected below.
    server.holdAfter(kFeedPath + full.file.file, 500);
    EXPECT_EQ(service.progress(), -1);

    std::optional<Status> first;
    // An exception leaving a thread's function would end the whole test program, so the status is
    // carried out in first, which is read only after join.
    std::thread downloading([&] {
        try {
            service.download();
            first = Status::kOk;
        } catch (const FfiError &error) {
            first = error.status();
        }
    });
    server.waitUntilHeld();
    // The server may have sent its 500 bytes before the service has counted them, hence the poll.
    EXPECT_TRUE(eventually([&] { return service.progress() == 50; })) << service.progress();

    const FfiError second = failureOf([&] { service.download(); });
    EXPECT_EQ(second.status(), Status::kBusy);
    EXPECT_STREQ(second.what(), "an update download is already running");
    const FfiError apply = failureOf([&] { service.applyAndRestart(); });
    EXPECT_EQ(apply.status(), Status::kBusy);
    EXPECT_STREQ(apply.what(), "the update is still downloading");
    EXPECT_EQ(service.progress(), 50);

    server.release();
    downloading.join();
    EXPECT_EQ(first, Status::kOk);
    EXPECT_EQ(service.progress(), -1);
    EXPECT_EQ(readText(packageFolder() / full.file.file), full.bytes);
}

TEST_F(UpdateDownloadTest, APackageAlreadyHeldIsNotFetchedAgain) {
    install("0.3.2");
    const TestPackage full = servePackage("Quorlan-0.3.3-full.tar.gz", "new");
    publish(feedWith("0.3.3", full.file));
    service.check(feedUrl(), "stable");
    service.download();
    service.check(feedUrl(), "stable");
    // Counted after the second check, whose own feed request would otherwise look like a repeated
    // download.
    const std::size_t requests = server.requestLines().size();

    service.download();

    EXPECT_EQ(server.requestLines().size(), requests);
}

struct BadPackage {
    const char *name;
    std::string served;
    std::string message; // a part of the failure text
};

class UpdateBadPackageTest : public UpdateServiceTest,
                             public ::testing::WithParamInterface<BadPackage> {};

TEST_P(UpdateBadPackageTest, IsNeitherKeptNorApplied) {
    install("0.3.2");
    const TestPackage full = servePackage("Quorlan-0.3.3-full.tar.gz", std::string(100, 'p'));
    // Serves other bytes at the same path, while the feed entry keeps the size of 100 and the hash
    // of the proper ones.
    server.serve(kFeedPath + full.file.file, GetParam().served);
    publish(feedWith("0.3.3", full.file));
    service.check(feedUrl(), "stable");

    const FfiError failure = failureOf([&] { service.download(); });

    EXPECT_EQ(failure.status(), Status::kSystem);
    EXPECT_NE(std::string(failure.what()).find(GetParam().message), std::string::npos)
        << failure.what();
    EXPECT_EQ(service.progress(), -1);
    // is_empty throws when the folder does not exist, so the folder must be there even after a
    // failed download.
    EXPECT_TRUE(std::filesystem::is_empty(packageFolder()));
    EXPECT_EQ(failureOf([&] { service.applyAndRestart(); }).status(), Status::kNothingToDo);
    EXPECT_FALSE(endedWith.has_value());
}

// The corrupted row is 99 + 1 = 100 bytes, so its size fits and only the hash gives it away; the
// other two miss the size by one byte each way. The names become parts of test names, so they must
// be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Table, UpdateBadPackageTest,
                         ::testing::Values(BadPackage{"Corrupted", std::string(99, 'p') + "q",
                                                      "does not match its SHA-256"},
                                           BadPackage{"Longer", std::string(101, 'p'),
                                                      "larger than 100 bytes"},
                                           BadPackage{"Shorter", std::string(99, 'p'),
                                                      "gave 99 bytes, the feed says 100"}),
                         [](const auto &info) { return info.param.name; });

} // namespace
} // namespace quorlan::native::test
