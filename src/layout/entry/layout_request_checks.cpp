/*
 * Checks a load-change request, turns it into the list of molds to solve and translates the solved
 * result back from list positions to iTqMold values. The checks stop at the first broken rule and
 * return its text. gSolveList then fixes the order of the molds, and the moldIndex values of the
 * result are positions in that order. oWriteLayoutEndState therefore needs the very list that was
 * solved, and must run only once per result because it rewrites diagnostic indexes in place.
 */
#include "layout/entry/layout_request_checks.h"

#include <algorithm>
#include <cstddef>

#include "factory/mold_orientation.h"

namespace {

// Looks only at the first `end` entries. Callers pass their own index to find an earlier duplicate
// without matching themselves, or the full size to search everything; `end` must not exceed the
// size.
bool qContains(const std::vector<std::int32_t>& list, std::size_t end, std::int32_t value) {
    return std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(end), value) !=
           list.begin() + static_cast<std::ptrdiff_t>(end);
}

bool qInBegin(const std::vector<TqMoldPlacement>& begin, std::int32_t iTqMold) {
    return std::any_of(begin.begin(), begin.end(), [&](const TqMoldPlacement& p) { return p.iTqMold == iTqMold; });
}

const wchar_t* gBeginPlacementRefusal(const TqMoldManager& molds, const std::vector<TqMoldPlacement>& begin,
                                      std::size_t i) {
    const TqMoldPlacement& placement = begin[i];
    const TqMold* mold = molds.gMold(placement.iTqMold);
    // A mold that does not exist answers as a mold without geometry would: such a mold permits
    // only the two quarter turns, so any other angle fails the licence before existence.
    if (mold == nullptr) {
        const bool qQuarterTurn = placement.angleMilliDeg == 0 || placement.angleMilliDeg == 90000;
        return qQuarterTurn ? L"begin state references an unknown iTqMold"
                            : L"begin state orientation is not enabled by the 0/90 solver licence";
    }
    if (!zarncli::qTqMoldOrientationLicensed(*mold, placement.angleMilliDeg)) {
        // Only the wording depends on this: a mold that names no asset is refused with the 0/90
        // text, any other with the orientation table text.
        const bool qNative = mold->geometryAssetId.empty() && mold->geometryAssetRevision.empty();
        return qNative ? L"begin state orientation is not enabled by the 0/90 solver licence"
                       : L"begin state orientation is not in the mold's orientation table";
    }
    // Compares with earlier entries only, so of two equal placements the second is the one
    // refused.
    for (std::size_t j = 0; j < i; ++j) {
        if (begin[j].iTqMold == placement.iTqMold) return L"begin state contains duplicate iTqMold placements";
    }
    return nullptr;
}

const wchar_t* gAddRefusal(const TqMoldManager& molds, const TqLayoutRequest& request, std::size_t i) {
    const std::int32_t iTqMold = request.addITqMolds[i];
    if (molds.gMold(iTqMold) == nullptr) return L"load change add references an unknown iTqMold";
    if (qContains(request.addITqMolds, i, iTqMold)) return L"load change contains duplicate add iTqMold";
    if (qInBegin(request.begin, iTqMold)) return L"load change adds an iTqMold already present in begin";
    return nullptr;
}

const wchar_t* gRemoveRefusal(const TqMoldManager& molds, const TqLayoutRequest& request, std::size_t i) {
    const std::int32_t iTqMold = request.removeITqMolds[i];
    if (molds.gMold(iTqMold) == nullptr) return L"load change remove references an unknown iTqMold";
    if (qContains(request.removeITqMolds, i, iTqMold)) return L"load change contains duplicate remove iTqMold";
    // Tested before presence in begin. An added mold is not in begin, so the other order would
    // report it as absent and hide the real conflict between the two lists.
    if (qContains(request.addITqMolds, request.addITqMolds.size(), iTqMold)) {
        return L"load change contains the same iTqMold in add and remove";
    }
    if (!qInBegin(request.begin, iTqMold)) return L"load change removes an iTqMold not present in begin";
    return nullptr;
}

// The sign is tested before the cast, which would turn a negative value into a huge one. A
// diagnostic index of -1, as the centre fit gives for an arm fault, is not a valid position.
bool qValidPosition(std::int32_t position, const std::vector<std::int32_t>& solveList) {
    return position >= 0 && static_cast<std::size_t>(position) < solveList.size();
}

void oAppendEndPlacements(std::vector<TqMoldPlacement>& out, const std::vector<TqFootprintRect>& rects, bool qUpper,
                          const std::vector<std::int32_t>& solveList) {
    for (const TqFootprintRect& rect : rects) {
        // A rectangle whose index lies outside the list is dropped, so it is missing from
        // placedCount and the mount counts as well.
        if (!qValidPosition(rect.moldIndex, solveList)) continue;
        out.push_back(
            {solveList[static_cast<std::size_t>(rect.moldIndex)], rect.angleMilliDeg, {qUpper, rect.xUm, rect.yUm}});
    }
}

// Example: begin holds A, B and C; end holds A unchanged, B moved and D. B adds one to each count,
// C one unmount and D one mount, which makes two of each.
void oCountEndChanges(TqLayoutResult& result, const std::vector<TqMoldPlacement>& begin) {
    const std::vector<TqMoldPlacement>& end = result.endPlacements;
    result.endUnmountCount = 0;
    result.endMountCount = 0;
    // With one side empty there is nothing to match: everything in begin comes off and everything
    // in end goes on.
    if (begin.empty() || end.empty()) {
        result.endUnmountCount = static_cast<std::int32_t>(begin.size());
        result.endMountCount = static_cast<std::int32_t>(end.size());
        return;
    }
    const auto gFirstOf = [](const std::vector<TqMoldPlacement>& list, std::int32_t iTqMold) {
        return std::find_if(list.begin(), list.end(), [&](const TqMoldPlacement& p) { return p.iTqMold == iTqMold; });
    };
    for (const TqMoldPlacement& b : begin) {
        const auto e = gFirstOf(end, b.iTqMold);
        if (e == end.end()) {
            ++result.endUnmountCount;
        } else if (e->angleMilliDeg != b.angleMilliDeg || e->position != b.position) {
            // A moved mold is taken off and mounted again.
            ++result.endUnmountCount;
            ++result.endMountCount;
        }
    }
    // Counts only the molds new to the arm; those that moved were already counted in the loop
    // above.
    for (const TqMoldPlacement& e : end) {
        if (gFirstOf(begin, e.iTqMold) == begin.end()) ++result.endMountCount;
    }
}

}  // namespace

// Returns null for an unknown machine or an arm index outside 0 to gArmCount() - 1, so the caller
// must test the pointer. The machine is checked first because the range test reads it.
const TqArmSpec* gRequestArmSpec(const TqFactory& factory, const TqArmRef& arm) {
    const TqMachine* machine = factory.machineManager.gMachine(arm.iTqMachine);
    if (machine == nullptr || arm.iArm < 0 || arm.iArm >= machine->gArmCount()) return nullptr;
    return factory.armSpecMaster.gArmSpec(machine->arms[static_cast<std::size_t>(arm.iArm)].jTqArmSpec);
}

// An empty string means the request is accepted. Begin, add and remove are checked in that order,
// so the remove checks run against begin and add lists that have already passed.
std::wstring gLoadChangeRefusal(const TqMoldManager& molds, const TqLayoutRequest& request) {
    for (std::size_t i = 0; i < request.begin.size(); ++i) {
        if (const wchar_t* refusal = gBeginPlacementRefusal(molds, request.begin, i)) return refusal;
    }
    for (std::size_t i = 0; i < request.addITqMolds.size(); ++i) {
        if (const wchar_t* refusal = gAddRefusal(molds, request, i)) return refusal;
    }
    for (std::size_t i = 0; i < request.removeITqMolds.size(); ++i) {
        if (const wchar_t* refusal = gRemoveRefusal(molds, request, i)) return refusal;
    }
    return {};
}

// Keeps begin order without the removed molds, then appends the added ones: begin 4, 7, 9 with 7
// removed and 2 added gives 4, 9, 2. It does not look for duplicates itself and relies on
// gLoadChangeRefusal having accepted the request.
std::vector<std::int32_t> gSolveList(const TqLayoutRequest& request) {
    std::vector<std::int32_t> list;
    list.reserve(request.begin.size() + request.addITqMolds.size());
    for (const TqMoldPlacement& placement : request.begin) {
        if (!qContains(request.removeITqMolds, request.removeITqMolds.size(), placement.iTqMold)) {
            list.push_back(placement.iTqMold);
        }
    }
    list.insert(list.end(), request.addITqMolds.begin(), request.addITqMolds.end());
    return list;
}

void oWriteLayoutEndState(TqLayoutResult& result, const std::vector<TqMoldPlacement>& begin,
                          const std::vector<std::int32_t>& solveList) {
    // Positions become iTqMold values in place, and an index outside the list stays as it is. With
    // the list 7, 2, 9 an index of 1 becomes 2; a second run would take that 2 for a position and
    // write 9.
    for (TqLayoutDiagnostic& diagnostic : result.diagnostics) {
        if (qValidPosition(diagnostic.moldIndex, solveList)) {
            diagnostic.moldIndex = solveList[static_cast<std::size_t>(diagnostic.moldIndex)];
        }
    }
    result.endPlacements.clear();
    // The two level lists take precedence. placedRects is used only when both are empty, and then
    // every mold counts as placed on the upper level.
    if (result.upperPlacedRects.empty() && result.lowerPlacedRects.empty()) {
        oAppendEndPlacements(result.endPlacements, result.placedRects, true, solveList);
    } else {
        oAppendEndPlacements(result.endPlacements, result.upperPlacedRects, true, solveList);
        oAppendEndPlacements(result.endPlacements, result.lowerPlacedRects, false, solveList);
    }
    // Replaces the solver's own count with the number of placements that were kept. The end
    // placements have to be complete by now, since the change counts below read them too.
    result.placedCount = static_cast<std::int32_t>(result.endPlacements.size());
    oCountEndChanges(result, begin);
    result.endRiserHeightUm = result.offsetArmRiserHeightUm;
}
