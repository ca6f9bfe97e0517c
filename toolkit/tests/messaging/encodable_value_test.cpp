/*
 * Checks the value type that carries message data: which kinds stay apart, how values compare and
 * print, and how maps are searched. The kind takes part in comparison, so equal numbers of
 * different kinds are different values and can serve as separate map keys.
 */
#include <gtest/gtest.h>
#include <limits>
#include <qn/toolkit/encodable_value.h>
#include <type_traits>

namespace qn {
namespace {

// A stray pointer or an unsigned number must not quietly become a value.
static_assert(!std::is_constructible_v<EncodableValue, int *>);
static_assert(!std::is_constructible_v<EncodableValue, unsigned>);

TEST(EncodableValueTest, KindsStayDistinct) {
    const EncodableValue int32 = std::int32_t{1};
    const EncodableValue int64 = std::int64_t{1};
    EXPECT_EQ(int32.kind(), EncodableValue::Kind::Int32);
    EXPECT_EQ(int64.kind(), EncodableValue::Kind::Int64);
    EXPECT_NE(int32, int64);
    EXPECT_NE(EncodableValue(1.0), int32);
    EXPECT_NE(EncodableValue(true), int32);
    EXPECT_EQ(EncodableValue("text").kind(), EncodableValue::Kind::String);
    // Two entries, not one, because int32 1 and int64 1 are different keys.
    EXPECT_EQ((EncodableMap{{int32, "a"}, {int64, "b"}}).size(), 2u);

    // The lookup matches the exact kind and does not narrow, even though 1 would fit.
    EXPECT_EQ(int64.getIf<std::int32_t>(), nullptr);
    ASSERT_NE(int64.getIf<std::int64_t>(), nullptr);
    EXPECT_EQ(*int64.getIf<std::int64_t>(), 1);
    EXPECT_TRUE(EncodableValue().isNull());
    EXPECT_TRUE(EncodableValue(nullptr).isNull());
}

TEST(EncodableValueTest, OrdersTotally) {
    // Plain double comparison leaves NaN unordered and unequal to itself, and treats -0.0 and 0.0
    // as equal. Here NaN equals itself and sorts after 0.0, and -0.0 sorts before 0.0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each value sorts before the next.
    const EncodableValue ascending[] = {
        EncodableValue(),
        false,
        true,
        std::int32_t{-5},
        std::int32_t{3},
        std::int64_t{-9},
        -std::numeric_limits<double>::infinity(),
        -0.0,
        0.0,
        nan,
        "",
        "a",
        "ab",
        std::vector<std::uint8_t>{},
        EncodableList{},
        EncodableList{1},
        EncodableList{1, 1},
        EncodableList{2},
        EncodableMap{},
        EncodableMap{{1, 1}},
        EncodableMap{{1, 2}},
        EncodableMap{{2, 0}},
    };
    for (std::size_t i = 0; i < std::size(ascending); ++i) {
        EXPECT_EQ(ascending[i], ascending[i]) << ascending[i];
        // Compares with all later values, not just the neighbour, so an order that is not
        // transitive would show. Kind outranks number: int64 -9 comes after int32 3.
        for (std::size_t j = i + 1; j < std::size(ascending); ++j)
            EXPECT_LT(ascending[i], ascending[j]) << ascending[i] << " vs " << ascending[j];
    }
}

TEST(EncodableValueTest, FindsMapEntriesByStringKey) {
    const EncodableValue map = EncodableMap{{"id", 7}, {1, "one"}};
    ASSERT_NE(map.find("id"), nullptr);
    EXPECT_EQ(*map.find("id"), EncodableValue(7));
    EXPECT_EQ(map.find("missing"), nullptr);
    // A value that is not a map gives null, even when its text equals the key.
    EXPECT_EQ(EncodableValue("id").find("id"), nullptr);
}

TEST(EncodableValueTest, DebugForm) {
    // The L suffix tells int64 from int32, and 2.0 keeps its decimal to tell it from an integer.
    // Map entries print in key order, so "a" comes first although "b" was given first.
    const struct {
        EncodableValue value;
        const char *text;
    } cases[] = {
        {EncodableValue(), "null"},
        {true, "true"},
        {std::int32_t{-3}, "-3"},
        {std::int64_t{3}, "3L"},
        {2.0, "2.0"},
        {0.5, "0.5"},
        {1e300, "1e+300"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {"say \"hi\"\n\x01", R"("say \"hi\"\n\x01")"},
        {std::vector<std::uint8_t>{0x0a, 0xff}, "bytes[2]{0a ff}"},
        {EncodableList{1, nullptr, EncodableList{}}, "[1, null, []]"},
        {EncodableMap{{"b", 1}, {"a", EncodableMap{}}}, R"({"a": {}, "b": 1})"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(value.toDebugString(), text);
}

} // namespace
} // namespace qn
