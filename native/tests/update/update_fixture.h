#pragma once

#include "feed_server.h"
#include "ffi/ffi_error.h"
#include "file_text.h"
#include "temp_env.h"
#include "update/update_service.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace quorlan::native::test {

// A package as the test publishes it: its bytes and the feed entry for them.
struct TestPackage {
    std::string bytes;
    PackageFile file;
};

// An update service over an installation in a temporary folder, a feed on
// the test's own server, and fakes for the proxy look-up, the lock state and
// the end of the process.
class UpdateServiceTest : public ::testing::Test {
protected:
    static constexpr const char *kFeedPath = "/downloads/desktop/";

    UpdateServiceTest();
    // A helper that a test started but did not finish is let go and waited
    // for before the temporary folder goes.
    ~UpdateServiceTest() override;

    // Marks the installation with version, with a program that logs how it
    // was started.
    void install(const std::string &version);
    std::string feedUrl() const { return server.url(kFeedPath); }
    // Serves the channel's release list.
    void publish(const std::string &releasesJson, const std::string &channel = "stable");
    // Serves bytes under name and answers their feed entry.
    TestPackage servePackage(const std::string &name, std::string bytes);
    // A gzip'd tar of the folder's contents.
    std::string tarOf(const std::filesystem::path &folder);
    // {"releases":[{"version":...,"full":...}]} for one release.
    static std::string feedWith(const std::string &version, const PackageFile &full,
                                const std::optional<PackageFile> &delta = std::nullopt,
                                const std::string &deltaBase = "");
    static std::string entry(const PackageFile &package);

    std::filesystem::path packageFolder() const { return home.path() / "data" / "packages"; }

    TempFolder home;
    FeedServer server;
    std::filesystem::path exePath;
    std::filesystem::path programLog;
    bool locked = false;
    bool proxyVariables = false;
    std::string proxyAnswer = "DIRECT";
    std::vector<std::string> proxyLookups;
    std::optional<StartedHelper> endedWith;
    UpdateService service;
};

// The failure that call throws, or a test failure when it throws none.
FfiError failureOf(const std::function<void()> &call);

} // namespace quorlan::native::test
