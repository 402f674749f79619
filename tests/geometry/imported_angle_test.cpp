/*
 * Tests the preparation of an imported voxel asset at a whole-degree angle, and the registry that
 * keeps such preparations. Fixture assets carry paired 50 mm search and 30 mm refine grids. The
 * preparation picks a source row, turns the search grid and then the refine grid by the remaining
 * angle, and reports a status, a diagnostic, metrics and hashed keys. The tests predict these
 * results independently, with plain trigonometry, a hand-built key and hand-counted cells.
 * Cancellation callbacks count their calls or throw, which makes the order of polls, limits and
 * levels observable. The registry tests then cover reuse, count and byte limits, and refusals.
 */
#include "geometry/imported_angle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <numbers>
#include <stdexcept>
#include <string>

#include "geometry/certified_trig.h"
#include "geometry/geometry_validation.h"
#include "geometry/voxel_member.h"
#include "layout_state/layout_thread_state.h"
#include "foundation/sha256.h"
#include "support/voxel_fixtures.h"

namespace imported_angle_test {
namespace {

using zarncli::TqGeometryAsset;
using zarncli::TqGeometryVoxelGrid;
using zarncli::TqImportedAngleAuthorityRegistry;
using zarncli::TqImportedAngleAuthorityRegistryLimits;
using zarncli::TqImportedAnglePreparation;
using zarncli::TqImportedAnglePreparationLimits;
using Status = zarncli::TqImportedAnglePreparationStatus;

// The search box holds 4 * 3 * 2 = 24 cells and the refine box 6 * 5 * 3 = 90. The metric and
// limit tests rely on both counts, so a change of size here must be carried into them.
TqGeometryAsset gBoxAsset() { return zarntest::gImportedBoxAsset({4, 3, 2}, {6, 5, 3}); }

// A source of -1 leaves the choice of row to the preparation, while a value from 0 up forces the
// row at that angle. Tests that pass no limits run with the defaults of the limits type.
TqImportedAnglePreparation gPrepare(const TqGeometryAsset& asset, std::int32_t target, std::int32_t source = -1,
                                    const TqImportedAnglePreparationLimits& limits = {}) {
    return zarncli::gPrepareTqImportedAngle(asset, target, source, limits);
}

// Most cases spoil one property of a fresh copy of a usable asset or one angle argument, so the
// status can be traced to that single change.
TEST(ImportedAnglePreparation, RefusalsCarryTheirStatusAndDiagnostic) {
    const TqGeometryAsset asset = gBoxAsset();
    TqGeometryAsset analytic = asset;
    // An engaged optional is enough for the refusal; its contents stay at their defaults.
    analytic.analytic.emplace();
    TqGeometryAsset generated = asset;
    generated.shapeDefinitionId = zarntest::kTqFixtureAssetId;
    TqGeometryAsset notAuthoritative = asset;
    notAuthoritative.qAuthoritative = false;
    TqGeometryAsset notValidated = asset;
    notValidated.qValidated = false;
    TqGeometryAsset coarseSearch = asset;  // a 40 mm search grid
    // The grids are told apart by cell size: 50 is the search level and 30 the refine level. The
    // loop variable must be a reference, or the edit would go to a temporary copy and the asset
    // would stay usable.
    for (auto& named : coarseSearch.voxelGrids) {
        if (named.grid.cellSizeMm == 50) named.grid.cellSizeMm = 40;
    }
    TqGeometryAsset unequalErrors = asset;
    // Only the refine grid gets an error of 2.0, so the two grids of a pair disagree and no longer
    // count as a usable pair.
    for (auto& named : unequalErrors.voxelGrids) {
        if (named.grid.cellSizeMm == 30) named.grid.distanceErrorMm = 2.0;
    }
    TqGeometryAsset missingRefine = asset;
    // All rows lose their refine grid. If one row kept it, the preparation could have a usable
    // source left and the case might not fail.
    for (auto& o : missingRefine.orientations) o.refineMember = "refine_30mm_absent.zvox";

    const std::string angle = "imported angle must be a canonical whole-degree value";
    const std::string unsupported = "asset is not an authoritative imported occupied-cell source";
    const std::string source = "no usable paired search/refine source row";
    struct Case {
        const TqGeometryAsset* asset;
        std::int32_t target;
        std::int32_t source;
        Status status;
        std::string diagnostic;
    };
    // The first five cases cover the angle rules: 45500 is not a multiple of 1000, 360000 is one
    // step past the last angle 359000, and a source of -2 is refused although -1 is accepted.
    // Target 90000 is refused only because no source is forced; another test forces source 90000
    // and gets Ready.
    const Case cases[] = {
        {&asset, 45500, -1, Status::InvalidAngle, angle},
        {&asset, 360000, -1, Status::InvalidAngle, angle},
        {&asset, -1000, -1, Status::InvalidAngle, angle},
        {&asset, 37000, -2, Status::InvalidAngle, angle},
        {&asset, 37000, 360000, Status::InvalidAngle, angle},
        {&analytic, 37000, -1, Status::UnsupportedAsset, unsupported},
        {&generated, 37000, -1, Status::UnsupportedAsset, unsupported},
        {&notAuthoritative, 37000, -1, Status::UnsupportedAsset, unsupported},
        {&notValidated, 37000, -1, Status::UnsupportedAsset, unsupported},
        {&asset, 90000, -1, Status::CatalogueAngle, "published catalogue row remains authoritative"},
        {&coarseSearch, 37000, -1, Status::InvalidSource, source},
        {&unequalErrors, 37000, -1, Status::InvalidSource, source},
        {&missingRefine, 37000, -1, Status::InvalidSource, source},
        {&asset, 37000, 45000, Status::InvalidSource, source},  // no row at the forced source
    };
    for (const Case& c : cases) {
        const TqImportedAnglePreparation p = gPrepare(*c.asset, c.target, c.source);
        EXPECT_EQ(p.status, c.status) << c.target << " " << c.diagnostic;
        EXPECT_EQ(p.diagnostic, c.diagnostic);
        // The requested target is reported back even when it was refused as invalid, so a caller
        // can tell which request failed.
        EXPECT_EQ(p.targetAngleMilliDeg, c.target);
        EXPECT_EQ(p.transformerVersion, "zarn.imported-angle-cell-transform.v1");
        // No work key is issued for a refusal, so a refused result cannot be matched to prepared
        // work by its key.
        EXPECT_TRUE(p.workKey.empty());
    }
}

TEST(ImportedAnglePreparation, ChoosesTheNearestRowAndTheSmallerAngleOnATie) {
    // Rows at 0, 90, 180 and 270 degrees, all baked at grid angle 0.
    const TqGeometryAsset asset = gBoxAsset();
    struct Case {
        std::int32_t target;
        std::int32_t source;
        std::int32_t expectedSource;
        std::int32_t expectedDelta;
    };
    // Distance is measured around the circle. Target 53000 is 37000 away from 90000 but 53000 from
    // 0, so row 90000 wins. Target 315000 is 45000 from both 270000 and 0 (as 360000), and the tie
    // goes to 0. The last case forces 180000 although row 0 is nearer.
    const Case cases[] = {
        {37000, -1, 0, 37000},  {45000, -1, 0, 45000},  {53000, -1, 90000, 53000},      {300000, -1, 270000, 30000},
        {315000, -1, 0, 45000}, {359000, -1, 0, 89000}, {37000, 180000, 180000, 37000},
    };
    for (const Case& c : cases) {
        const TqImportedAnglePreparation p = gPrepare(asset, c.target, c.source);
        // Stops at the first case that is not Ready, since the fields compared below describe a
        // finished preparation.
        ASSERT_EQ(p.status, Status::Ready) << c.target << " " << p.diagnostic;
        EXPECT_EQ(p.sourceOrientationMilliDeg, c.expectedSource) << c.target;
        EXPECT_EQ(p.sourceGridAngleMilliDeg, 0);
        // The derived grid needs only the angle within a quarter turn: 359000 % 90000 = 89000. As
        // the source grids are baked at 0, the delta has the same value whichever row is chosen,
        // which is why 53000 from row 90000 still turns by 53000.
        EXPECT_EQ(p.derivedGridAngleMilliDeg, c.target % 90000);
        EXPECT_EQ(p.deltaAngleMilliDeg, c.expectedDelta);
        EXPECT_TRUE(p.diagnostic.empty());
        EXPECT_EQ(p.angleKernelVersion, zarncli::gTqCertifiedAngleKernelVersion());
    }
}

TEST(ImportedAnglePreparation, ForcedCatalogueSourceCopiesTheGrids) {
    const TqGeometryAsset asset = gBoxAsset();
    // Forcing the source is what gets past the catalogue refusal for 90000. Target and source then
    // share a grid angle, the delta is 0, and the grids are copied instead of turned.
    const TqImportedAnglePreparation p = gPrepare(asset, 90000, 90000);
    ASSERT_EQ(p.status, Status::Ready);
    EXPECT_EQ(p.deltaAngleMilliDeg, 0);
    // Index 1 is the row at 90 degrees. The lookup returns a pointer into the asset, so the asset
    // must outlive this reference.
    const TqGeometryVoxelGrid& search = *zarncli::gTqGeometryVoxelGrid(asset, asset.orientations[1].searchMember);
    EXPECT_EQ(p.search.derivedGrid.words, search.words);
    EXPECT_EQ(p.search.derivedGrid.countX, search.countX);
    // Content names follow the grid's content, so an unchanged copy keeps the source's name. The
    // manifest name is the one under which the row lists the grid.
    EXPECT_EQ(p.search.derivedContentMember, p.search.sourceContentMember);
    EXPECT_EQ(p.search.sourceManifestMember, asset.orientations[1].searchMember);
    // A copy involves no rounded trigonometry and so reports a width of exactly 0; turned grids
    // report a width above 0.
    EXPECT_EQ(p.search.metrics.maxTransformIntervalWidthNumerator, 0u);
    EXPECT_EQ(p.search.metrics.sourceOccupiedCellCount, 24u);
    EXPECT_EQ(p.refine.metrics.targetOccupiedCellCount, 90u);
    // The byte count is the size of the encoded grid, not of its words in memory. The registry's
    // resident-byte total is built from the same figure.
    EXPECT_EQ(p.search.metrics.outputByteCount, zarncli::gEncodeGeometryVoxelGrid(search).size());
}

// Every point of every occupied source cell, turned by the delta, lies in an occupied derived
// cell, and the derived grid is a valid content-named solid grid.
TEST(ImportedAnglePreparation, DerivedGridsCoverTheTurnedOccupancy) {
    // An L of cells in one layer plus a second layer, so that rows, columns and layers differ.
    TqGeometryVoxelGrid search = zarntest::gVoxelGridWithCells(
        50, {-3, 1, -2}, {6, 2, 4}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {5, 0, 0}, {0, 0, 1}, {0, 0, 3}, {3, 1, 2}}, 0.5);
    // The refine grid has its own origin and extent, so a mix-up of the two levels would show in
    // the coverage loop.
    TqGeometryVoxelGrid refine = zarntest::gFullVoxelGrid(30, {-1, 0, 2}, {3, 2, 5}, 0.5);
    const TqGeometryAsset asset = zarntest::gImportedVoxelAsset({{0, search, refine}});
    // The targets include the smallest whole-degree turn, the symmetric 45 degrees, one degree
    // short of a quarter turn, and two angles beyond 90 degrees: 134000 % 90000 = 44000 and 301000
    // % 90000 = 31000.
    for (std::int32_t target : {1000, 37000, 45000, 89000, 134000, 301000}) {
        const TqImportedAnglePreparation p = gPrepare(asset, target);
        ASSERT_EQ(p.status, Status::Ready) << target;
        // Uses the delta and not the target, because the grid is turned only by what remains after
        // the source's grid angle. For 45000 this gives 45 * pi / 180, about 0.785.
        const double radians = p.deltaAngleMilliDeg / 1000.0 * std::numbers::pi / 180.0;
        const double cs = std::cos(radians);
        const double sn = std::sin(radians);
        for (const auto* level : {&p.search, &p.refine}) {
            // The level's address tells which of the two inputs it was derived from.
            const TqGeometryVoxelGrid& src = level == &p.search ? search : refine;
            const TqGeometryVoxelGrid& out = level->derivedGrid;
            EXPECT_EQ(zarncli::gValidateGeometryVoxelGrid(out, src.cellSizeMm, {}).code,
                      zarncli::TqGeometryDiagnosticCode::Ok);
            EXPECT_EQ(level->derivedContentMember, zarncli::gTqGeometryVoxelMemberName(out));
            EXPECT_TRUE(out.qSolid);
            EXPECT_EQ(out.distanceErrorMm, 0.5);
            // The turn is about the vertical axis, so layers keep their height and the same y
            // index serves for both grids below.
            EXPECT_EQ(out.originY, src.originY);
            const double c = src.cellSizeMm;
            std::uint64_t sourceCells = 0;
            for (std::uint32_t y = 0; y < src.countY; ++y)
                for (std::uint32_t z = 0; z < src.countZ; ++z)
                    for (std::uint32_t x = 0; x < src.countX; ++x) {
                        if (!src.qOccupied(x, y, z)) continue;
                        ++sourceCells;
                        // Samples stay 1% of a cell away from the faces, 0.5 mm at the search
                        // level and 0.3 mm at the refine level. If a turned sample falls on a
                        // border between target cells, rounding may pick either side, yet both
                        // overlap the turned cell with positive volume and must be occupied.
                        for (double fx : {0.01, 0.5, 0.99})
                            for (double fz : {0.01, 0.5, 0.99}) {
                                // Origins are counted in cells, so they are added to the index
                                // before scaling. For the first search column with fx = 0.5 this
                                // is (-3 + 0 + 0.5) * 50 = -125 mm.
                                const double px = (src.originX + static_cast<double>(x) + fx) * c;
                                const double pz = (src.originZ + static_cast<double>(z) + fz) * c;
                                // This sign convention takes +X towards -Z: at 90 degrees the
                                // point (1, 0) would go to (0, -1). The opposite sense would test
                                // against the mirror image of the turn.
                                const double qx = px * cs + pz * sn;
                                const double qz = -px * sn + pz * cs;
                                // floor is needed because coordinates can be negative: -0.4
                                // belongs to cell -1, while a plain cast would give 0. Subtracting
                                // the derived origin then makes the cell number an index into the
                                // grid.
                                const auto ix = static_cast<std::int64_t>(std::floor(qx / c)) - out.originX;
                                const auto iz = static_cast<std::int64_t>(std::floor(qz / c)) - out.originZ;
                                // Must stop the test here, since a negative index cast to an
                                // unsigned type below would become a huge one.
                                ASSERT_GE(ix, 0);
                                ASSERT_GE(iz, 0);
                                EXPECT_TRUE(
                                    out.qOccupied(static_cast<std::uint32_t>(ix), y, static_cast<std::uint32_t>(iz)))
                                    << "target " << target << " cell " << x << "," << y << "," << z;
                            }
                    }
            const auto& m = level->metrics;
            EXPECT_EQ(m.sourceOccupiedCellCount, sourceCells);
            EXPECT_EQ(m.outputCellCount, out.gCellCount());
            EXPECT_EQ(m.outputByteCount, zarncli::gEncodeGeometryVoxelGrid(out).size());
            // Only inequalities are checked, as neighbouring turned cells can reach the same
            // target cell.
            EXPECT_GE(m.aabbCandidateCellCount, m.targetOccupiedCellCount);
            EXPECT_LE(m.separatingAxisDiscardCount, m.aabbCandidateCellCount);
            // Conservative, not wasteful: a turned cell spans at most three target cells per axis.
            EXPECT_LE(m.targetOccupiedCellCount, 9 * sourceCells);
            // A real turn leaves some uncertainty in the certified sine and cosine, so the width
            // is above 0, but it has to stay under a millionth of a millimetre.
            EXPECT_GT(m.maxTransformIntervalWidthNumerator, 0u);
            EXPECT_LT(m.gMaxTransformIntervalWidthMm(), 1e-6);
        }
    }
}

// A long bar turned by 45 degrees: the hull of a cell spans target cells that the turned cell
// itself misses, and those are discarded.
TEST(ImportedAnglePreparation, SeparatingAxisDiscardsCellsTheHullOnlyGrazes) {
    // A 50 mm cell turned by 45 degrees has a bounding square of 50 * 1.414 = 70.7 mm a side, with
    // twice the cell's area. The corners of that square are where candidates get discarded.
    const TqGeometryAsset asset = zarntest::gImportedBoxAsset({12, 1, 1}, {20, 1, 1});
    const TqImportedAnglePreparation p = gPrepare(asset, 45000);
    ASSERT_EQ(p.status, Status::Ready);
    EXPECT_GT(p.search.metrics.separatingAxisDiscardCount, 0u);
    EXPECT_LT(p.search.metrics.targetOccupiedCellCount, p.search.metrics.aabbCandidateCellCount);
}

// Rebuilds a key independently of the tested code. The four lists are hashed in parameter order,
// and an empty list adds no bytes. Each text is preceded by its length, so "ab", "c" and "a", "bc"
// hash differently; numbers are a fixed four bytes.
std::string gFramedKey(const std::vector<std::string>& textsBefore, const std::vector<std::uint32_t>& numbers,
                       const std::vector<std::string>& textsAfter, const std::vector<std::uint32_t>& tail) {
    std::vector<std::uint8_t> bytes;
    // Writes the low byte first whatever the host's byte order: 37000 is 0x9088 and becomes 88 90
    // 00 00.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto text = [&](const std::string& t) {
        u32(static_cast<std::uint32_t>(t.size()));
        bytes.insert(bytes.end(), t.begin(), t.end());
    };
    for (const auto& t : textsBefore) text(t);
    for (auto n : numbers) u32(n);
    for (const auto& t : textsAfter) text(t);
    for (auto n : tail) u32(n);
    TqSha256State state;
    oSha256Update(state, bytes.data(), bytes.size());
    return "sha256:" + zarncli::gSha256Hex(gSha256Digest(state));
}

TEST(ImportedAnglePreparation, WorkKeyAndFingerprintAreDeterministicAndFramed) {
    const TqGeometryAsset asset = gBoxAsset();
    const TqImportedAnglePreparation p = gPrepare(asset, 37000);
    ASSERT_EQ(p.status, Status::Ready);
    // The key covers the asset's identity, both names of each source grid, the angles, the
    // algorithm versions and the two cell sizes. Changing any of these texts or numbers, or their
    // order, changes the key. Row 0 contributes the two zeros, and the turn to 37000 the two equal
    // values after them.
    const std::string expected = gFramedKey(
        {"zarn.imported-angle-preparation-work.v1", asset.schema, asset.assetId, asset.revision,
         p.search.sourceManifestMember, p.search.sourceContentMember, p.refine.sourceManifestMember,
         p.refine.sourceContentMember},
        {0, 0, 37000, 37000},
        {"zarn.imported-angle-cell-transform.v1", "positive-volume-cell-overlap.v1", p.angleKernelVersion}, {50, 30});
    EXPECT_EQ(p.workKey, expected);
    // The fingerprint frames the work key and the derived names, then each level's 64-bit width
    // numerator (low word first) and its scale bits.
    const std::uint64_t sw = p.search.metrics.maxTransformIntervalWidthNumerator;
    const std::uint64_t rw = p.refine.metrics.maxTransformIntervalWidthNumerator;
    // A width above 0 confirms that the grids were really turned, so the fingerprint is checked
    // with a real numerator and not with zeros.
    ASSERT_GT(sw, 0u);
    EXPECT_EQ(p.authorityFingerprint,
              gFramedKey({"zarn.imported-angle-preparation-authority.v1", p.workKey, p.search.derivedContentMember,
                          p.refine.derivedContentMember},
                         {static_cast<std::uint32_t>(sw), static_cast<std::uint32_t>(sw >> 32), 47,
                          static_cast<std::uint32_t>(rw), static_cast<std::uint32_t>(rw >> 32), 47},
                         {}, {}));

    // The second run starts from the same inputs and must agree down to the grid words, since
    // equal keys are only useful if they stand for equal results.
    const TqImportedAnglePreparation again = gPrepare(asset, 37000);
    EXPECT_EQ(again.workKey, p.workKey);
    EXPECT_EQ(again.authorityFingerprint, p.authorityFingerprint);
    EXPECT_EQ(again.search.derivedGrid.words, p.search.derivedGrid.words);
    const TqImportedAnglePreparation other = gPrepare(asset, 38000);
    EXPECT_NE(other.workKey, p.workKey);
    EXPECT_NE(other.authorityFingerprint, p.authorityFingerprint);
}

// State for a counting callback. It starts to answer true at call number trueFrom, counted from 1,
// and goes on counting after that.
struct TqCancelAfter {
    int calls = 0;
    int trueFrom = 1;
};

// The count is raised before the comparison, so with trueFrom = 2 the answers are false, then
// true. Calls answered false are counted too, which lets a test read how many polls took place.
bool qCancelAfter(void* argument) {
    auto* c = static_cast<TqCancelAfter*>(argument);
    return ++c->calls >= c->trueFrom;
}

TEST(ImportedAnglePreparation, LimitsAndCancellation) {
    const TqGeometryAsset asset = gBoxAsset();  // search 24 cells, refine 90 cells
    const std::string search = "search grid preparation failed";
    const std::string refine = "refine grid preparation failed";
    struct Case {
        TqImportedAnglePreparationLimits limits;
        int cancelFrom;  // 0: no callback
        Status status;
        std::string diagnostic;
    };
    // The four values are positional: source cells, output cells, candidate cells, bytes. Each
    // case below tightens one and leaves the others generous.
    auto limits = [](std::uint64_t source, std::uint64_t output, std::uint64_t candidates, std::uint64_t bytes) {
        TqImportedAnglePreparationLimits l;
        l.maxSourceOccupiedCells = source;
        l.maxOutputCells = output;
        l.maxAabbCandidateCells = candidates;
        l.maxOutputBytes = bytes;
        return l;
    };
    // The first two rows show that the limit is inclusive and the search level runs first: 23
    // fails on the 24 search cells, while 24 lets them pass and fails on the 90 refine cells. The
    // diagnostic names the level that stopped.
    const Case cases[] = {
        {limits(23, 64000000, 16000000, 1u << 28), 0, Status::ResourceLimit, search},
        {limits(24, 64000000, 16000000, 1u << 28), 0, Status::ResourceLimit, refine},
        {limits(4000000, 10, 16000000, 1u << 28), 0, Status::ResourceLimit, search},
        {limits(4000000, 64000000, 30, 1u << 28), 0, Status::ResourceLimit, search},
        {limits(4000000, 64000000, 16000000, 64), 0, Status::ResourceLimit, search},
        {{}, 1, Status::Cancelled, search},
        // Below 4096 cells a level polls only at the end of its raster pass: the second call is
        // the refine level's.
        {{}, 2, Status::Cancelled, refine},
    };
    for (const Case& c : cases) {
        TqImportedAnglePreparationLimits l = c.limits;
        // A fresh counter per case, kept in this frame, because the limits hold only a raw pointer
        // to it during the call.
        TqCancelAfter cancel{0, c.cancelFrom};
        if (c.cancelFrom > 0) {
            l.cancel = &qCancelAfter;
            l.cancelArgument = &cancel;
        }
        const TqImportedAnglePreparation p = gPrepare(asset, 37000, -1, l);
        EXPECT_EQ(p.status, c.status) << c.diagnostic << " " << c.cancelFrom;
        EXPECT_EQ(p.diagnostic, c.diagnostic);
        EXPECT_TRUE(p.authorityFingerprint.empty());
    }
}

// The copy at a zero delta counts a word at a time, yet meets the limit and the polls in the
// order of a cell-by-cell count: a poll after the 4096th cell comes before a limit that the same
// word passes, and a last poll follows the count.
TEST(ImportedAnglePreparation, ZeroDeltaCopyPollsAndCountsCellByCell) {
    // 4351 occupied cells with the first clear, so that the 4096th and the 4101st share a word.
    TqGeometryVoxelGrid search = zarntest::gFullVoxelGrid(50, {-8, 0, -8}, {17, 16, 16}, 1.0);
    // The grid has 17 * 16 * 16 = 4352 cells. With cell 0 clear, the 4096th occupied cell has
    // index 4096, the first bit of word 64, and the 4101st lies in the same word. With cell 0 set,
    // the 4096th would be the last bit of word 63 instead.
    search.words[0] &= ~std::uint64_t{1};
    // Eight cells are too few for a poll within the count, so this level adds just the one at its
    // end.
    const TqGeometryVoxelGrid refine = zarntest::gFullVoxelGrid(30, {0, 0, 0}, {2, 2, 2}, 1.0);
    const TqGeometryAsset asset = zarntest::gImportedVoxelAsset({{0, search, refine}});
    struct Case {
        std::uint64_t maxSourceCells;
        int cancelFrom;  // 0: no callback
        Status status;
    };
    // With a limit of 4100 and cancellation at the first poll, the poll after cell 4096 comes
    // before cell 4101 breaks the limit, so the result is Cancelled. With 4095 the 4096th cell
    // breaks the limit before that poll. A callback that would cancel at call 4 is not reached, as
    // a full run polls three times.
    const Case cases[] = {
        {4100, 0, Status::ResourceLimit}, {4100, 1, Status::Cancelled}, {4095, 1, Status::ResourceLimit},
        {4351, 2, Status::Cancelled},     {4351, 4, Status::Ready},     {4350, 0, Status::ResourceLimit},
    };
    for (const Case& c : cases) {
        TqImportedAnglePreparationLimits limits;
        limits.maxSourceOccupiedCells = c.maxSourceCells;
        TqCancelAfter cancel{0, c.cancelFrom};
        if (c.cancelFrom > 0) {
            limits.cancel = &qCancelAfter;
            limits.cancelArgument = &cancel;
        }
        const TqImportedAnglePreparation p = gPrepare(asset, 90000, 90000, limits);
        EXPECT_EQ(p.status, c.status) << c.maxSourceCells << " " << c.cancelFrom;
        if (c.status == Status::Ready) {
            // Polls after cell 4096 and at the end of the search copy, at the end of the refine copy.
            EXPECT_EQ(cancel.calls, 3);
            EXPECT_EQ(p.search.metrics.sourceOccupiedCellCount, 4351u);
        }
    }
}

// A cancel callback that throws E from inside the preparation, which makes an allocation failure
// reproducible without exhausting memory. The compile-time branch is required: std::bad_alloc has
// no standard constructor from a text, so the other branch must not be instantiated for it.
template <class E>
bool qThrowing(void*) {
    if constexpr (std::is_same_v<E, std::bad_alloc>) {
        throw std::bad_alloc();
    } else {
        throw E("injected");
    }
}

TEST(ImportedAnglePreparation, AllocationFailuresBecomeStatusEightAndAreCounted) {
    const TqGeometryAsset asset = gBoxAsset();
    // The counter lives outside this test and may already be above 0, so only its increase is
    // compared.
    const std::uint64_t before = gLayoutAllocationFailureCount;
    TqImportedAnglePreparationLimits limits;
    limits.cancel = &qThrowing<std::bad_alloc>;
    TqImportedAnglePreparation p = gPrepare(asset, 37000, -1, limits);
    EXPECT_EQ(p.status, Status::AllocationFailure);
    EXPECT_EQ(p.diagnostic, "derived grid allocation failed");
    // A length_error is also reported as AllocationFailure and is told apart by its diagnostic
    // alone. It adds to the counter as well, giving the total of two.
    limits.cancel = &qThrowing<std::length_error>;
    p = gPrepare(asset, 37000, -1, limits);
    EXPECT_EQ(p.status, Status::AllocationFailure);
    EXPECT_EQ(p.diagnostic, "derived grid allocation length failed");
    EXPECT_EQ(gLayoutAllocationFailureCount, before + 2);
}

TEST(ImportedAngleRegistry, StoresReadyPreparationsWithinItsLimits) {
    const TqGeometryAsset asset = gBoxAsset();
    TqImportedAngleAuthorityRegistryLimits limits;
    // With room for a single angle, a second distinct angle is refused while the stored one stays
    // available.
    limits.maxPreparedAngles = 1;
    TqImportedAngleAuthorityRegistry registry(limits);
    const auto first = registry.gAcquire(asset, 37000);
    ASSERT_EQ(first->status, Status::Ready);
    EXPECT_EQ(registry.gPreparedAngleCount(), 1u);
    EXPECT_EQ(registry.gResidentBytes(), first->search.metrics.outputByteCount + first->refine.metrics.outputByteCount);
    // Compares pointers, not contents: a repeated request returns the stored object, even though
    // the count limit has been reached.
    EXPECT_EQ(registry.gAcquire(asset, 37000), first);
    EXPECT_EQ(registry.gFind(asset, 37000), first);

    const auto second = registry.gAcquire(asset, 38000);
    EXPECT_EQ(second->status, Status::ResourceLimit);
    // This refusal names the requested angle but has no kernel version, unlike a Ready
    // preparation. It is not stored either, so the lookup for 38000 gives null.
    EXPECT_EQ(second->diagnostic, "request imported-angle count limit was reached");
    EXPECT_EQ(second->targetAngleMilliDeg, 38000);
    EXPECT_TRUE(second->angleKernelVersion.empty());
    EXPECT_EQ(registry.gFind(asset, 38000), nullptr);
    EXPECT_EQ(registry.gFind(asset, 37000), first);

    // The revision belongs to the lookup key, so a changed asset does not receive grids prepared
    // from its earlier revision.
    TqGeometryAsset otherRevision = asset;
    otherRevision.revision = "r2";
    EXPECT_EQ(registry.gFind(otherRevision, 37000), nullptr);
}

TEST(ImportedAngleRegistry, RefusalsAreNotStored) {
    const TqGeometryAsset asset = gBoxAsset();
    struct Case {
        std::uint64_t maxResidentBytes;
        std::int32_t angle;
        int cancelFrom;
        Status status;
        std::string diagnostic;
    };
    const std::string resident = "request imported-angle resident-byte limit was reached";
    // Half of the free bytes is the limit for one grid. With 1 byte, integer division gives 0 and
    // the registry refuses in its own words; with 100 the preparation starts with 50 bytes per
    // grid and fails on the search grid. The last rows show that the preparation's own refusals
    // pass through unchanged.
    const Case cases[] = {
        {1, 37000, 0, Status::ResourceLimit, resident},  // half of one byte is nothing
        {0, 37000, 0, Status::ResourceLimit, resident},
        {100, 37000, 0, Status::ResourceLimit, "search grid preparation failed"},  // 50 bytes per grid
        {536870912, 37000, 1, Status::Cancelled, "search grid preparation failed"},
        {536870912, 90000, 0, Status::CatalogueAngle, "published catalogue row remains authoritative"},
        {536870912, 37500, 0, Status::InvalidAngle, "imported angle must be a canonical whole-degree value"},
    };
    for (const Case& c : cases) {
        TqImportedAngleAuthorityRegistryLimits limits;
        limits.maxResidentBytes = c.maxResidentBytes;
        TqImportedAngleAuthorityRegistry registry(limits);
        TqCancelAfter cancel{0, c.cancelFrom};
        const auto p = c.cancelFrom > 0 ? registry.gAcquire(asset, c.angle, &qCancelAfter, &cancel)
                                        : registry.gAcquire(asset, c.angle);
        EXPECT_EQ(p->status, c.status) << c.diagnostic;
        EXPECT_EQ(p->diagnostic, c.diagnostic);
        EXPECT_EQ(registry.gPreparedAngleCount(), 0u);
        EXPECT_EQ(registry.gResidentBytes(), 0u);
        // Not remembered: with the callback gone the same registry prepares it.
        if (c.cancelFrom > 0) {
            // The counter would go on answering true, so this call leaves the callback out. Ready
            // here means that the cancelled result was not kept for the angle.
            EXPECT_EQ(registry.gAcquire(asset, c.angle)->status, Status::Ready);
        }
    }
}

TEST(ImportedAngleRegistry, EachPreparationUsesAtMostHalfOfTheBytesLeft) {
    const TqGeometryAsset asset = gBoxAsset();
    // A direct preparation measures the encoded sizes, so the test does not depend on a fixed byte
    // count.
    const TqImportedAnglePreparation sized = gPrepare(asset, 37000);
    const std::uint64_t largest = std::max(sized.search.metrics.outputByteCount, sized.refine.metrics.outputByteCount);
    // If the larger grid took 1000 bytes, 2000 would allow 1000 per grid and pass, while 1999 / 2
    // = 999 would refuse it. Both grids together need at most 2 * largest, so the total fits in
    // the passing case.
    for (std::uint64_t maxResident : {2 * largest, 2 * largest - 1}) {
        TqImportedAngleAuthorityRegistryLimits limits;
        limits.maxResidentBytes = maxResident;
        TqImportedAngleAuthorityRegistry registry(limits);
        const auto p = registry.gAcquire(asset, 37000);
        EXPECT_EQ(p->status, maxResident == 2 * largest ? Status::Ready : Status::ResourceLimit) << maxResident;
    }
}

TEST(ImportedAngleStatusKeys, KeysOfEveryStatus) {
    const char* expected[] = {
        "unknown",        "ready",          "catalogue_angle", "invalid_angle",      "unsupported_asset",
        "invalid_source", "resource_limit", "cancelled",       "allocation_failure", "internal_error",
        "unknown"};
    // The index is the numeric value of the status, so the table pins the numbering as well as the
    // texts. Values 0 and 10, on either side of the named range, both give "unknown".
    for (std::uint32_t i = 0; i <= 10; ++i) {
        EXPECT_STREQ(zarncli::gTqImportedAnglePreparationStatusKey(static_cast<Status>(i)), expected[i]);
    }
}

}  // namespace
}  // namespace imported_angle_test
