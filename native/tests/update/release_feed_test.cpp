/*
 * Checks how ReleaseFeed parses a JSON feed and plans the way from an installed version to the
 * newest release. package() and release() write the JSON by hand, and the Plan table joins such
 * releases into feeds and states the expected target and deltas. Full packages have size 1000 and
 * deltas size 10, so the byte total of a plan shows which way it took. The tests after the table
 * cover the limit on chained deltas, malformed feeds and the letter case of digests.
 */
#include "update/release_feed.h"
#include "update/updater_error.h"

#include <gtest/gtest.h>

namespace quorlan::native {
namespace {

// The digest is 64 times the letter a: well-formed hex for a SHA-256, which is enough here because
// no package is read.
std::string package(const std::string &file, int size) {
    return R"({"file":")" + file + R"(","size":)" + std::to_string(size) + R"(,"sha256":")" +
           std::string(64, 'a') + R"("})";
}

std::string release(const std::string &version, const std::string &deltaBase = "") {
    std::string text =
        R"({"version":")" + version + R"(","full":)" + package(version + "-full", 1000);
    // insert(1, ...) puts the base just behind the opening brace, so release("0.3.3", "0.3.2")
    // gets a delta that starts with {"base":"0.3.2","file":"0.3.3-delta". An empty deltaBase
    // leaves the delta out.
    if (!deltaBase.empty())
        text += R"(,"delta":)" +
                package(version + "-delta", 10).insert(1, R"("base":")" + deltaBase + R"(",)");
    return text + "}";
}

// One row of the table. No target means that no update is expected; a target with an empty deltas
// list means the full package.
struct Plan {
    const char *name;
    std::vector<std::string> releases;
    const char *installed;
    std::optional<std::string> target;
    std::vector<std::string> deltas;
};

class ReleaseFeedPlanTest : public ::testing::TestWithParam<Plan> {};

TEST_P(ReleaseFeedPlanTest, PlansFromTheInstalledVersion) {
    std::string feed = R"({"releases":[)";
    // Only the first entry finds '[' at the end of the text; later ones follow a '}' and so need
    // the comma.
    for (const std::string &entry : GetParam().releases)
        feed += (feed.back() == '[' ? "" : ",") + entry;
    feed += "]}";

    const std::optional<UpdatePlan> plan =
        ReleaseFeed::parse(feed).planFrom(*Version::parse(GetParam().installed));

    // Past this check the plan and the expected target are both there or both absent, so the
    // single test of plan below also covers reading the target.
    ASSERT_EQ(plan.has_value(), GetParam().target.has_value());
    if (!plan)
        return;
    EXPECT_EQ(plan->target.version.text(), *GetParam().target);
    std::vector<std::string> deltas;
    for (const PackageFile &delta : plan->deltas)
        deltas.push_back(delta.file);
    EXPECT_EQ(deltas, GetParam().deltas);
    // A chain of two deltas must add up to 20 bytes, a full package to 1000.
    EXPECT_EQ(plan->bytes(), plan->isDelta() ? 10 * deltas.size() : 1000u);
}

// Deltas are expected only where their bases lead without a break from the installed version to
// the target. With 0.3.2 installed, 0.3.4 based on 0.3.3 and 0.3.3 based on 0.3.2 give two deltas,
// oldest first, whatever their order in the feed. If 0.3.3 is absent, has no delta or has another
// base, the plan is the full package.
INSTANTIATE_TEST_SUITE_P(
    Table, ReleaseFeedPlanTest,
    ::testing::Values(
        Plan{"EmptyFeed", {}, "0.3.2", std::nullopt, {}},
        Plan{"NothingNewer", {release("0.3.1"), release("0.3.2")}, "0.3.2", std::nullopt, {}},
        Plan{"NoDowngrade", {release("0.3.1")}, "0.3.2", std::nullopt, {}},
        Plan{"NewestWinsInAnyOrder",
             {release("0.4.0"), release("0.3.3"), release("0.3.10")},
             "0.3.2",
             "0.4.0",
             {}},
        Plan{"OneDelta",
             {release("0.3.2"), release("0.3.3", "0.3.2")},
             "0.3.2",
             "0.3.3",
             {"0.3.3-delta"}},
        Plan{"DeltaChainInOrder",
             {release("0.3.4", "0.3.3"), release("0.3.3", "0.3.2")},
             "0.3.2",
             "0.3.4",
             {"0.3.3-delta", "0.3.4-delta"}},
        Plan{"ChainWithAGapTakesTheFullPackage",
             {release("0.3.4", "0.3.3"), release("0.3.3")},
             "0.3.2",
             "0.3.4",
             {}},
        Plan{"ChainFromAnotherBaseTakesTheFullPackage",
             {release("0.3.4", "0.3.3"), release("0.3.3", "0.3.1")},
             "0.3.2",
             "0.3.4",
             {}},
        Plan{"ChainWithAMissingReleaseTakesTheFullPackage",
             {release("0.3.4", "0.3.3")},
             "0.3.2",
             "0.3.4",
             {}},
        Plan{"PreReleaseAboveInstalled",
             {release("0.3.3-beta.1", "0.3.2")},
             "0.3.2",
             "0.3.3-beta.1",
             {"0.3.3-beta.1-delta"}}),
    [](const auto &info) { return info.param.name; });

TEST(ReleaseFeedTest, ChainsNoMoreThanTheDeltaLimit) {
    std::string feed = R"({"releases":[)" + release("1.0.0");
    // Makes one release more than the limit, each with a delta from the one before. Were the limit
    // 3, the feed would end at 1.4.0: four deltas away from 1.0.0, which is too many, but three
    // away from 1.1.0, which just fits.
    for (int minor = 1; minor <= static_cast<int>(ReleaseFeed::kMaxDeltas) + 1; ++minor)
        feed += "," + release("1." + std::to_string(minor) + ".0",
                              "1." + std::to_string(minor - 1) + ".0");
    feed += "]}";
    const ReleaseFeed parsed = ReleaseFeed::parse(feed);

    EXPECT_FALSE(parsed.planFrom(*Version::parse("1.0.0"))->isDelta());
    EXPECT_EQ(parsed.planFrom(*Version::parse("1.1.0"))->deltas.size(), ReleaseFeed::kMaxDeltas);
}

TEST(ReleaseFeedTest, RefusesMalformedFeeds) {
    const std::string good = package("ok.tar.gz", 5);
    // Each text breaks one thing, such as the type of a value, a missing field, a file name that
    // leaves the folder or starts with a dot, a negative size or a short digest. The last one has
    // a delta that names no base.
    const std::string cases[] = {
        "not json",
        "[]",
        R"({"releases":{}})",
        R"({"releases":[{"full":)" + good + "}]}",
        R"({"releases":[{"version":"latest","full":)" + good + "}]}",
        R"({"releases":[{"version":"1.0.0"}]})",
        R"({"releases":[{"version":"1.0.0","full":{"file":"../evil","size":5,"sha256":")" +
            std::string(64, 'a') + R"("}}]})",
        R"({"releases":[{"version":"1.0.0","full":{"file":".hidden","size":5,"sha256":")" +
            std::string(64, 'a') + R"("}}]})",
        R"({"releases":[{"version":"1.0.0","full":{"file":"a","size":-5,"sha256":")" +
            std::string(64, 'a') + R"("}}]})",
        R"({"releases":[{"version":"1.0.0","full":{"file":"a","size":5,"sha256":"abc"}}]})",
        R"({"releases":[{"version":"1.0.0","full":)" + good + R"(,"delta":)" + good + "}]}",
    };
    for (const std::string &feed : cases) {
        try {
            ReleaseFeed::parse(feed);
            // Reached only if parse() accepted the text. It records the failure without leaving
            // the loop, so the remaining texts are still tried.
            ADD_FAILURE() << "accepted " << feed;
        } catch (const UpdaterError &error) {
            EXPECT_EQ(error.kind(), UpdaterError::Kind::kOther);
            // rfind() with position 0 can match only at the start, so this tests the prefix and
            // leaves the reason after it open.
            EXPECT_EQ(std::string(error.what()).rfind("the release feed is malformed: ", 0), 0u)
                << error.what();
        }
    }
}

TEST(ReleaseFeedTest, ReadsDigestsInEitherCase) {
    const ReleaseFeed feed = ReleaseFeed::parse(
        R"({"releases":[{"version":"1.0.0","full":{"file":"a","size":5,"sha256":")" +
        std::string(64, 'A') + R"("}}]})");
    // The feed gives the digest in upper case, but the parsed release holds it in lower case.
    EXPECT_EQ(feed.releases().front().full.sha256, std::string(64, 'a'));
}

} // namespace
} // namespace quorlan::native
