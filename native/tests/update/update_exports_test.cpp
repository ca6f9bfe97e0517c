// The update exports through dlopen, in this test program: a copy that our
// installer did not install.
#include "native_library.h"
#include "temp_env.h"

#include <gtest/gtest.h>

namespace quorlan::native::test {
namespace {

TEST(UpdateExportsTest, ThisCopyIsNotInstalled) {
    TestUser user;
    NativeLibrary library;
    char *json = nullptr;
    // The link names the running test program, whose path the message must contain.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();

    // The address needs no server: the status must be the refusal for a copy that is not
    // installed, not a failed connection.
    ASSERT_EQ(library->updateCheck("http://127.0.0.1:1/downloads/desktop/", " stable ", &json),
              QN_E_NOT_ALLOWED);

    EXPECT_EQ(json, nullptr);
    EXPECT_EQ(library.lastError(),
              "qn_update_check: this copy was not installed by the Quorlan installer (no "
              "quorlan.installed beside " +
                  self + ")");
}

TEST(UpdateExportsTest, ProgressIsIdleAndLeavesTheLastError) {
    NativeLibrary library;
    ASSERT_EQ(library->updateDownload(), QN_E_NOTHING_TO_DO);

    // Called between the failed download and the look at the last error, so that a progress call
    // that replaced the message would show.
    EXPECT_EQ(library->updateProgress(), -1);
    EXPECT_EQ(library.lastError(), "qn_update_download: qn_update_check has not found an update");
}

} // namespace
} // namespace quorlan::native::test
