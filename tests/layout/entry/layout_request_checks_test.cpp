/*
 * Checks the steps around a layout solve: finding the arm, refusing a bad load change, building
 * the list of molds to solve, and writing the end state back. Requests name molds by factory
 * index, while the solver works with positions in the solve list, so much of the file pins down
 * where one is turned into the other. The end state is also compared with the begin state to count
 * the molds to mount and unmount.
 */
#include "layout/entry/layout_request_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "factory/mold_orientation.h"
#include "support/pack_fixtures.h"

namespace layout_request_checks_test {
namespace {

// Molds 0 to 2 are native boxes; mold 3 has a geometry asset that permits 0 and 90 degrees.
TqFactory gCheckFactory() {
    TqFactory factory;
    for (int i = 0; i < 3; ++i) factory.moldManager.oAdd(zarntest::gBoxMold(400000, 300000, 200000));
    factory.moldManager.oAdd(
        zarntest::gAssetMold(zarntest::gGeneratedAsset(zarncli::TqBoxDefinition{300, 200, 100}, {0, 90})));
    factory.armSpecMaster.oAdd(zarntest::gStraightArm(1000000));
    TqMachine machine;
    machine.machineId = L"M1";
    machine.arms.push_back({L"A", 0, 0});
    // Only arm geometry 0 is registered, so index 7 leads nowhere.
    machine.arms.push_back({L"B", 1, 7});  // names no arm geometry
    factory.machineManager.oAdd(machine);
    return factory;
}

// Places the mold at the origin of the upper spider; the refusal tests vary only the mold index
// and the angle.
TqMoldPlacement gAt(std::int32_t iTqMold, std::int32_t angle = 0) { return {iTqMold, angle, {true, 0, 0}}; }

TEST(LayoutRequestChecks, ResolvesOnlyAnExistingMachineArmWithArmGeometry) {
    const TqFactory factory = gCheckFactory();
    EXPECT_EQ(gRequestArmSpec(factory, {0, 0}), factory.armSpecMaster.gArmSpec(0));
    // In turn: a machine past the end, a negative machine, a negative arm, an arm past the end,
    // and arm B, which exists but has no geometry. Each must give a null pointer rather than an
    // out-of-range access.
    for (const TqArmRef ref : {TqArmRef{1, 0}, TqArmRef{-1, 0}, TqArmRef{0, -1}, TqArmRef{0, 2}, TqArmRef{0, 1}}) {
        EXPECT_EQ(gRequestArmSpec(factory, ref), nullptr) << ref.iTqMachine << "/" << ref.iArm;
    }
}

TEST(LayoutRequestChecks, TheFirstFailingCheckDecidesTheMessage) {
    const TqFactory factory = gCheckFactory();
    // The orientation rows below rely on mold 3 permitting exactly 0 and 90 degrees, so the test
    // stops here if the fixture differs.
    ASSERT_EQ(zarncli::gTqMoldLicensedOrientations(*factory.moldManager.gMold(3)),
              (std::vector<std::int32_t>{0, 90000}));
    struct Case {
        const char* name;
        std::vector<TqMoldPlacement> begin;
        std::vector<std::int32_t> add;
        std::vector<std::int32_t> remove;
        // An empty message means that the load change is accepted.
        std::wstring message;
    };
    // Several rows break two rules at once to fix the order: begin state, then adds, then removes.
    // With begin {0, 0} and add {9}, for example, the duplicate in begin is reported and the
    // unknown add is not. At 180 degrees the message depends on the mold: a native box fails the
    // 0/90 licence, an asset mold its own orientation table.
    const Case cases[] = {
        {"valid", {gAt(0), gAt(3, 90000)}, {1}, {0}, L""},
        {"unknown mold at a quarter turn", {gAt(9, 90000)}, {}, {}, L"begin state references an unknown iTqMold"},
        // An unknown mold fails as a mold without geometry would: the angle is tested first.
        {"unknown mold at 45 degrees",
         {gAt(9, 45000)},
         {},
         {},
         L"begin state orientation is not enabled by the 0/90 solver licence"},
        {"native mold at 180 degrees",
         {gAt(0, 180000)},
         {},
         {},
         L"begin state orientation is not enabled by the 0/90 solver licence"},
        {"asset mold at 180 degrees",
         {gAt(3, 180000)},
         {},
         {},
         L"begin state orientation is not in the mold's orientation table"},
        {"duplicate begin", {gAt(0), gAt(1), gAt(0)}, {}, {}, L"begin state contains duplicate iTqMold placements"},
        {"begin checked before adds", {gAt(0), gAt(0)}, {9}, {}, L"begin state contains duplicate iTqMold placements"},
        {"unknown add", {}, {1, -1}, {}, L"load change add references an unknown iTqMold"},
        {"duplicate add", {}, {1, 2, 1}, {}, L"load change contains duplicate add iTqMold"},
        {"add already in begin", {gAt(0)}, {1, 0}, {}, L"load change adds an iTqMold already present in begin"},
        {"unknown remove", {gAt(0)}, {}, {4}, L"load change remove references an unknown iTqMold"},
        {"duplicate remove", {gAt(0), gAt(1)}, {}, {0, 1, 0}, L"load change contains duplicate remove iTqMold"},
        {"remove of an add", {gAt(0)}, {1}, {1}, L"load change contains the same iTqMold in add and remove"},
        // Every add passes its own checks before the first remove is looked at.
        {"adds checked before removes", {gAt(0)}, {1, 7}, {1}, L"load change add references an unknown iTqMold"},
        {"remove not in begin", {gAt(0)}, {}, {2}, L"load change removes an iTqMold not present in begin"},
    };
    for (const Case& c : cases) {
        const TqLayoutRequest request{{0, 0}, c.begin, c.add, c.remove};
        EXPECT_EQ(gLoadChangeRefusal(factory.moldManager, request), c.message) << c.name;
    }
}

// Begin {2, 0, 1} without the removed 0 leaves 2, 1, and the adds 5, 3 follow as given. The list
// is not sorted, and its order matters because the solver's rect indexes are positions in it.
TEST(LayoutRequestChecks, SolveListKeepsBeginOrderThenAddOrder) {
    const TqLayoutRequest request{{0, 0}, {gAt(2), gAt(0), gAt(1)}, {5, 3}, {0}};
    EXPECT_EQ(gSolveList(request), (std::vector<std::int32_t>{2, 1, 5, 3}));
}

TEST(LayoutRequestChecks, EndStateUsesFactoryIndexesUpperSpiderFirst) {
    // Solve list: factory molds 10, 11, 12 at positions 0, 1, 2.
    const std::vector<std::int32_t> solveList{10, 11, 12};
    TqLayoutResult result;
    result.offsetArmRiserHeightUm = 150000;
    // This combined rect must be ignored because the spider lists are filled; if it were used,
    // mold 10 would turn up in the end state.
    result.placedRects = {zarntest::gRect(0, 1, 2, 3, 4)};
    // Position 2 becomes factory mold 12. Position 7 lies outside the three-entry solve list, so
    // that rect gets no end placement and is not counted as placed.
    result.upperPlacedRects = {zarntest::gRect(2, 500, -600, 10, 10, false, 90000), zarntest::gRect(7, 0, 0, 1, 1)};
    result.lowerPlacedRects = {zarntest::gRect(1, -300, 400, 10, 10)};
    result.unplacedRectIndexes = {0};
    // Only an index inside the solve list is translated: 0 becomes mold 10, while -1 and 3 stay as
    // they are.
    result.diagnostics = {{TqLayoutDiagnosticCode::InsufficientSpiderSpace, 0, 1},
                          {TqLayoutDiagnosticCode::InvalidInput, -1, 1},
                          {TqLayoutDiagnosticCode::EnvelopeExceeded, 3, 1}};
    // The begin state is empty, so both placed molds count as mounts and nothing is unmounted.
    oWriteLayoutEndState(result, {}, solveList);

    const std::vector<TqMoldPlacement> expected{{12, 90000, {true, 500, -600}}, {11, 0, {false, -300, 400}}};
    EXPECT_EQ(result.endPlacements, expected);
    EXPECT_EQ(result.placedCount, 2);
    EXPECT_EQ(result.diagnostics[0].moldIndex, 10);
    EXPECT_EQ(result.diagnostics[1].moldIndex, -1);
    EXPECT_EQ(result.diagnostics[2].moldIndex, 3);
    // Rects and unplaced indexes stay in solve-list positions.
    EXPECT_EQ(result.upperPlacedRects[0].moldIndex, 2);
    EXPECT_EQ(result.unplacedRectIndexes, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(result.endRiserHeightUm, 150000);
    EXPECT_EQ(result.endUnmountCount, 0);
    EXPECT_EQ(result.endMountCount, 2);
}

// A result with only the combined list still gets an end state: position 0 becomes mold 42 on the
// upper spider.
TEST(LayoutRequestChecks, CombinedRectsCountAsUpperWhenNoSpiderListIsFilled) {
    TqLayoutResult result;
    result.placedRects = {zarntest::gRect(0, 5, 6, 1, 1)};
    oWriteLayoutEndState(result, {}, {42});
    EXPECT_EQ(result.endPlacements, (std::vector<TqMoldPlacement>{{42, 0, {true, 5, 6}}}));
}

// A mold counts as untouched only if position, angle and spider all match. Any difference costs
// one unmount and one mount, even a shift from y 400 to 401. A mold that is gone adds only an
// unmount, a new one only a mount, so dropping mold 2 and adding mold 3 gives 1 and 1.
TEST(LayoutRequestChecks, ChangeCountsCompareBeginAndEndByMold) {
    const TqMoldPlacement stays{1, 0, {true, 100, 200}};
    const TqMoldPlacement moves{2, 0, {true, 300, 400}};
    struct Case {
        const char* name;
        std::vector<TqMoldPlacement> begin;
        std::vector<TqFootprintRect> upper;
        std::vector<TqFootprintRect> lower;
        std::int32_t unmounts;
        std::int32_t mounts;
    };
    // Solve list {1, 2, 3}: rect mold index 0 is mold 1, 1 is mold 2, 2 is mold 3.
    const Case cases[] = {
        {"unchanged", {stays}, {zarntest::gRect(0, 100, 200, 1, 1)}, {}, 0, 0},
        {"moved by one micrometre", {moves}, {zarntest::gRect(1, 300, 401, 1, 1)}, {}, 1, 1},
        {"turned", {stays}, {zarntest::gRect(0, 100, 200, 1, 1, false, 90000)}, {}, 1, 1},
        {"other spider", {stays}, {}, {zarntest::gRect(0, 100, 200, 1, 1)}, 1, 1},
        {"dropped and added",
         {stays, moves},
         {zarntest::gRect(0, 100, 200, 1, 1), zarntest::gRect(2, 0, 0, 1, 1)},
         {},
         1,
         1},
        {"nothing placed", {stays, moves}, {}, {}, 2, 0},
    };
    for (const Case& c : cases) {
        TqLayoutResult result;
        result.upperPlacedRects = c.upper;
        result.lowerPlacedRects = c.lower;
        // The begin state uses factory indexes and the rects use solve-list positions, so the
        // comparison is right only after the rects are translated through {1, 2, 3}.
        oWriteLayoutEndState(result, c.begin, {1, 2, 3});
        EXPECT_EQ(result.endUnmountCount, c.unmounts) << c.name;
        EXPECT_EQ(result.endMountCount, c.mounts) << c.name;
    }
}

}  // namespace
}  // namespace layout_request_checks_test
