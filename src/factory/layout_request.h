#pragma once
// A layout request: which machine arm to lay out, the begin state and the load change. The
// layout case reader fills it; the layout solver resolves its indexes and refuses invalid ones.

#include <cstdint>
#include <vector>

// An orientation in milli-degrees, normally in [0, 360000).
using TqMoldOrient = std::int32_t;

struct TqArmRef {
    std::int32_t iTqMachine = -1;  // factory machine index, -1 when none
    std::int32_t iArm = -1;        // arm position on that machine, as given

    bool operator==(const TqArmRef&) const = default;
};

// A position on the upper or lower spider, micrometres from the spider axis.
struct TqArmPosition {
    bool qUpper = true;
    std::int64_t xUm = 0;
    std::int64_t zUm = 0;

    bool operator==(const TqArmPosition&) const = default;
};

struct TqMoldPlacement {
    std::int32_t iTqMold = -1;  // factory mold index, -1 for an invalid document index
    TqMoldOrient angleMilliDeg = 0;
    TqArmPosition position;

    bool operator==(const TqMoldPlacement&) const = default;
};

struct TqLayoutRequest {
    TqArmRef arm;
    std::vector<TqMoldPlacement> begin;
    std::vector<std::int32_t> addITqMolds;
    std::vector<std::int32_t> removeITqMolds;

    bool operator==(const TqLayoutRequest&) const = default;
};
