/*
 * Sets up a real update service over a temporary installation and a local feed, with fakes for
 * what would touch the machine. The service's callbacks read the fixture's members at the moment
 * of the call, so a test can change locked or proxyAnswer at any time. Ending the process only
 * stores the helper in endedWith, which the destructor cleans up.
 */
#include "update_fixture.h"

#include "install/installation.h"
#include "update/child_process.h"
#include "update/sha256.h"

namespace quorlan::native::test {

// The service is declared last in the class, so the members its callbacks reach through this are
// built before it and destroyed after it.
UpdateServiceTest::UpdateServiceTest()
    : exePath(home.path() / "install" / "app" / "Quorlan")
    , programLog(home.path() / "program.log")
    , service(UpdateService::Environment{
          .exePath = [this] { return std::optional(exePath); },
          .packageFolder = [this] { return std::optional(packageFolder()); },
          .proxyAnswer =
              [this](const std::string &url) {
                  proxyLookups.push_back(url);
                  return proxyAnswer;
              },
          .proxyVariablesSet = [this] { return proxyVariables; },
          .lockdownHeld = [this] { return locked; },
          .endProcess = [this](StartedHelper helper) { endedWith = std::move(helper); },
      }) {}

UpdateServiceTest::~UpdateServiceTest() {
    if (endedWith && endedWith->pid > 0) {
        // Let go before the wait, because a helper that is still held would keep waitForExit from
        // returning.
        endedWith->programAlive.reset();
        waitForExit(endedWith->pid);
    }
}

void UpdateServiceTest::install(const std::string &version) {
    // Started with the arguments a and b, the script appends "old:a b" to the log. The log's path
    // stands in single quotes, so it must not contain one.
    writeText(exePath, "#!/bin/sh\necho \"old:$*\" >> '" + programLog.string() + "'\n");
    std::filesystem::permissions(exePath, std::filesystem::perms::owner_all);
    Installation(exePath).mark(version);
}

void UpdateServiceTest::publish(const std::string &releasesJson, const std::string &channel) {
    server.serve(std::string(kFeedPath) + "releases." + channel + ".json", releasesJson);
}

TestPackage UpdateServiceTest::servePackage(const std::string &name, std::string bytes) {
    Sha256 hash;
    hash.update(bytes);
    TestPackage package{bytes, PackageFile{name, bytes.size(), hash.hexDigest()}};
    // Moved last, once the package has its own copy and the size and hash are taken.
    server.serve(kFeedPath + name, std::move(bytes));
    return package;
}

std::string UpdateServiceTest::tarOf(const std::filesystem::path &folder) {
    // The archive lies beside the folder, not in it, so tar does not meet its own output.
    const std::filesystem::path archive = folder.string() + ".tar.gz";
    EXPECT_EQ(
        waitForExit(spawnProcess({"tar", "-czf", archive.string(), "-C", folder.string(), "."})),
        0);
    return readText(archive);
}

std::string UpdateServiceTest::entry(const PackageFile &package) {
    return R"({"file":")" + package.file + R"(","size":)" + std::to_string(package.size) +
           R"(,"sha256":")" + package.sha256 + R"("})";
}

std::string UpdateServiceTest::feedWith(const std::string &version, const PackageFile &full,
                                        const std::optional<PackageFile> &delta,
                                        const std::string &deltaBase) {
    std::string release = R"({"version":")" + version + R"(","full":)" + entry(full);
    if (delta)
        release += R"(,"delta":)" + entry(*delta).insert(1, R"("base":")" + deltaBase + R"(",)");
    return R"({"releases":[)" + release + "}]}";
}

FfiError failureOf(const std::function<void()> &call) {
    try {
        call();
    } catch (const FfiError &error) {
        return error;
    }
    // Marks the test as failed but lets it run on, so a value must still be returned.
    ADD_FAILURE() << "no failure";
    return FfiError(Status::kOk, "");
}

} // namespace quorlan::native::test
