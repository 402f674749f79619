#pragma once
// Which orientations the packing engine may try for a mold, in which order, and how they
// rank. The answer combines the orientations the mold's geometry permits with the proposal
// policy the running stage has installed on the thread: quarter turns, a thirty-degree table,
// a preferred heading, the orientations of one grid angle, or a radial fan of exact or
// imported angles. Pure functions; the policy is read afresh on every call.
#include <cstdint>
#include <vector>

#include "factory/layout_request.h"
#include "factory/mold.h"
#include "layout_state/layout_thread_state.h"

namespace tqlayout {

// The proposal orientations of one mold, in proposal order; the rank of an orientation is
// its position.
struct TqMoldProposalOrientationSet {
    std::vector<TqMoldOrient> orientations;
};

std::vector<TqMoldOrient> gTqMoldProposalOrientations(const TqMold& mold);
// The fan step of a ring of `count` molds; 0 when no fan of that count exists.
std::int32_t gTqShapeProposalRadialStepMilliDeg(std::int32_t count);
bool qTqMoldProposalAllowsExactAngle(const TqMold& mold, TqMoldOrient angle);
bool qTqMoldProposalPrefersHeading(const TqMold& mold);
// Anything other than exactly 0 then 90000.
bool qTqMoldProposalUsesNonLegacyOrientationTable(const TqMold& mold);
bool qTqMoldHasLegacyOrientationSuperset(const TqMold& mold);
// Position of the first equal entry, else the set's size.
std::int32_t gTqMoldProposalOrientationRank(const TqMoldProposalOrientationSet& set, TqMoldOrient angle);

}  // namespace tqlayout
