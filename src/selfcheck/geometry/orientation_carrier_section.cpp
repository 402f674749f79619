/*
 * Checks that a quarter-turn heading survives in two places, the generation hash of a footprint
 * list and the deduplication of candidates. The footprints and candidates are written by hand, and
 * the inputs of a comparison differ in nothing but the angle, so a failed check points to the
 * handling of the heading.
 */
#include "selfcheck/geometry/orientation_carrier_section.h"

#include <cstdint>
#include <vector>

#include "layout/evaluation/shape_placement_state.h"
#include "layout/packing/placement_candidates.h"

namespace zarncli {

namespace {

// The staircase L's footprint at heading 0, and turned a quarter as the second mold.
TqFootprintRect gCarrierR0() {
    return {.moldIndex = 0, .xUm = -450000, .yUm = 275000, .wUm = 1400000, .hUm = 1800000, .angleMilliDeg = 0};
}
// Width and depth are swapped against heading 0, 1800 by 1400 mm in place of 1400 by 1800.
TqFootprintRect gCarrierR90() {
    return {.moldIndex = 1, .xUm = 725000, .yUm = -325000, .wUm = 1800000, .hUm = 1400000, .angleMilliDeg = 90000};
}

// Works on its own copy and leaves position and size alone, so a hash difference can come from the
// angle only.
TqFootprintRect gCarrierTurned(TqFootprintRect rect, std::int32_t angle) {
    rect.angleMilliDeg = angle;
    return rect;
}

std::uint64_t gCarrierHash(const std::vector<TqFootprintRect>& rects) {
    return TqShapePlacementState::gGenerationHash(rects);
}

}  // namespace

TqCliLayoutTestResult gOrientationCarrierSection() {
    TqCliLayoutTestResult result;
    result.title = L"the orientation carrier keeps its hashes and order";
    std::vector<std::wstring>& errors = result.errors;

    if (gCarrierHash({gCarrierR0()}) == gCarrierHash({gCarrierTurned(gCarrierR0(), 180000)})) {
        errors.push_back(L"the generation hash merged 0 and 180 degrees");
    }
    if (gCarrierHash({gCarrierR90()}) == gCarrierHash({gCarrierTurned(gCarrierR90(), 270000)})) {
        errors.push_back(L"the generation hash merged 90 and 270 degrees");
    }
    const std::vector<TqFootprintRect> listA = {gCarrierR0(), gCarrierR90()};
    const std::uint64_t first = gCarrierHash(listA);
    const std::uint64_t second = gCarrierHash(listA);
    // The third hash is taken from a separately built list with equal contents, so a hash that
    // depended on the list's address would show up here as well as one that changed between calls.
    if (first != second || gCarrierHash(std::vector<TqFootprintRect>{gCarrierR0(), gCarrierR90()}) != first) {
        errors.push_back(L"the fixed 0/90 generation hash was not stable");
    }

    const tqlayout::TqPlacedCand wlh{
        .xUm = 100, .yUm = -200, .wUm = 300, .hUm = 400, .angleMilliDeg = 90000, .score = 5.0};
    tqlayout::TqPlacedCand lwh = wlh;
    lwh.angleMilliDeg = 0;
    // The 90 degree candidate goes in first, so finding heading 0 in front proves that
    // deduplication ordered them and did not just keep the insertion order. The size is tested
    // before the elements are read.
    tqlayout::TqCands candidates = {wlh, lwh};
    tqlayout::oDedupeCands(candidates);
    if (candidates.size() != 2 || candidates[0].angleMilliDeg != 0 || candidates[1].angleMilliDeg != 90000) {
        errors.push_back(L"equal candidates no longer order LWH before WLH");
    }

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
