#pragma once
// The three small value records the packing engine works on: a pack rect (one requested copy
// of a mold as the engine sees it before placement), a placement candidate (one proposed
// centre, size and orientation for a pack rect) and a pack bin (the rects placed so far on
// one spider with the running weight and moment that balance scoring needs). Also the pack
// order modes and placement score modes, which several engine stages switch on.
#include <cstdint>
#include <vector>

#include "factory/layout_result.h"

namespace tqlayout {

// The sixteen fixed orders in which the greedy core offers the copies of a request.
enum class TqPackOrderMode : std::int32_t {
    Tightness = 0,
    Area = 1,
    Balance = 2,
    LongSide = 3,
    SmallArea = 4,
    Loose = 5,
    Light = 6,
    AlternatingArea = 7,
    VnsTightSwap = 8,
    EvoSmallBias = 9,
    CompactTightness = 10,
    GridContact = 11,
    EdgeSeed = 12,
    VnsWindow3 = 13,
    VnsWindow5 = 14,
    VnsWindow7 = 15,
};

enum class TqPlacementScoreMode : std::int32_t { kSpread = 0, kCompact = 1, kEdgeContact = 2 };

// One requested copy. Lengths micrometres; area square millimetres, half diagonal and centre
// height millimetres, mass kilograms.
struct TqPackRect {
    std::int32_t moldIndex = 0;
    std::int32_t instanceOrdinal = 0;  // unique per copy of one request; settles every order tie
    std::int64_t wUm = 0;
    std::int64_t hUm = 0;
    std::int64_t heightUm = 0;
    std::int64_t fitRadiusUm = 0;  // below 1: the mold cannot lie on the spider
    std::int64_t envelopeFitRadiusUm = 0;
    double areaMm2 = 0;
    double halfDiagMm = 0;
    double massKg = 0;
    double centerHMm = 0;
    bool qCircle = false;
    bool qWeightBlocked = false;

    bool operator==(const TqPackRect&) const = default;
};

// One proposed placement of a pack rect: centre and size in micrometres.
struct TqPlacedCand {
    std::int64_t xUm = 0;
    std::int64_t yUm = 0;
    std::int64_t wUm = 0;
    std::int64_t hUm = 0;
    TqMoldOrient angleMilliDeg = 0;
    double score = 0;
    bool qCircle = false;

    bool operator==(const TqPlacedCand&) const = default;
};

// The rects placed on one spider. Weight and moment follow the pack rects added and erased,
// so a caller erases with the same pack rect it added. The first lockedCount rects are
// manual or locked ring placements that refinements leave in place.
struct TqPackBin {
    bool qUpper = true;
    std::vector<TqFootprintRect> placed;
    double weightKg = 0;
    double momentKgMm = 0;
    std::int32_t lockedCount = 0;
};

}  // namespace tqlayout
