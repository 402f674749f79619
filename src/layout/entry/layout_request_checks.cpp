#include "layout/entry/layout_request_checks.h"

#include <cstddef>
#include <unordered_map>
#include <unordered_set>

#include "factory/mold_orientation.h"

namespace {

// A request may list up to the case limit of molds; every membership question below goes
// through a set, so the checks stay linear in the lists however long they are.
using TqMoldSet = std::unordered_set<std::int32_t>;

TqMoldSet gSetOf(const std::vector<std::int32_t>& list) { return TqMoldSet(list.begin(), list.end()); }

TqMoldSet gBeginSet(const std::vector<TqMoldPlacement>& begin) {
    TqMoldSet set;
    set.reserve(begin.size());
    for (const TqMoldPlacement& placement : begin) set.insert(placement.iTqMold);
    return set;
}

// `seen` holds the molds of the placements before this one and takes this one's.
const wchar_t* gBeginPlacementRefusal(const TqMoldManager& molds, const TqMoldPlacement& placement, TqMoldSet& seen) {
    const TqMold* mold = molds.gMold(placement.iTqMold);
    // A mold that does not exist answers as a mold without geometry would: such a mold permits
    // only the two quarter turns, so any other angle fails the licence before existence.
    if (mold == nullptr) {
        const bool qQuarterTurn = placement.angleMilliDeg == 0 || placement.angleMilliDeg == 90000;
        return qQuarterTurn ? L"begin state references an unknown iTqMold"
                            : L"begin state orientation is not enabled by the 0/90 solver licence";
    }
    if (!zarncli::qTqMoldOrientationLicensed(*mold, placement.angleMilliDeg)) {
        const bool qNative = mold->geometryAssetId.empty() && mold->geometryAssetRevision.empty();
        return qNative ? L"begin state orientation is not enabled by the 0/90 solver licence"
                       : L"begin state orientation is not in the mold's orientation table";
    }
    if (!seen.insert(placement.iTqMold).second) return L"begin state contains duplicate iTqMold placements";
    return nullptr;
}

const wchar_t* gAddRefusal(const TqMoldManager& molds, std::int32_t iTqMold, TqMoldSet& seen,
                           const TqMoldSet& begin) {
    if (molds.gMold(iTqMold) == nullptr) return L"load change add references an unknown iTqMold";
    if (!seen.insert(iTqMold).second) return L"load change contains duplicate add iTqMold";
    if (begin.contains(iTqMold)) return L"load change adds an iTqMold already present in begin";
    return nullptr;
}

const wchar_t* gRemoveRefusal(const TqMoldManager& molds, std::int32_t iTqMold, TqMoldSet& seen,
                              const TqMoldSet& added, const TqMoldSet& begin) {
    if (molds.gMold(iTqMold) == nullptr) return L"load change remove references an unknown iTqMold";
    if (!seen.insert(iTqMold).second) return L"load change contains duplicate remove iTqMold";
    if (added.contains(iTqMold)) return L"load change contains the same iTqMold in add and remove";
    if (!begin.contains(iTqMold)) return L"load change removes an iTqMold not present in begin";
    return nullptr;
}

bool qValidPosition(std::int32_t position, const std::vector<std::int32_t>& solveList) {
    return position >= 0 && static_cast<std::size_t>(position) < solveList.size();
}

void oAppendEndPlacements(std::vector<TqMoldPlacement>& out, const std::vector<TqFootprintRect>& rects, bool qUpper,
                          const std::vector<std::int32_t>& solveList) {
    for (const TqFootprintRect& rect : rects) {
        if (!qValidPosition(rect.moldIndex, solveList)) continue;
        out.push_back(
            {solveList[static_cast<std::size_t>(rect.moldIndex)], rect.angleMilliDeg, {qUpper, rect.xUm, rect.yUm}});
    }
}

void oCountEndChanges(TqLayoutResult& result, const std::vector<TqMoldPlacement>& begin) {
    const std::vector<TqMoldPlacement>& end = result.endPlacements;
    result.endUnmountCount = 0;
    result.endMountCount = 0;
    if (begin.empty() || end.empty()) {
        result.endUnmountCount = static_cast<std::int32_t>(begin.size());
        result.endMountCount = static_cast<std::int32_t>(end.size());
        return;
    }
    // The first end placement of each mold, by an index rather than a search per placement.
    std::unordered_map<std::int32_t, std::size_t> firstInEnd;
    firstInEnd.reserve(end.size());
    for (std::size_t i = 0; i < end.size(); ++i) firstInEnd.try_emplace(end[i].iTqMold, i);
    for (const TqMoldPlacement& b : begin) {
        const auto found = firstInEnd.find(b.iTqMold);
        if (found == firstInEnd.end()) {
            ++result.endUnmountCount;
            continue;
        }
        const TqMoldPlacement& e = end[found->second];
        if (e.angleMilliDeg != b.angleMilliDeg || e.position != b.position) {
            // A moved mold is taken off and mounted again.
            ++result.endUnmountCount;
            ++result.endMountCount;
        }
    }
    const TqMoldSet inBegin = gBeginSet(begin);
    for (const TqMoldPlacement& e : end) {
        if (!inBegin.contains(e.iTqMold)) ++result.endMountCount;
    }
}

}  // namespace

const TqArmSpec* gRequestArmSpec(const TqFactory& factory, const TqArmRef& arm) {
    const TqMachine* machine = factory.machineManager.gMachine(arm.iTqMachine);
    if (machine == nullptr || arm.iArm < 0 || arm.iArm >= machine->gArmCount()) return nullptr;
    return factory.armSpecMaster.gArmSpec(machine->arms[static_cast<std::size_t>(arm.iArm)].jTqArmSpec);
}

std::wstring gLoadChangeRefusal(const TqMoldManager& molds, const TqLayoutRequest& request) {
    TqMoldSet seenBegin;
    seenBegin.reserve(request.begin.size());
    for (const TqMoldPlacement& placement : request.begin) {
        if (const wchar_t* refusal = gBeginPlacementRefusal(molds, placement, seenBegin)) return refusal;
    }
    // Every begin placement passed, so the set now holds every begin mold.
    const TqMoldSet& begin = seenBegin;
    TqMoldSet seenAdd;
    seenAdd.reserve(request.addITqMolds.size());
    for (const std::int32_t iTqMold : request.addITqMolds) {
        if (const wchar_t* refusal = gAddRefusal(molds, iTqMold, seenAdd, begin)) return refusal;
    }
    // Likewise every add passed: the set holds the whole add list.
    const TqMoldSet& added = seenAdd;
    TqMoldSet seenRemove;
    for (const std::int32_t iTqMold : request.removeITqMolds) {
        if (const wchar_t* refusal = gRemoveRefusal(molds, iTqMold, seenRemove, added, begin)) return refusal;
    }
    return {};
}

std::vector<std::int32_t> gSolveList(const TqLayoutRequest& request) {
    std::vector<std::int32_t> list;
    list.reserve(request.begin.size() + request.addITqMolds.size());
    const TqMoldSet removed = gSetOf(request.removeITqMolds);
    for (const TqMoldPlacement& placement : request.begin) {
        if (!removed.contains(placement.iTqMold)) list.push_back(placement.iTqMold);
    }
    list.insert(list.end(), request.addITqMolds.begin(), request.addITqMolds.end());
    return list;
}

void oWriteLayoutEndState(TqLayoutResult& result, const std::vector<TqMoldPlacement>& begin,
                          const std::vector<std::int32_t>& solveList) {
    for (TqLayoutDiagnostic& diagnostic : result.diagnostics) {
        if (qValidPosition(diagnostic.moldIndex, solveList)) {
            diagnostic.moldIndex = solveList[static_cast<std::size_t>(diagnostic.moldIndex)];
        }
    }
    result.endPlacements.clear();
    if (result.upperPlacedRects.empty() && result.lowerPlacedRects.empty()) {
        oAppendEndPlacements(result.endPlacements, result.placedRects, true, solveList);
    } else {
        oAppendEndPlacements(result.endPlacements, result.upperPlacedRects, true, solveList);
        oAppendEndPlacements(result.endPlacements, result.lowerPlacedRects, false, solveList);
    }
    result.placedCount = static_cast<std::int32_t>(result.endPlacements.size());
    oCountEndChanges(result, begin);
    result.endRiserHeightUm = result.offsetArmRiserHeightUm;
}
