#pragma once
// The cases that time the four-heading layout work: two small synthetic arrangements on one
// offset-arm spider, each solved with a two-heading table (0 and 90 degrees) and a four-heading
// table (all quarter turns), plus the off-centre L that the layout suites' heading gates share.
// Every fixture pins mold 0 and leaves mold 1 free; the operations here also give the options
// every such solve runs under and the mold list of one heading table.
#include <cstdint>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "geometry/geometry_asset.h"
#include "layout_state/placement_constraint.h"
#include "layout_state/solver_settings.h"

namespace zarncli {

struct TqQ4PerformanceFixture {
    std::wstring id;
    std::wstring description;
    std::vector<TqMold> molds;
    std::vector<std::int32_t> quantities;  // one per mold
    TqArmSpec arm;
    std::vector<TqPlacementConstraint> placementConstraints;
    TqLayoutOptions options;
    // Every four-heading sample must reproduce the fixture's certified nest.
    bool qExpectsExactRecovery = false;
};

// The options of every such solve; the flag only chooses the minimum mold-to-mold clearance
// (300 mm with it, 150 mm without; the target is 300 mm either way).
TqLayoutOptions gQ4PerformanceOptions(bool qWideClearance);

// The headings 0 and 90000 (and 180000 and 270000 with the flag), all on the search and refine
// grids of the asset's first orientation at grid angle 0. The asset must have an orientation.
std::vector<TqGeometryOrientation> gQ4PerformanceOrientationTable(const TqGeometryAsset& asset, bool qFourHeadings);

// The molds of one heading table: molds with an asset get a copy of it carrying the table's
// headings, one copy per source asset, so molds that shared an asset share its copy. The
// source molds and assets stay as they were.
std::vector<TqMold> gQ4PerformanceTableMolds(const std::vector<TqMold>& molds, bool qFourHeadings);

// A narrow full-height blocker without geometry, pinned, beside an L that lies wholly on the
// negative-x side of its own origin, on a tight 1400 mm spider.
TqQ4PerformanceFixture gQ4OrdinarySelectorFixture();
// A 2000 mm square frame pinned at the origin and an asymmetric L that only nests inside it
// turned half a turn, on a 3000 mm spider.
TqQ4PerformanceFixture gQ4PerformanceSyntheticFixture();
// Its fixture id, by which the runs and the report single it out.
inline constexpr const wchar_t* kQ4SquareFrameFixtureId = L"synthetic_square_frame_heading_gate";
// Two copies of one staircase L on a roomy 5000 mm spider: the first pinned at the origin, the
// second certified to nest at (720, 720) mm turned half a turn.
TqQ4PerformanceFixture gQ4PerformanceRecoveryFixture();

}  // namespace zarncli
