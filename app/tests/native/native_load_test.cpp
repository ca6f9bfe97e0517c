/*
 * Checks where the native library is looked for and what a failed search reports. Candidates are
 * tried in order: one the loader refuses is noted and the search goes on, while one that loads but
 * lacks an export ends it. Both outcomes are tested twice, as the exception thrown by
 * FfiNativeBridge::open and as the message NativeLoad::attempt returns with a null bridge.
 */
#include "core/native_bridge/native_bridge_exception.h"
#include "fake_time.h"
#include "native/native_library_candidates.h"
#include "native/native_library_unavailable.h"
#include "native/native_load.h"
#include "temp_env.h"

#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>

using namespace quorlan;
using quorlan::native::test::ScopedEnvironment;
using quorlan::test::FakeTime;

namespace {

// What the loader says about a path it refuses.
std::string refusalOf(const std::string &path) {
    // The expected text is taken from the loader at run time, since its wording differs between
    // systems.
    EXPECT_EQ(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL), nullptr);
    // Must directly follow the failed dlopen, because dlerror gives the latest error and then
    // clears it.
    return dlerror();
}

} // namespace

TEST(NativeLibraryCandidates, PlainNameThenEnvironmentThenDevelopmentBuilds) {
    // The development paths are built from the working directory, so the expected list is computed
    // the same way and the test can run from anywhere.
    const std::string cwd = std::filesystem::current_path().string();
    const std::vector<std::string> development = {
        cwd + "/../build/bin/libquorlan_native.so",
        cwd + "/../build-sanitize/bin/libquorlan_native.so",
        cwd + "/build/bin/libquorlan_native.so",
        cwd + "/build-sanitize/bin/libquorlan_native.so",
        cwd + "/quorlan/build/bin/libquorlan_native.so",
        cwd + "/quorlan/build-sanitize/bin/libquorlan_native.so",
    };
    // Unset, empty and set. An empty variable must act like an unset one and add no empty path to
    // the list.
    for (const std::optional<std::string> &extra :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("/opt/q/libquorlan_native.so")}) {
        SCOPED_TRACE(extra.value_or("(unset)"));
        ScopedEnvironment environment;
        environment.set("QUORLAN_NATIVE_LIB", extra);
        std::vector<std::string> expected = {"libquorlan_native.so"};
        if (extra && !extra->empty())
            expected.push_back(*extra);
        expected.insert(expected.end(), development.begin(), development.end());
        EXPECT_EQ(nativeLibraryCandidates(), expected);
        // One plain name, at most one path from the environment and six development builds make 8.
        EXPECT_LE(expected.size(), 8u);
    }
}

TEST(NativeLoad, OpensTheFirstCandidateThatLoadsAndKeepsItsTextAsTried) {
    FakeTime time;
    // The "/./" keeps the path valid but not in normal form. Getting the same spelling back shows
    // that the bridge keeps the candidate's text and does not resolve it.
    const std::string path = std::filesystem::path(QUORLAN_NATIVE_PATH).parent_path().string() +
                             "/./libquorlan_native.so";
    const NativeLoad load = NativeLoad::attempt({"/nonexistent/libquorlan_native.so", path}, time);
    ASSERT_NE(load.bridge, nullptr);
    EXPECT_EQ(load.message, std::nullopt);
    EXPECT_EQ(load.bridge->libraryPath(), path);
}

TEST(NativeLoad, EveryRefusalIsListedInOrder) {
    FakeTime time;
    const std::vector<std::string> candidates = {"/nonexistent/a.so", "libquorlan-none.so"};
    try {
        FfiNativeBridge::open(candidates, time);
        ADD_FAILURE() << "opened";
    } catch (const NativeLibraryUnavailable &error) {
        // Each entry is the candidate, a colon and the loader's own reason, in the order tried.
        EXPECT_EQ(error.failures(), (std::vector<std::string>{
                                        "/nonexistent/a.so: " + refusalOf("/nonexistent/a.so"),
                                        "libquorlan-none.so: " + refusalOf("libquorlan-none.so")}));
    }
    const NativeLoad load = NativeLoad::attempt(candidates, time);
    EXPECT_EQ(load.bridge, nullptr);
    EXPECT_EQ(load.message, "quorlan_native is not available: NativeLibraryUnavailable("
                            "/nonexistent/a.so: " +
                                refusalOf("/nonexistent/a.so") +
                                "; libquorlan-none.so: " + refusalOf("libquorlan-none.so") + ")");
    // With nothing to try, the message keeps its form with an empty list between the parentheses.
    EXPECT_EQ(NativeLoad::attempt({}, time).message,
              "quorlan_native is not available: NativeLibraryUnavailable()");
}

TEST(NativeLoad, ALibraryLackingAnExportEndsTheSearch) {
    FakeTime time;
    // The second library would load. It is there to show that the search does not move on to it
    // after finding an incomplete one.
    const std::vector<std::string> candidates = {STUB_LACKING_LIBRARY, QUORLAN_NATIVE_PATH};
    try {
        FfiNativeBridge::open(candidates, time);
        ADD_FAILURE() << "opened";
    } catch (const NativeBindingError &error) {
        EXPECT_NE(std::string(error.what()).find("qn_prove"), std::string::npos) << error.what();
    }
    const NativeLoad load = NativeLoad::attempt(candidates, time);
    EXPECT_EQ(load.bridge, nullptr);
    ASSERT_TRUE(load.message);
    // The wording is "failed to load", not "is not available", so a found but unusable library can
    // be told from a missing one. Only the start is compared because the loader's text follows.
    EXPECT_TRUE(load.message->starts_with("quorlan_native failed to load: quorlan_native lacks "
                                          "the export qn_prove: "))
        << *load.message;
}
