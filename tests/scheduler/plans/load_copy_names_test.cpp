/*
 * Runs a table of loads and allocated shots through oNameLoadCopies and compares the load it
 * leaves behind with the expected one. Each case builds a load from mold entries and a shot from
 * copies, and the call rewrites the entries in place. The comparison covers the whole entry list,
 * so order, merging, names and the preference flag all count.
 */
#include "scheduler/plans/load_copy_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace load_copy_names_test {
namespace {

// With anyCopy true the names are only preferred and may be replaced; with false they are required
// and stay as they are.
TzMoldQty Entry(const std::wstring& mold, std::int32_t qty, std::vector<std::wstring> names = {}, bool anyCopy = false) {
    return TzMoldQty{mold, qty, std::move(names), anyCopy};
}

// An unallocated entry without names keeps its whole mold from being named, while one that lists
// names does not.
TzAllocatedShot Shot(std::vector<TzMoldCopy> copies, std::vector<TzMoldQty> unallocated = {}) {
    TzAllocatedShot shot;
    shot.loadCopies = std::move(copies);
    shot.unallocatedMolds = std::move(unallocated);
    return shot;
}

struct NamingCase {
    const char* what;
    std::vector<TzMoldQty> before;
    TzAllocatedShot shot;
    std::vector<TzMoldQty> after;
};

TEST(NameLoadCopies, WritesTheShotsCopiesIntoTheLoad) {
    const std::vector<TzMoldCopy> ab{{L"A", L"m"}, {L"B", L"m"}};
    // In the required-names case X stays although the shot has no such copy, the preferred A is in
    // the shot and is kept, and both m entries merge into quantity 2 with X before A.
    const NamingCase cases[] = {
        {"unnamed entry takes the shot's copies in order", {Entry(L"m", 2)}, Shot(ab), {Entry(L"m", 2, {L"A", L"B"})}},
        {"quantity 1 takes only the first", {Entry(L"m", 1)}, Shot(ab), {Entry(L"m", 1, {L"A"})}},
        {"required names never change and keep others off their copies",
         {Entry(L"m", 1, {L"X"}), Entry(L"n", 1), Entry(L"m", 1, {L"A"}, true)},
         Shot({{L"A", L"m"}, {L"B", L"n"}}),
         {Entry(L"m", 2, {L"X", L"A"}), Entry(L"n", 1, {L"B"})}},
        {"a preferred name the shot lacks is replaced by the first unclaimed copy",
         {Entry(L"m", 1, {L"Z"}, true)}, Shot(ab), {Entry(L"m", 1, {L"A"})}},
        {"a preferred name claimed by a required one empties; no further copy leaves it empty",
         {Entry(L"m", 1, {L"A"}), Entry(L"p", 1, {L"A"}, true)},
         Shot({{L"A", L"m"}}),
         {Entry(L"m", 1, {L"A"}), Entry(L"p", 1, {L""})}},
        {"a preferred name claimed by a required one takes the next copy",
         {Entry(L"m", 1, {L"A"}), Entry(L"n", 1, {L"A"}, true)},
         Shot({{L"A", L"n"}, {L"C", L"n"}}),
         {Entry(L"m", 1, {L"A"}), Entry(L"n", 1, {L"C"})}},
        {"a plain shortfall leaves every entry of the mold unchanged and unmerged",
         {Entry(L"m", 1, {L"A"}, true), Entry(L"m", 1)},
         Shot(ab, {Entry(L"m", 1)}),
         {Entry(L"m", 1, {L"A"}, true), Entry(L"m", 1)}},
        {"a shortfall of named copies does not hold the entry back",
         {Entry(L"m", 1)}, Shot(ab, {Entry(L"m", 1, {L"Q"})}), {Entry(L"m", 1, {L"A"})}},
        {"two entries of one mold merge into the first",
         {Entry(L"m", 1), Entry(L"n", 1), Entry(L"m", 1)},
         Shot({{L"A", L"m"}, {L"N", L"n"}, {L"B", L"m"}}),
         {Entry(L"m", 2, {L"A", L"B"}), Entry(L"n", 1, {L"N"})}},
        {"a copy no entry asks for stays unnamed",
         {Entry(L"m", 1)}, Shot({{L"A", L"m"}, {L"K", L"k"}}), {Entry(L"m", 1, {L"A"})}},
    };
    // Each case gets a fresh load, so no names carry over from the case before.
    for (const NamingCase& c : cases) {
        TzArmLoad load;
        load.moldQtys = c.before;
        oNameLoadCopies(load, c.shot);
        EXPECT_EQ(load.moldQtys, c.after) << c.what;
    }
}

}  // namespace
}  // namespace load_copy_names_test
