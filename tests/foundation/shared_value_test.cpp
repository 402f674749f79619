/*
 * Checks copy-on-write behaviour: copies point at one instance until gOwned() is called on a
 * holder that shares it, which then gets a copy of its own. Equality follows the record's
 * contents, while qSameInstance() follows the address. A default-constructed holder can be read
 * without a null check.
 */
#include "foundation/shared_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shared_value_test {
namespace {

struct TzRecord {
    std::wstring name;
    std::vector<int> values;

    bool operator==(const TzRecord&) const = default;
};

TEST(SharedValue, CopiesShareOneInstanceUntilOneOfThemChangesIt) {
    TzSharedValue<TzRecord> original = TzRecord{L"a", {1, 2}};
    TzSharedValue<TzRecord> copy = original;
    EXPECT_TRUE(copy.qSameInstance(original));
    EXPECT_EQ(&*copy, &*original);

    // original still points at the same instance, so gOwned() must detach copy before the push;
    // otherwise original would read {1, 2, 3} too.
    copy.gOwned().values.push_back(3);
    EXPECT_FALSE(copy.qSameInstance(original));
    EXPECT_EQ(original->values, (std::vector<int>{1, 2}));
    EXPECT_EQ(copy->values, (std::vector<int>{1, 2, 3}));

    // A holder of its own changes its instance in place.
    const TzRecord* held = &*copy;
    copy.gOwned().name = L"b";
    EXPECT_EQ(&*copy, held);
    EXPECT_EQ(original->name, L"a");

    // The shared pointer given out holds the same instance.
    EXPECT_EQ(original.gShared().get(), &*original);
}

TEST(SharedValue, ComparesByValueAndAnEmptyOneReadsAsTheDefault) {
    const TzSharedValue<TzRecord> empty;
    EXPECT_EQ(*empty, TzRecord{});
    EXPECT_EQ(empty, TzSharedValue<TzRecord>(TzRecord{}));
    EXPECT_EQ(*empty.gShared(), TzRecord{});

    const TzSharedValue<TzRecord> a = TzRecord{L"x", {1}};
    const TzSharedValue<TzRecord> b = TzRecord{L"x", {1}};
    EXPECT_FALSE(a.qSameInstance(b));
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == TzSharedValue<TzRecord>(TzRecord{L"x", {2}}));
    EXPECT_FALSE(a == empty);

    TzSharedValue<TzRecord> made;
    // Writing through an empty holder must not touch the default that the other empty one reads.
    made.gOwned().name = L"y";
    EXPECT_EQ(made->name, L"y");
    EXPECT_EQ(empty->name, L"");
}

}  // namespace
}  // namespace shared_value_test
