/*
 * Takes downloaded updates through to the swapped installation and the restarted program. A test
 * publishes a package, downloadOffered() fetches it, and service.applyAndRestart() either throws
 * or leaves a started helper in endedWith. finishHelper() then lets that helper do the swap and
 * waits for it, after which the install folder and programLog show the result. Where applying is
 * refused, an empty endedWith shows that the program would have kept running.
 */
#include "install/installation.h"
#include "update/apply_helper.h"
#include "update/child_process.h"
#include "update_fixture.h"

namespace quorlan::native::test {
namespace {

class UpdateApplyTest : public UpdateServiceTest {
protected:
    std::filesystem::path installFolder() const { return exePath.parent_path(); }

    // A new program that logs how it was started, in a tree with data.
    std::filesystem::path newTree(const std::string &name) {
        const std::filesystem::path tree = home.path() / name;
        // The prefix in the log tells which program ran: "new:" for this one, "old:" for the
        // installed one. The arguments follow it, so a run of the update hook differs from a plain
        // start.
        writeText(tree / "Quorlan",
                  "#!/bin/sh\necho \"new:$*\" >> '" + programLog.string() + "'\n");
        // Without the execute permission the helper could not start the script after the swap.
        std::filesystem::permissions(tree / "Quorlan", std::filesystem::perms::owner_all);
        writeText(tree / "data" / "page.html", "new page");
        return tree;
    }

    // Downloads the release that the feed offers.
    void downloadOffered() {
        // The check has to come first, because it finds the release that download() then fetches.
        service.check(feedUrl(), "stable");
        service.download();
    }

    // Lets the helper go as if this process had ended, and waits for it: it
    // ends by starting the program again, which logs and exits.
    int finishHelper() {
        EXPECT_TRUE(endedWith.has_value());
        // ASSERT macros work only in functions that return void, so a missing helper is reported
        // above and left here with -1.
        if (!endedWith)
            return -1;
        // Must come before the wait: the helper goes on only once this is let go, so the other
        // order would block forever.
        endedWith->programAlive.reset();
        const int status = waitForExit(endedWith->pid);
        endedWith.reset();
        return status;
    }
};

TEST_F(UpdateApplyTest, NeverDuringALockdownEvenWithADownloadedUpdate) {
    install("0.3.2");
    const TestPackage full = servePackage("Quorlan-0.3.3-full.tar.gz", tarOf(newTree("new")));
    publish(feedWith("0.3.3", full.file));
    downloadOffered();
    // Set after the download, so it is the apply step itself that has to refuse.
    locked = true;

    const FfiError failure = failureOf([&] { service.applyAndRestart(); });

    EXPECT_EQ(failure.status(), Status::kBusy);
    EXPECT_STREQ(failure.what(), "an update is never applied during a lockdown");
    EXPECT_FALSE(endedWith.has_value());
    // No staging folder means that the refusal came before anything was unpacked.
    EXPECT_FALSE(std::filesystem::exists(ApplyHelper(Installation(exePath)).stagingFolder()));
}

TEST_F(UpdateApplyTest, WithoutADownloadThereIsNothingToApply) {
    install("0.3.2");
    const TestPackage full = servePackage("Quorlan-0.3.3-full.tar.gz", "new");
    publish(feedWith("0.3.3", full.file));

    FfiError failure = failureOf([&] { service.applyAndRestart(); });
    EXPECT_EQ(failure.status(), Status::kNothingToDo);
    EXPECT_STREQ(failure.what(), "no downloaded update to apply (qn_update_download first)");

    service.check(feedUrl(), "stable");
    // A check alone is not enough either: the release is known now, but its package has not been
    // downloaded.
    EXPECT_EQ(failureOf([&] { service.applyAndRestart(); }).status(), Status::kNothingToDo);
}

TEST_F(UpdateApplyTest, ACheckAfterTheDownloadAsksForANewDownload) {
    install("0.3.2");
    const TestPackage full = servePackage("Quorlan-0.3.3-full.tar.gz", tarOf(newTree("new")));
    publish(feedWith("0.3.3", full.file));
    downloadOffered();

    // Finds the same release again, yet the download made before it no longer counts.
    service.check(feedUrl(), "stable");

    EXPECT_EQ(failureOf([&] { service.applyAndRestart(); }).status(), Status::kNothingToDo);
}

TEST_F(UpdateApplyTest, SwapsInTheFullPackageRunsTheUpdateHookAndRestarts) {
    install("0.3.2");
    // Not part of the new package, so it shows whether the swap replaces the whole folder or just
    // copies over it.
    writeText(installFolder() / "data" / "old-only.txt", "gone after the swap");
    const TestPackage full = servePackage("Quorlan-0.3.3-full.tar.gz", tarOf(newTree("new")));
    publish(feedWith("0.3.3", full.file));
    downloadOffered();

    service.applyAndRestart();
    // The program is still in place until this process ends.
    EXPECT_NE(readText(exePath).find("old:"), std::string::npos);

    EXPECT_EQ(finishHelper(), 0);
    // The new program runs twice: first as the hook with the new version, then as a normal start
    // without arguments.
    EXPECT_EQ(readText(programLog), "new:--update-hook 0.3.3\nnew:\n");
    EXPECT_EQ(readText(installFolder() / "data" / "page.html"), "new page");
    EXPECT_FALSE(std::filesystem::exists(installFolder() / "data" / "old-only.txt"));
    // newTree() packs no install marker, so this version was written while the update was applied.
    EXPECT_EQ(Installation(exePath).markedVersion(), "0.3.3");
    const ApplyHelper helper{Installation(exePath)};
    EXPECT_FALSE(std::filesystem::exists(helper.stagingFolder()));
    EXPECT_FALSE(std::filesystem::exists(helper.previousFolder()));
}

TEST_F(UpdateApplyTest, LaysDeltasOverTheInstallation) {
    install("0.3.2");
    writeText(installFolder() / "kept.txt", "untouched");
    writeText(installFolder() / "changed.txt", "old");
    writeText(installFolder() / "removed" / "file.txt", "old");
    writeText(home.path() / "delta" / "changed.txt", "new");
    // The list names one path on each line. Here it is a folder, which has to go together with the
    // file in it.
    writeText(home.path() / "delta" / ApplyHelper::kRemovedListName, "removed\n");
    // These bytes are no archive, so the update can succeed only by way of the delta.
    const TestPackage full = servePackage("Quorlan-0.3.3-full.tar.gz", "unused");
    const TestPackage delta =
        servePackage("Quorlan-0.3.3-delta.tar.gz", tarOf(home.path() / "delta"));
    publish(feedWith("0.3.3", full.file, delta.file, "0.3.2"));
    downloadOffered();

    service.applyAndRestart();

    EXPECT_EQ(finishHelper(), 0);
    EXPECT_EQ(readText(installFolder() / "kept.txt"), "untouched");
    EXPECT_EQ(readText(installFolder() / "changed.txt"), "new");
    EXPECT_FALSE(std::filesystem::exists(installFolder() / "removed"));
    // The list is an instruction for the update and must not end up among the installed files.
    EXPECT_FALSE(std::filesystem::exists(installFolder() / ApplyHelper::kRemovedListName));
    EXPECT_EQ(Installation(exePath).markedVersion(), "0.3.3");
    // The delta does not contain the program, so the old one runs the hook and is started again.
    EXPECT_EQ(readText(programLog), "old:--update-hook 0.3.3\nold:\n");
}

TEST_F(UpdateApplyTest, ADeltaRemovesNothingOutsideTheInstallation) {
    writeText(home.path() / "outside" / "secret.txt", "keep");
    // Three ways out of the folder: climbing up with "..", passing through a symlink that lies
    // inside the installation, and an absolute path.
    for (const std::string removed : {"../outside/secret.txt", "link/secret.txt", "/etc/x"}) {
        SCOPED_TRACE(removed);
        install("0.3.2");
        // The link of the previous round has to go first, since creating a symlink fails where one
        // already exists.
        std::filesystem::remove(installFolder() / "link");
        std::filesystem::create_directory_symlink(home.path() / "outside",
                                                  installFolder() / "link");
        writeText(home.path() / "delta" / ApplyHelper::kRemovedListName, removed + "\n");
        const TestPackage full = servePackage("Quorlan-0.3.3-full.tar.gz", "unused");
        const TestPackage delta =
            servePackage("Quorlan-0.3.3-delta.tar.gz", tarOf(home.path() / "delta"));
        publish(feedWith("0.3.3", full.file, delta.file, "0.3.2"));
        // The delta has the same file name in each round but other contents, so the packages of
        // the round before are cleared before the download.
        std::filesystem::remove_all(packageFolder());
        downloadOffered();

        const FfiError failure = failureOf([&] { service.applyAndRestart(); });

        EXPECT_EQ(failure.status(), Status::kSystem);
        EXPECT_EQ(failure.what(), "a delta removes " + removed + ", outside the installation");
        EXPECT_EQ(readText(home.path() / "outside" / "secret.txt"), "keep");
        EXPECT_FALSE(endedWith.has_value());
    }
}

TEST_F(UpdateApplyTest, APackageAlteredAfterItsDownloadIsNeverApplied) {
    install("0.3.2");
    const TestPackage full = servePackage("Quorlan-0.3.3-full.tar.gz", tarOf(newTree("new")));
    publish(feedWith("0.3.3", full.file));
    downloadOffered();
    std::string altered = full.bytes; // one byte changed, the size kept
    // Flipping one bit makes sure that the byte differs. As the length stays the same, a look at
    // the size would not notice it.
    altered[altered.size() / 2] ^= 0x20;
    writeText(packageFolder() / full.file.file, altered);

    const FfiError failure = failureOf([&] { service.applyAndRestart(); });

    EXPECT_EQ(failure.status(), Status::kSystem);
    EXPECT_NE(std::string(failure.what()).find("does not match its SHA-256"), std::string::npos)
        << failure.what();
    EXPECT_FALSE(endedWith.has_value());
    // The installed program is still the old one, so the refusal came before the swap.
    EXPECT_NE(readText(exePath).find("old:"), std::string::npos);
}

TEST_F(UpdateApplyTest, APackageWithoutTheProgramFailsBeforeTheProcessEnds) {
    install("0.3.2");
    // The archive is well-formed and its digest matches, so the download succeeds and only the
    // missing program can make the update fail.
    writeText(home.path() / "empty" / "readme.txt", "no program here");
    const TestPackage full =
        servePackage("Quorlan-0.3.3-full.tar.gz", tarOf(home.path() / "empty"));
    publish(feedWith("0.3.3", full.file));
    downloadOffered();

    const FfiError failure = failureOf([&] { service.applyAndRestart(); });

    EXPECT_EQ(failure.status(), Status::kSystem);
    EXPECT_STREQ(failure.what(), "the update holds no Quorlan");
    EXPECT_FALSE(endedWith.has_value());
}

// A leftover tree from an earlier swap that cannot be removed (here: an rm
// that fails) must never take part in the swap: the old tree must not go
// into it, nor it, with the old tree inside, come back as the installation
// when the swap has to be undone (here: the new tree is missing).
TEST_F(UpdateApplyTest, ALeftoverPreviousTreeIsNeverRestored) {
    install("0.3.2");
    const ApplyHelper helper{Installation(exePath)};
    const std::filesystem::path stale = helper.previousFolder() / "Quorlan";
    // Runnable and with a prefix of its own, so the log would show it if this tree were ever
    // started.
    writeText(stale, "#!/bin/sh\necho \"stale:$*\" >> '" + programLog.string() + "'\n");
    std::filesystem::permissions(stale, std::filesystem::perms::owner_all);
    const std::filesystem::path failingRm = home.path() / "bin" / "rm";
    writeText(failingRm, "#!/bin/sh\nexit 1\n");
    std::filesystem::permissions(failingRm, std::filesystem::perms::owner_all);
    ScopedEnvironment environment;
    // Putting the folder in front makes the failing rm win, while the other tools are still found
    // behind it. It must be set before the helper starts, because a child process gets its
    // environment at that moment.
    environment.set("PATH", (home.path() / "bin").string() + ":" + std::getenv("PATH"));

    // Started directly, without staging an update first, so the new tree is missing and the swap
    // has to be undone.
    StartedHelper started = helper.start("0.3.3");
    started.programAlive.reset();

    EXPECT_EQ(waitForExit(started.pid), 0);
    // A single plain start of the old program: no update hook ran, and the stale program did not
    // run either.
    EXPECT_EQ(readText(programLog), "old:\n");
    EXPECT_NE(readText(exePath).find("old:"), std::string::npos);
    EXPECT_EQ(Installation(exePath).markedVersion(), "0.3.2");
    EXPECT_NE(readText(stale).find("stale:"), std::string::npos);
}

} // namespace
} // namespace quorlan::native::test
