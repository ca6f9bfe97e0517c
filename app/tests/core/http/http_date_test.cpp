#include "core/http/http_date.h"

#include <gtest/gtest.h>

namespace quorlan {
namespace {

using namespace std::chrono_literals;

Instant at(std::chrono::sys_days day, std::chrono::seconds time = {}) {
    return Instant(day + time);
}

TEST(ParseHttpDateTest, ReadsTheFixedFormOnly) {
    using namespace std::chrono;
    struct Case {
        const char *text;
        std::optional<Instant> instant;
    };
    const Case cases[] = {
        {"Tue, 15 Nov 1994 08:12:31 GMT", at(1994y / November / 15, 8h + 12min + 31s)},
        {"  Sun, 06 Nov 1994 08:49:37 GMT \t", at(1994y / November / 6, 8h + 49min + 37s)},
        // The day name is not checked; overflowing fields carry over.
        {"Xyz, 31 Jun 2026 00:00:00 GMT", at(2026y / July / 1)},
        {"Mon, 01 Jan 2024 24:00:60 GMT", at(2024y / January / 2, 60s)},
        {"Tuesday, 15-Nov-94 08:12:31 GMT", std::nullopt},
        {"Tue Nov 15 08:12:31 1994", std::nullopt},
        {"Tue, 15 Nov 1994 08:12:31 UTC", std::nullopt},
        {"Tue, 15 nov 1994 08:12:31 GMT", std::nullopt},
        {"Tue, 15 Foo 1994 08:12:31 GMT", std::nullopt},
        {"Tue, 5 Nov 1994 08:12:31 GMT", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseHttpDate(c.text), c.instant) << c.text;
}

TEST(ParseRetryAfterTest, SecondsOrADateFromNow) {
    using namespace std::chrono;
    const Instant now = at(2026y / October / 11, 9h);
    struct Case {
        std::optional<std::string_view> value;
        std::optional<milliseconds> wait;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"120", 120s},
        {" +7 ", 7s},
        {"0", 0s},
        {"-5", 0s},
        {"soon", std::nullopt},
        {"12s", std::nullopt},
        {"", std::nullopt},
        {"Sun, 11 Oct 2026 09:01:30 GMT", 90s},
        {"Sun, 11 Oct 2026 08:00:00 GMT", 0s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseRetryAfter(c.value, now), c.wait) << c.value.value_or("<absent>");
}

} // namespace
} // namespace quorlan
