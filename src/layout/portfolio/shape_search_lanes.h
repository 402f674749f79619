#pragma once
// Shape-search lanes: molds whose geometry permits angles beyond 0 and 90000 milli-degrees are
// tried in separate portfolio runs, each under its own orientation proposal policy and probe
// budget. A scan of the requested molds decides which lanes a request gets, in which order and
// with which budgets, names every lane (the name tags the results it makes) and names the whole
// set with the portfolio schema id that the layout profile reports.
#include <cstdint>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "layout/portfolio/imported_radial_fans.h"
#include "layout_state/layout_thread_state.h"
#include "layout_state/placement_constraint.h"
#include "layout_state/solver_settings.h"

namespace tqlayout {

struct TqShapeSearchLane {
    std::wstring id;
    TqShapeProposalPolicy policy;
    std::int32_t probeBudget = 0;
    bool qPolarOnly = false;
    bool qRadialLane = false;             // request constraints; a complete feasible result ends the search
    std::int32_t fanMoldIndex = -1;       // imported fan: the fan group's first mold
    std::vector<std::int32_t> fanAngles;  // imported fan: the angles to prepare
    bool qRefinementLane = false;         // skipped once a complete feasible result exists
};

// The lanes of one request with what the portfolio needs of the scan behind them.
struct TqShapeSearchPlan {
    std::vector<TqShapeSearchLane> lanes;  // never empty
    bool qShapeSearch = false;
    bool qRadialWork = false;
    bool qFreeManualConstraint = false;
    bool qHasImportedSelections = false;
    std::int64_t rotationFreeCopies = 0;  // requested copies of rotation-free molds with usable assets
    std::wstring schemaId = L"single";
    std::int32_t compatibilityProbeLimit = 0;
    std::int32_t totalProbeLimit = 0;  // set only without a shape search
};

inline constexpr std::int32_t kCompatibilityProbeBudget = 50000;
inline constexpr std::int32_t kRadialRingProbeBudget = 16384;

// A free-angle mold: a usable asset whose licensed orientations hold 0, 90000 and another angle.
bool qFreeAngleMold(const TqMold& mold);

// Some exact, exact-authorised or fixed-angle constraint names no mold of the list, or an
// angle off the quarter turns (asset molds) or off 0 and 90000 (native molds).
bool qHasFreeManualConstraint(const std::vector<TqPlacementConstraint>& constraints, const std::vector<TqMold>& molds);

// Some exact-authorised or fixed-angle constraint asks an unlicensed angle of a valid mold that
// needs imported-angle preparation for it; with `qAuthorizedOnly` only an angle the mold's
// manual-angle authority backs counts.
bool qHasImportedManualAngleConstraint(const std::vector<TqPlacementConstraint>& constraints,
                                       const std::vector<TqMold>& molds, bool qAuthorizedOnly);

// The lane list and scan summary. `pImportedAngles` is the registry the imported fan lanes
// carry; it must outlive the lanes.
TqShapeSearchPlan gShapeSearchPlan(const std::vector<TqMold>& molds, const std::vector<int>& quantities,
                                   const TqArmSpec& arm, const std::vector<TqPlacementConstraint>& constraints,
                                   const TqLayoutOptions& options,
                                   zarncli::TqImportedAngleAuthorityRegistry* pImportedAngles);

// Each byte of a narrow id as one wide character, as lane tags carry asset ids.
std::wstring gWidenBytes(const std::string& text);

// Whether the lane is an imported radial fan lane.
bool qImportedFanLane(const TqShapeSearchLane& lane);

}  // namespace tqlayout
