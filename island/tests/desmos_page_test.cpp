#include "island_page_fixture.h"

namespace quorlan::island::pages_test {
namespace {

using Json = nlohmann::json;

// The view allows no calculator host here, as on a machine without the
// service: the page must give up by itself so the application can offer its
// own calculator.
TEST_F(IslandPageTest, CalculatorPageWithoutTheServiceReportsFailure) {
    open(IslandKind::desmos);
    post({{"v", 1}, {"t", "desmos.init"}, {"mode", "graphing"}});
    const Json failed = next("desmos.failed");
    const std::string reason = failed["reason"];
    EXPECT_TRUE(reason == "script" || reason == "offline") << reason;
    EXPECT_TRUE(wasBlocked("resource", "https://www.desmos.com/")) << reports();
    EXPECT_EQ(remaining("desmos.ready"), std::vector<Json>{});
}

} // namespace
} // namespace quorlan::island::pages_test
