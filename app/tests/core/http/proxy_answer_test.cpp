/*
 * Checks the two steps that turn a PAC answer into usable proxies. The table drives
 * normalizePacAnswer, which gives either plain DIRECT or a "; " separated list that ends in
 * DIRECT. The proxiesFromAnswer tests then start from text already in that form and look at the
 * QNetworkProxy entries made from it.
 */
#include "core/http/proxy_answer.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

struct AnswerCase {
    const char *answer;
    const char *normalized;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AnswerCase; otherwise a failing case is printed as raw bytes.
void PrintTo(const AnswerCase &c, std::ostream *out) {
    *out << '"' << c.answer << '"';
}

class NormalizePacAnswerTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(NormalizePacAnswerTest, Cleans) {
    EXPECT_EQ(normalizePacAnswer(GetParam().answer), GetParam().normalized)
        << "answer: '" << GetParam().answer << "'";
}

// A final DIRECT is added unless the last item already is one, so "DIRECT; PROXY a:1" ends up with
// two while "PROXY a:1; DIRECT" is left alone.
INSTANTIATE_TEST_SUITE_P(
    Answers, NormalizePacAnswerTest,
    testing::Values(AnswerCase{"DIRECT", "DIRECT"}, AnswerCase{"", "DIRECT"},
                    AnswerCase{"  \t ", "DIRECT"}, AnswerCase{" ; ;  ;", "DIRECT"},
                    AnswerCase{"PROXY a:1;PROXY b:2", "PROXY a:1; PROXY b:2; DIRECT"},
                    AnswerCase{"PROXY a:1; DIRECT", "PROXY a:1; DIRECT"},
                    AnswerCase{" PROXY a:1 ;; DIRECT ; ", "PROXY a:1; DIRECT"},
                    AnswerCase{"DIRECT; PROXY a:1", "DIRECT; PROXY a:1; DIRECT"},
                    AnswerCase{"PROXY proxy.corp.test:8080", "PROXY proxy.corp.test:8080; DIRECT"},
                    // Any item this client cannot use makes the whole answer DIRECT.
                    AnswerCase{"SOCKS a:1", "DIRECT"}, AnswerCase{"PROXY a", "DIRECT"},
                    AnswerCase{"proxy a:1", "DIRECT"}, AnswerCase{"PROXY a:1; SOCKS b:2", "DIRECT"},
                    AnswerCase{"PROXY  a:1", "DIRECT"}, AnswerCase{"PROXY a:port", "DIRECT"},
                    AnswerCase{"direct", "DIRECT"}));

TEST(ProxiesFromAnswerTest, KeepsTheOrderOfTheAnswer) {
    const auto proxies = proxiesFromAnswer("PROXY a.test:1; PROXY [::1]:3128; DIRECT");
    ASSERT_EQ(proxies.size(), 3);
    EXPECT_EQ(proxies[0].type(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(proxies[0].hostName(), "a.test");
    EXPECT_EQ(proxies[0].port(), 1);
    // The brackets only separate the IPv6 address from its port, so they are not part of the host
    // name.
    EXPECT_EQ(proxies[1].hostName(), "::1");
    EXPECT_EQ(proxies[1].port(), 3128);
    EXPECT_EQ(proxies[2].type(), QNetworkProxy::NoProxy);
}

// Ports end at 65535. The item with 70000 is dropped instead of being cut down to 16 bits, which
// would give port 4464.
TEST(ProxiesFromAnswerTest, SkipsAPortThatDoesNotFit) {
    const auto proxies = proxiesFromAnswer("PROXY a.test:70000; DIRECT");
    ASSERT_EQ(proxies.size(), 1);
    EXPECT_EQ(proxies[0].type(), QNetworkProxy::NoProxy);
}

} // namespace
} // namespace quorlan
