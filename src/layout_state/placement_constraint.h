#pragma once
// One manual placement that a layout solve honours: which mold, where, on which spider and how
// strictly. The manual layout edits and the scheduler's continuity rules build them; the solver
// seeds them into its bins before it places anything else.
#include <cstdint>

// How strictly a constraint binds. Any value other than these three binds like a free one.
inline constexpr std::int32_t kTqPlacementFree = 1;             // any position and orientation on the spider
inline constexpr std::int32_t kTqPlacementExact = 2;            // this position, a permitted orientation
inline constexpr std::int32_t kTqPlacementExactAuthorized = 3;  // this position, a permitted or authorised angle
inline constexpr std::int32_t kTqPlacementFixedAngle = 4;       // this angle, any position

struct TqPlacementConstraint {
    std::int32_t moldIndex = -1;   // a position in the solve's mold list
    std::int32_t copyHandle = -1;  // the solver's own constraints always carry -1; never keyed
    std::int32_t angleMilliDeg = 0;
    bool upper = true;     // the upper spider (the only one of an offset arm)
    std::int64_t xUm = 0;  // from the spider axis
    std::int64_t zUm = 0;  // the packing engine's y
    std::int32_t mode = kTqPlacementFree;

    bool operator==(const TqPlacementConstraint&) const = default;
};
