#pragma once
// The seed of the portfolio's expansion lanes: the best layout found by the plain lanes is
// handed on as exact placements, less one free-angle mold that the expansion lane may place
// again at a new angle, so that an expansion lane works on what is still open instead of
// repacking from nothing.
#include <vector>

#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout_state/placement_constraint.h"

namespace tqlayout {

struct TqExpansionSeed {
    std::vector<TqPlacementConstraint> constraints;  // the request's, then the seeds; exact first
    bool qWorkFound = true;
    bool qRadialNeed = false;
};

// `pBest` is the best result so far, or null when there is none. With a free manual
// constraint or no best result the request's constraints go on unchanged.
TqExpansionSeed gExpansionSeed(const TqLayoutResult* pBest, const std::vector<TqMold>& molds,
                               const std::vector<int>& quantities,
                               const std::vector<TqPlacementConstraint>& constraints, bool qFreeManualConstraint,
                               bool qRadialWork);

}  // namespace tqlayout
