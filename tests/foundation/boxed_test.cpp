/*
 * Checks that a box copies and compares the value it holds, not its address, and that it moves
 * between empty and filled as a std::optional does.
 */
#include "foundation/boxed.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct TzRecord {
    std::wstring name;
    std::vector<int> values;

    bool operator==(const TzRecord&) const = default;
};

TEST(Boxed, CopiesDeeplyAndComparesByValue) {
    TzBoxed<TzRecord> original = TzRecord{L"a", {1, 2}};
    TzBoxed<TzRecord> copy = original;
    EXPECT_EQ(copy, original);
    // If the two boxes shared storage, the original would now read {1, 2, 3}.
    copy->values.push_back(3);
    EXPECT_EQ(original->values, (std::vector<int>{1, 2}));
    EXPECT_FALSE(copy == original);

    copy = original;
    EXPECT_EQ(copy, original);
    // Through this second name, source and target are one object; dropping the old value before
    // copying would lose it.
    const TzBoxed<TzRecord>& same = copy;
    copy = same;  // a box given itself keeps its value
    EXPECT_EQ(copy->name, L"a");
}

TEST(Boxed, ReadsAsTheOptionalItStandsFor) {
    const TzBoxed<TzRecord> empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty, TzBoxed<TzRecord>(std::nullopt));
    EXPECT_FALSE(empty.gOptional());

    const std::optional<TzRecord> given = TzRecord{L"b", {}};
    TzBoxed<TzRecord> boxed = given;
    ASSERT_TRUE(boxed.has_value());
    EXPECT_EQ(boxed.gOptional(), given);
    EXPECT_FALSE(boxed == empty);
    EXPECT_FALSE(empty == boxed);

    boxed.reset();
    EXPECT_EQ(boxed, empty);
    // The box was just emptied, so emplace must build a new record before name is set.
    boxed.emplace().name = L"c";
    EXPECT_EQ(boxed->name, L"c");
    boxed = std::optional<TzRecord>();
    EXPECT_FALSE(boxed);
}

}  // namespace
