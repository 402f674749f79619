/*
 * Turns a schedule result into a line-based text and, from that, into a SHA-256 digest in hex, so
 * that two results can be compared member by member or by one short string. The entry points at
 * the end start with the whole result, and a family of overloads named oDump walks down from
 * there: records call their members, containers call their elements, and plain values end as one
 * line each. The output string inside one writer, passed by reference through the calls, is the
 * state they share; it is only appended to, so the order of the calls is the order of the text.
 * Type names, addresses and sharing do not appear in it.
 */
#include "support/schedule_result_dump.h"

#include <openssl/evp.h>

#include <array>
#include <bit>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace zarntest {
namespace {

// A record that gains a member must gain a line in its dump below. Each dumped record's size is
// pinned here (g++ 12 and libstdc++ on x86-64, where the tests run), so a new member that
// changes a record's size stops the build at this list; a member that only fills padding is
// not caught, so the dump functions below list every member by name, in declared order, for
// review beside the record. On another platform the sizes may differ: update them there.
#define ZARN_DUMPED_RECORD(Type, size)                                                                        \
    static_assert(sizeof(Type) == (size), #Type " changed: dump its new member in schedule_result_dump.cpp, " \
                                                "then update its size here")

// The sink of one dump. Callers either add a finished line through oLine or append an opening or
// closing bracket straight to out, so whoever appends directly must write the line feed too; a
// missing one would run two entries together.
struct TqDumpWriter {
    std::string out;

    // Writes "name=value" and a line feed, without escaping anything. The value must therefore be
    // free of line feeds already: numbers and flags are, and text is escaped by its own overload
    // before it gets here.
    void oLine(const char* name, const std::string& value) {
        out += name;
        out += '=';
        out += value;
        out += '\n';
    }
};

// Opens a record on construction and closes it at the end of the dump function.
struct TqRecordScope {
    // A reference, so the writer must outlive the scope. A dump function has to give the scope a
    // variable name: an unnamed temporary would be destroyed at the end of its own statement, and
    // the closing bracket would come before the members.
    TqDumpWriter& w;
    TqRecordScope(TqDumpWriter& writer, const char* name) : w(writer) {
        w.out += name;
        w.out += "{\n";
    }
    ~TqRecordScope() { w.out += "}\n"; }
    // Copying is off because each scope's destructor writes one closing bracket; a copy would
    // write a second one for the same record.
    TqRecordScope(const TqRecordScope&) = delete;
    TqRecordScope& operator=(const TqRecordScope&) = delete;
};

// Fills a string of zeros from the right, one hex digit for each four bits, so the width is fixed
// and leading zeros stay. For bits 0x2a and 4 digits it sets 'a' at index 3 and '2' at index 2,
// then two zeros, giving "002a". Bits beyond the asked width are dropped without notice, so the
// caller picks a width that holds its value: 16 for 64 bits, 2 for a byte.
std::string gHex(std::uint64_t bits, int digits) {
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, bits >>= 4) text[static_cast<std::size_t>(i)] = "0123456789abcdef"[bits & 15];
    return text;
}

// The plain values. Overload choice works on the exact member type: a narrower integer is promoted
// to the 32-bit one, while an unsigned 32-bit member fits several equally well and stops the
// build, which calls for an overload of its own. A raw pointer would convert to bool and land
// here, before the text overloads are considered, so text has to arrive as a string or a view.
void oDump(TqDumpWriter& w, const char* name, bool q) { w.oLine(name, q ? "true" : "false"); }
void oDump(TqDumpWriter& w, const char* name, std::int32_t value) { w.oLine(name, std::to_string(value)); }
void oDump(TqDumpWriter& w, const char* name, std::int64_t value) { w.oLine(name, std::to_string(value)); }
void oDump(TqDumpWriter& w, const char* name, std::uint64_t value) { w.oLine(name, std::to_string(value)); }
// Dumps the bit pattern and not a decimal, since std::to_string keeps six decimals and would make
// nearby values look equal. 1.0 becomes "d:3ff0000000000000". Values that compare equal can still
// differ here: 0.0 and -0.0 have different sign bits. The "d:" tells a double from an integer in
// the text.
void oDump(TqDumpWriter& w, const char* name, double value) {
    w.oLine(name, "d:" + gHex(std::bit_cast<std::uint64_t>(value), 16));
}

template <typename Enum>
    requires std::is_enum_v<Enum>
void oDump(TqDumpWriter& w, const char* name, Enum value) {
    // An enumerator is dumped as its number. Renaming one leaves the dump as it was, while
    // inserting or reordering enumerators changes the numbers and with them the digests of results
    // that hold them.
    w.oLine(name, std::to_string(static_cast<std::int64_t>(value)));
}

void oDump(TqDumpWriter& w, const char* name, std::wstring_view text) {
    std::string value = "\"";
    for (const wchar_t c : text) {
        const auto code = static_cast<std::uint32_t>(c);
        if (code >= 0x20 && code < 0x7F && c != L'"' && c != L'\\') {
            value += static_cast<char>(code);
        } else {
            value += "\\u{" + gHex(code, code > 0xFFFF ? 8 : 4) + "}";
        }
    }
    w.oLine(name, value + "\"");
}
// Builds the view explicitly so that the call goes to the overload above and not back to this one.
void oDump(TqDumpWriter& w, const char* name, const std::wstring& text) { oDump(w, name, std::wstring_view(text)); }
// Shared text is dumped as the text it reads as, in the same form as a wide string. Moving a
// member from one of these types to the other leaves the dump alone, though it can change the
// record's pinned size.
void oDump(TqDumpWriter& w, const char* name, const TzSharedText& text) { oDump(w, name, text.gText()); }

// Lists, maps, arrays, optionals, boxes and shared pointers; their elements are found by the writer's
// namespace, so every record's dump below is seen wherever it is declared.
template <typename Element>
void oDump(TqDumpWriter& w, const char* name, const std::vector<Element>& list) {
    // The opening line carries the element count, so an empty list is still visible: a member
    // named notes with no elements gives "notes[0" and then "]". The array and map overloads below
    // use the same frame.
    w.out += name;
    w.out += '[' + std::to_string(list.size()) + '\n';
    // Elements are labelled "-" and have no index; their place in the text is their only position.
    // Order counts, so two lists with the same elements in another order have different dumps.
    for (const Element& element : list) oDump(w, "-", element);
    w.out += "]\n";
}
// A product's planned starts are dumped as the list they read as.
template <typename List>
    requires std::same_as<List, TzPlannedStartList>
void oDump(TqDumpWriter& w, const char* name, const List& list) {
    // The constraint admits a single type, yet this has to stay a template. The element type then
    // depends on the template parameter, so the call in the loop is resolved when the template is
    // used, and the dump of TzPlannedStart, declared much further down, is found. In a plain
    // function the lookup would happen here, before that overload exists.
    w.out += name;
    w.out += '[' + std::to_string(list.size()) + '\n';
    for (const typename List::value_type& element : list) oDump(w, "-", element);
    w.out += "]\n";
}
template <typename Element, std::size_t N>
void oDump(TqDumpWriter& w, const char* name, const std::array<Element, N>& list) {
    // The length is part of the type and so the same for each value, but it is written all the
    // same, which makes a change of the array's length show in the dump.
    w.out += name;
    w.out += '[' + std::to_string(N) + '\n';
    for (const Element& element : list) oDump(w, "-", element);
    w.out += "]\n";
}
template <typename Key, typename Value>
void oDump(TqDumpWriter& w, const char* name, const std::map<Key, Value>& map) {
    // Entries come in the key order of std::map, so the order in which they were inserted has no
    // effect on the text. A map m holding 5 under key 1 gives the lines "m[1", "-{", "key=1",
    // "value=5", "}" and "]".
    w.out += name;
    w.out += '[' + std::to_string(map.size()) + '\n';
    for (const auto& [key, value] : map) {
        // Declared inside the loop body, so the entry's bracket is closed at the end of each pass
        // and not once after the whole map.
        const TqRecordScope scope(w, "-");
        oDump(w, "key", key);
        oDump(w, "value", value);
    }
    w.out += "]\n";
}
template <typename Value>
void oDump(TqDumpWriter& w, const char* name, const std::optional<Value>& value) {
    // Writes a presence line first and then, if there is a value, the value under the same name.
    // This keeps an absent value apart from a zero: an empty count gives "count?0", while one
    // holding 0 gives "count?1" and then "count=0".
    w.out += name;
    w.out += value ? "?1\n" : "?0\n";
    if (value) oDump(w, name, *value);
}
// A boxed value is dumped as the optional it reads as.
template <typename Value>
void oDump(TqDumpWriter& w, const char* name, const TzBoxed<Value>& value) {
    w.out += name;
    w.out += value ? "?1\n" : "?0\n";
    if (value) oDump(w, name, *value);
}
// A shared value is dumped as the value it reads as: sharing is no part of a record's value.
template <typename Value>
void oDump(TqDumpWriter& w, const char* name, const TzSharedValue<Value>& value) {
    // Reads straight through to the value and writes no presence line, unlike the optional, the
    // box and the shared pointer. Moving a member between this wrapper and a plain value leaves
    // its text unchanged.
    oDump(w, name, *value);
}
template <typename Value>
void oDump(TqDumpWriter& w, const char* name, const std::shared_ptr<const Value>& value) {
    // What the pointer refers to is written out, not its address, so two pointers to one object
    // and pointers to two equal objects dump alike. An object shared by several holders is
    // repeated in full under each of them. The overload takes pointers to const only; one to a
    // non-const value does not match it and needs its own overload.
    w.out += name;
    w.out += value ? "?1\n" : "?0\n";
    if (value) oDump(w, name, *value);
}

// Uses the member's name both as the label and to read it, so the two cannot drift apart, and
// renaming a member changes the dump and its digest. It works only where the writer is called w
// and the record r. The uses are joined by the comma operator, which evaluates from left to right,
// so the lines come out in the order written.
#define ZD(member) oDump(w, #member, r.member)

// Records, leaves first, each with its members in declared order.

ZARN_DUMPED_RECORD(TqArmRef, 8);
// The pattern that the records below follow: open a scope, then dump the members one after the
// other. With integers 1 and 2 in it, an arm passed under the name "arm" gives "arm{",
// "iTqMachine=1", "iArm=2" and "}". Leaves come first because these are plain functions: for a
// member that is itself a record, only overloads declared above are seen. Elements of containers
// are looked up later and do not depend on this order.
void oDump(TqDumpWriter& w, const char* name, const TqArmRef& r) {
    const TqRecordScope scope(w, name);
    ZD(iTqMachine), ZD(iArm);
}

// The two flags at the end do not decide what is written. The minutes are dumped even when their
// flag is false, so a value left in them still changes the digest; whoever fills in a score has to
// give unknown minutes a fixed value to keep equal results equal.
ZARN_DUMPED_RECORD(TzScore, 128);
void oDump(TqDumpWriter& w, const char* name, const TzScore& r) {
    const TqRecordScope scope(w, name);
    ZD(scoreValue), ZD(totalDemandCoveredGoodQty), ZD(requiredDemandCoveredGoodQty), ZD(deferrableDemandCoveredGoodQty);
    ZD(lateRequiredDemandGoodQty), ZD(lateDeferrableDemandGoodQty), ZD(unmetRequiredDemandGoodQty);
    ZD(deferredDemandGoodQty), ZD(cycleSlotCount), ZD(usedCycleSlotCount), ZD(armLoadCount);
    ZD(availableArmSlotCount), ZD(usedArmSlotCount), ZD(emptyArmSlotCount), ZD(openedArmDayCount);
    ZD(armRunSegmentCount), ZD(stableArmDayCount), ZD(fragmentedArmRunCount), ZD(carryOutArmDayCount);
    ZD(armSlotUtilizationPct), ZD(moldChangeoverCount), ZD(setupPersistenceCount), ZD(abstractCandidateCount);
    ZD(layoutBackedCandidateCount), ZD(rejectedCandidateCount), ZD(layoutFeasibilityConfidencePct);
    ZD(overHeatingMinutes), ZD(idleOvenMinutes), ZD(qOverHeatingKnown), ZD(qIdleOvenKnown);
}

ZARN_DUMPED_RECORD(TzResultSummary, 136);
void oDump(TqDumpWriter& w, const char* name, const TzResultSummary& r) {
    const TqRecordScope scope(w, name);
    ZD(machineTopologyCount), ZD(machineDayConfigCount), ZD(jobCount), ZD(factoryScheduleCandCount);
    ZD(beamTraceCount), ZD(beamTraceOmittedCount), ZD(debugMachineDayCandCount), ZD(debugMachineDayCandOmittedCount);
    ZD(targetToMakeGoodQty), ZD(plannedGoodQty), ZD(notPlacedGoodQty), ZD(sharingRuleWarningCount);
    ZD(surplusGoodQty), ZD(plannedStartsQty), ZD(fromStockGoodQty), ZD(unmetRequiredGoodQty);
    ZD(lateRequiredGoodQty), ZD(lateRequiredPieceDays), ZD(wantedShortGoodQty), ZD(belowTargetGoodQty);
    ZD(openedMachineDayCount);
}

// All six members are written whatever the kind says, so those that a kind does not use also count
// towards the dump.
ZARN_DUMPED_RECORD(TzAttributeValue, 120);
void oDump(TqDumpWriter& w, const char* name, const TzAttributeValue& r) {
    const TqRecordScope scope(w, name);
    ZD(kind), ZD(text), ZD(number), ZD(qFlag), ZD(unit), ZD(raw);
}

// The value is dumped even when qPresent is false, as a full nested record.
ZARN_DUMPED_RECORD(TzSharingOperand, 192);
void oDump(TqDumpWriter& w, const char* name, const TzSharingOperand& r) {
    const TqRecordScope scope(w, name);
    ZD(moldId), ZD(machineId), ZD(qPresent), ZD(value);
}

// Lists and texts that do not apply to a given explanation are still dumped, as empty ones. A new
// member therefore alters the text of explained and unexplained records alike.
ZARN_DUMPED_RECORD(TzSharingExplanation, 400);
void oDump(TqDumpWriter& w, const char* name, const TzSharingExplanation& r) {
    const TqRecordScope scope(w, name);
    ZD(qExplained), ZD(ruleId), ZD(kind), ZD(effect), ZD(attribute), ZD(unit), ZD(machineId), ZD(molds), ZD(loads);
    ZD(operands), ZD(qToleranceStated), ZD(tolerance), ZD(missing), ZD(counted), ZD(count), ZD(loadKey);
    ZD(missingMolds), ZD(machineAttribute), ZD(comparison);
}
// Dumped as the explanation it holds, the unexplained one when empty.
void oDump(TqDumpWriter& w, const char* name, const TzBoxedSharingExplanation& r) { oDump(w, name, *r); }

// The explanation, 400 bytes by its own pin, cannot lie inside a record of 56 bytes, so growth of
// the explanation does not trip the size check here. Its text is nested in full in this record,
// and an empty one adds no presence line: it reads the same as a box that holds an unexplained
// record.
ZARN_DUMPED_RECORD(TzDiagnostic, 56);
void oDump(TqDumpWriter& w, const char* name, const TzDiagnostic& r) {
    const TqRecordScope scope(w, name);
    ZD(code), ZD(message), ZD(ref), ZD(sharing);
}

ZARN_DUMPED_RECORD(TzTimingDiagnostic, 104);
void oDump(TqDumpWriter& w, const char* name, const TzTimingDiagnostic& r) {
    const TqRecordScope scope(w, name);
    ZD(code), ZD(message), ZD(reference), ZD(severity);
}

ZARN_DUMPED_RECORD(TzMoldQty, 72);
void oDump(TqDumpWriter& w, const char* name, const TzMoldQty& r) {
    const TqRecordScope scope(w, name);
    ZD(moldId), ZD(qty), ZD(moldInstanceIds), ZD(qAnyCopy);
}

ZARN_DUMPED_RECORD(TzProductStarts, 72);
void oDump(TqDumpWriter& w, const char* name, const TzProductStarts& r) {
    const TqRecordScope scope(w, name);
    ZD(productId), ZD(moldId), ZD(startsQty);
}

ZARN_DUMPED_RECORD(TzMoldCopy, 32);
void oDump(TqDumpWriter& w, const char* name, const TzMoldCopy& r) {
    const TqRecordScope scope(w, name);
    ZD(instanceId), ZD(moldId);
}

ZARN_DUMPED_RECORD(TzCrewRelease, 136);
void oDump(TqDumpWriter& w, const char* name, const TzCrewRelease& r) {
    const TqRecordScope scope(w, name);
    ZD(date), ZD(machineId), ZD(carrierId), ZD(moldInstanceId), ZD(afterCycle);
}

// The layout answer, whole.

ZARN_DUMPED_RECORD(TqFootprintRect, 48);
void oDump(TqDumpWriter& w, const char* name, const TqFootprintRect& r) {
    const TqRecordScope scope(w, name);
    ZD(moldIndex), ZD(xUm), ZD(yUm), ZD(wUm), ZD(hUm), ZD(angleMilliDeg), ZD(qCircle);
}

ZARN_DUMPED_RECORD(TqLayoutDiagnostic, 12);
void oDump(TqDumpWriter& w, const char* name, const TqLayoutDiagnostic& r) {
    const TqRecordScope scope(w, name);
    ZD(code), ZD(moldIndex), ZD(count);
}

ZARN_DUMPED_RECORD(TqClearanceMetrics, 48);
void oDump(TqDumpWriter& w, const char* name, const TqClearanceMetrics& r) {
    const TqRecordScope scope(w, name);
    ZD(minAllowed), ZD(target), ZD(solveClearance), ZD(minimumActual), ZD(worstTargetShortfall);
    ZD(relaxedPairCount), ZD(qMeetsHardMinimum), ZD(qMeetsTarget);
}

ZARN_DUMPED_RECORD(TqArmPosition, 24);
void oDump(TqDumpWriter& w, const char* name, const TqArmPosition& r) {
    const TqRecordScope scope(w, name);
    ZD(qUpper), ZD(xUm), ZD(zUm);
}

ZARN_DUMPED_RECORD(TqMoldPlacement, 32);
void oDump(TqDumpWriter& w, const char* name, const TqMoldPlacement& r) {
    const TqRecordScope scope(w, name);
    ZD(iTqMold), ZD(angleMilliDeg), ZD(position);
}

ZARN_DUMPED_RECORD(TqShapeLaneProfile, 160);
void oDump(TqDumpWriter& w, const char* name, const TqShapeLaneProfile& r) {
    const TqRecordScope scope(w, name);
    ZD(id), ZD(probeBudget), ZD(probes), ZD(remainingProbes), ZD(budgetStops), ZD(outerDeadlineSkips);
    ZD(geometryDeadlineSkips), ZD(prefilterSkips), ZD(probesByOrientation), ZD(budgetStopsByOrientation);
}

// None of the counters and none of the millisecond members is skipped or rounded. Two layout
// answers with the same placements but different profiles thus have different dumps, and a
// comparison of digests holds only if the profiles agree as well. Whoever compares runs must keep
// these members equal between them or clear them before the dump.
ZARN_DUMPED_RECORD(TqLayoutProfile, 568);
void oDump(TqDumpWriter& w, const char* name, const TqLayoutProfile& r) {
    const TqRecordScope scope(w, name);
    ZD(qCollected), ZD(timeBudgetMs), ZD(orderVariantSolves), ZD(deadlineSkips), ZD(candidateSearchCalls);
    ZD(candidateCount), ZD(candidateFeasibleCount), ZD(rectFeasibleChecks), ZD(placedRectFeasibleChecks);
    ZD(envelopeRejects), ZD(overlapChecks), ZD(overlapRejects), ZD(geometryAssetLoads), ZD(geometryBoundsChecks);
    ZD(geometryMask50Checks), ZD(geometryMask30Checks), ZD(geometryMeshChecks), ZD(geometryEnvelopeChecks);
    ZD(geometryVoxelIndexCachePeakBytes), ZD(geometryNativeNativePairs), ZD(geometryNativeAssetPairs);
    ZD(geometryAssetAssetPairs), ZD(geometryNativeGeneratedPairs), ZD(geometryNativeImportedPairs);
    ZD(geometryGeneratedGeneratedPairs), ZD(geometryGeneratedImportedPairs), ZD(geometryImportedImportedPairs);
    ZD(geometryAnalyticQueries), ZD(geometryAnalyticClear), ZD(geometryAnalyticNotClear);
    ZD(geometryAnalyticInconclusive), ZD(geometryAnalyticFallbackQueries), ZD(geometryConvexShadowQueries);
    ZD(geometryConvexShadowClear), ZD(geometryConvexShadowNotClear), ZD(geometryConvexShadowInconclusive);
    ZD(geometryConvexShadowIterations), ZD(geometryConvexShadowIterationCapHits);
    ZD(geometryConvexShadowVoxelNodeVisits), ZD(geometryConvexShadowVoxelSpanVisits);
    ZD(geometryConvexShadowVoxelFalseRejects), ZD(geometryConvexShadowUnsafeDisagreements);
    ZD(geometryAnalyticBoundaryQueries), ZD(geometryAnalyticBoundaryWithin), ZD(geometryAnalyticBoundaryOutside);
    ZD(geometryAnalyticBoundaryInconclusive), ZD(geometryAnalyticBoundaryFallbackQueries);
    ZD(geometryVoxelIndexBuilds), ZD(geometryVoxelIndexCacheHits), ZD(geometryVoxelWorkUnits);
    ZD(geometryVoxelNodesVisited), ZD(geometryVoxelLeafChecks), ZD(geometryVoxelStreamedSpans);
    ZD(geometryRotationEnvelopeSpanVisits), ZD(geometrySpiderBoundarySpanVisits), ZD(qGeometryProfileCounterOverflow);
    ZD(geometrySolidPreparationMs), ZD(geometryLegacyRasterizationMs), ZD(geometryPlacementTransformMs);
    ZD(geometryCandidateConstructionMs), ZD(geometryRotationEnvelopeMs), ZD(geometrySpiderBoundaryMs);
    ZD(geometryAabbChecksMs), ZD(geometryVoxelIndexBuildMs), ZD(geometryVoxelDistanceMs), ZD(geometryAnalyticMs);
    ZD(geometryConvexShadowMs), ZD(geometryAnalyticBoundaryMs), ZD(geometryFinalValidationMs);
    ZD(geometryCandidateCount), ZD(geometryCandidateFeasibleCount), ZD(geometryDeadlineSkips);
    ZD(geometryShapeProbes), ZD(geometryShapeBudgetStops), ZD(qShapeProbeProfile);
    ZD(geometryShapeProbesByOrientation), ZD(geometryShapeBudgetStopsByOrientation), ZD(geometryShapePrefilterSkips);
    ZD(geometryShapePortfolioPolicy), ZD(geometryShapeCompatibilityProbeLimit), ZD(geometryShapeExpansionProbeLimit);
    ZD(geometryShapeTotalProbeLimit), ZD(geometryShapeSelectedLane), ZD(geometryShapeLanes), ZD(elapsedMs);
}

// The clearance metrics, the placements, the footprints, the diagnostics and the profile are
// nested through their own overloads above. The footprint lists are dumped separately as they are
// stored; nothing here checks the upper and lower ones against the full list, or the counts
// against the list lengths.
ZARN_DUMPED_RECORD(TqLayoutResult, 1208);
void oDump(TqDumpWriter& w, const char* name, const TqLayoutResult& r) {
    const TqRecordScope scope(w, name);
    ZD(feasible), ZD(resultCode), ZD(spiderRadiusUm), ZD(sphereRadiusUm), ZD(centerGapUm), ZD(requestedCount);
    ZD(placedCount), ZD(upperPlacedCount), ZD(lowerPlacedCount), ZD(offsetArmRiserHeightUm);
    ZD(geometryViolationCount), ZD(footprintRadiusMm), ZD(usedAreaMm2), ZD(upperAreaMm2), ZD(lowerAreaMm2);
    ZD(spiderAreaMm2), ZD(spiderUtilization), ZD(inertiaKgMm2), ZD(centerOfGravityXMm), ZD(centerOfGravityYMm);
    ZD(centerOfGravityOffsetMm), ZD(centerOfGravityHMm), ZD(centerOfGravity3dOffsetMm), ZD(upperWeightKg);
    ZD(lowerWeightKg), ZD(clearanceMetrics), ZD(oracleVersion), ZD(customAssetCount), ZD(missingAssetCount);
    ZD(invalidAssetCount), ZD(pairConflictCount), ZD(envelopeConflictCount), ZD(targetShortfallPairCount);
    ZD(voxelInconclusiveCount), ZD(voxelInconclusiveCauses), ZD(minimumSurfaceDistanceMm);
    ZD(rawMinimumSurfaceDistanceMm), ZD(surfaceDeviationAllowanceMm), ZD(qCustomEvaluated), ZD(qCustomFeasible);
    ZD(qDeadlineExpired), ZD(qMinimumSurfaceDistanceCertified), ZD(endPlacements), ZD(endUnmountCount);
    ZD(endMountCount), ZD(endRiserHeightUm), ZD(reason), ZD(algorithm), ZD(searchMode), ZD(placedRects);
    ZD(upperPlacedRects), ZD(lowerPlacedRects), ZD(unplacedRectIndexes), ZD(notes), ZD(diagnostics), ZD(profile);
}

// Timing records.

ZARN_DUMPED_RECORD(TzDurationWindow, 16);
void oDump(TqDumpWriter& w, const char* name, const TzDurationWindow& r) {
    const TqRecordScope scope(w, name);
    ZD(minimumMinutes), ZD(targetMinutes), ZD(maximumMinutes), ZD(basis);
}

ZARN_DUMPED_RECORD(TzPhaseSource, 48);
void oDump(TqDumpWriter& w, const char* name, const TzPhaseSource& r) {
    const TqRecordScope scope(w, name);
    ZD(moldId), ZD(window);
}

ZARN_DUMPED_RECORD(TzThermalPhaseAssessment, 88);
void oDump(TqDumpWriter& w, const char* name, const TzThermalPhaseAssessment& r) {
    const TqRecordScope scope(w, name);
    ZD(phase), ZD(state), ZD(selectedKnown), ZD(selectedMinutes), ZD(commonMinimum), ZD(commonMaximum);
    ZD(qOverHeatingKnown), ZD(overHeatingMinutes), ZD(sources), ZD(diagnostics);
}

// The phases nest their own sources and diagnostics, so one load can take many lines. Both states
// are dumped as stored and not derived again from the phases, which lets a disagreement between
// them show up in a comparison.
ZARN_DUMPED_RECORD(TzLoadThermalAssessment, 72);
void oDump(TqDumpWriter& w, const char* name, const TzLoadThermalAssessment& r) {
    const TqRecordScope scope(w, name);
    ZD(thermalState), ZD(standingState), ZD(standing), ZD(qOverHeatingKnown), ZD(overHeatingMinutes), ZD(phases);
    ZD(standingDiagnostics);
}

ZARN_DUMPED_RECORD(TzMoldFitRepresentation, 72);
void oDump(TqDumpWriter& w, const char* name, const TzMoldFitRepresentation& r) {
    const TqRecordScope scope(w, name);
    ZD(moldId), ZD(representation), ZD(assetRevision);
}

// The layout answer and the thermal assessment are written under each candidate that has them.
// Candidates that refer to equal answers repeat the whole text, which makes a dump with many
// candidates long but lets each one be read by itself.
ZARN_DUMPED_RECORD(TzArmLoadCandidate, 552);
void oDump(TqDumpWriter& w, const char* name, const TzArmLoadCandidate& r) {
    const TqRecordScope scope(w, name);
    ZD(candidateId), ZD(date), ZD(machineId), ZD(cycleIndex), ZD(armId), ZD(productId), ZD(moldId), ZD(jobId);
    ZD(jobIds), ZD(moldQtys), ZD(products), ZD(moldQty), ZD(source), ZD(layoutRecordKey), ZD(layoutResult);
    ZD(layoutResultCode), ZD(layoutRequestedCount), ZD(layoutPlacedCount), ZD(clearanceMm), ZD(targetClearanceMm);
    ZD(minClearanceMm), ZD(reasonCode), ZD(message), ZD(thermalAssessment), ZD(fitRepresentations), ZD(fitFidelity);
    ZD(fitFailureClass), ZD(fitClaim), ZD(accepted), ZD(sharing);
}

ZARN_DUMPED_RECORD(TzJobException, 248);
void oDump(TqDumpWriter& w, const char* name, const TzJobException& r) {
    const TqRecordScope scope(w, name);
    ZD(jobId), ZD(productId), ZD(moldId), ZD(dueDate), ZD(priority), ZD(qCanDefer), ZD(targetToMakeGoodQty);
    ZD(plannedGoodQty), ZD(notPlacedGoodQty), ZD(reasonCode), ZD(message), ZD(evidenceReasonCodes);
    ZD(evidenceCandidateCount);
}

ZARN_DUMPED_RECORD(TzBeamTrace, 344);
void oDump(TqDumpWriter& w, const char* name, const TzBeamTrace& r) {
    const TqRecordScope scope(w, name);
    ZD(date), ZD(machineId), ZD(cycleIndex), ZD(armId), ZD(stage), ZD(reasonCode), ZD(keptCount), ZD(prunedCount);
    ZD(rank), ZD(candId), ZD(score);
}

// Machine days and their loads.

ZARN_DUMPED_RECORD(TzLoadService, 104);
void oDump(TqDumpWriter& w, const char* name, const TzLoadService& r) {
    const TqRecordScope scope(w, name);
    ZD(ownerId), ZD(productId), ZD(moldId), ZD(goodQty);
}

ZARN_DUMPED_RECORD(TzArmLoad, 144);
void oDump(TqDumpWriter& w, const char* name, const TzArmLoad& r) {
    const TqRecordScope scope(w, name);
    ZD(arm), ZD(armId), ZD(layoutRecordKey), ZD(moldQtys), ZD(services), ZD(products);
}

ZARN_DUMPED_RECORD(TzCycleSlot, 32);
void oDump(TqDumpWriter& w, const char* name, const TzCycleSlot& r) {
    const TqRecordScope scope(w, name);
    ZD(cycleIndex), ZD(armLoads);
}

ZARN_DUMPED_RECORD(TzCycleBegin, 40);
void oDump(TqDumpWriter& w, const char* name, const TzCycleBegin& r) {
    const TqRecordScope scope(w, name);
    ZD(date), ZD(cycleIndex);
}

ZARN_DUMPED_RECORD(TzCycleRange, 48);
void oDump(TqDumpWriter& w, const char* name, const TzCycleRange& r) {
    const TqRecordScope scope(w, name);
    ZD(begin), ZD(cycleCount);
}

// The size pins add up where records nest by value: TzCycleBegin has 40 bytes, TzCycleRange adds 8
// for its count and padding and has 48, and this record adds the 8 of TqArmRef and has 56. A
// member that enlarges the innermost record therefore stops the build at the outer ones too, and
// their sizes have to be updated together, though only the record that gained the member needs a
// new line.
ZARN_DUMPED_RECORD(TzArmRange, 56);
void oDump(TqDumpWriter& w, const char* name, const TzArmRange& r) {
    const TqRecordScope scope(w, name);
    ZD(arm), ZD(cycleRange);
}

ZARN_DUMPED_RECORD(TzCopyTransfer, 336);
void oDump(TqDumpWriter& w, const char* name, const TzCopyTransfer& r) {
    const TqRecordScope scope(w, name);
    ZD(copy), ZD(moldId), ZD(holderKind), ZD(releaseId), ZD(holderMachineId), ZD(holderCarrierId);
    ZD(takerMachineId), ZD(takerCarrierId), ZD(takerShotId), ZD(releaseMinute), ZD(transferMinutes);
    ZD(arrivalMinute), ZD(mountBeginMinute), ZD(basis);
}

ZARN_DUMPED_RECORD(TzBoundExposure, 96);
void oDump(TqDumpWriter& w, const char* name, const TzBoundExposure& r) {
    const TqRecordScope scope(w, name);
    ZD(witnessedArmId), ZD(witnessedCycleIndex), ZD(phase), ZD(actualMinutes), ZD(maximumMinutes), ZD(moldId);
    ZD(basis), ZD(standing);
}

ZARN_DUMPED_RECORD(TzArmCycleBound, 224);
void oDump(TqDumpWriter& w, const char* name, const TzArmCycleBound& r) {
    const TqRecordScope scope(w, name);
    ZD(armId), ZD(cycleLimit), ZD(cyclesBound), ZD(refusedCycleIndex), ZD(witnessShotId), ZD(witnessEndMinuteOfDay);
    ZD(witnessCode), ZD(exposure), ZD(transfer);
}

ZARN_DUMPED_RECORD(TzBoundReading, 72);
void oDump(TqDumpWriter& w, const char* name, const TzBoundReading& r) {
    const TqRecordScope scope(w, name);
    ZD(state), ZD(code), ZD(ref);
}

ZARN_DUMPED_RECORD(TzMachineDay, 400);
void oDump(TqDumpWriter& w, const char* name, const TzMachineDay& r) {
    const TqRecordScope scope(w, name);
    ZD(machineDayId), ZD(date), ZD(machineId), ZD(qOpen), ZD(cycleSlotCount), ZD(score), ZD(activeArmRanges);
    ZD(cycleSlots), ZD(armCycleBounds), ZD(boundReading), ZD(crewReleases);
}

// Shares many members with TzMachineDay above but lists them by itself, as there is no common
// helper. A member added to both records needs a line in both functions.
ZARN_DUMPED_RECORD(TzMachineDayCand, 368);
void oDump(TqDumpWriter& w, const char* name, const TzMachineDayCand& r) {
    const TqRecordScope scope(w, name);
    ZD(candId), ZD(date), ZD(machineId), ZD(score), ZD(cycleSlots), ZD(armCycleBounds), ZD(boundReading);
    ZD(crewReleases);
}

ZARN_DUMPED_RECORD(TzArmCycleLayout, 160);
void oDump(TqDumpWriter& w, const char* name, const TzArmCycleLayout& r) {
    const TqRecordScope scope(w, name);
    // The answer is dumped as the value it is, shared or not, and never null.
    ZD(layoutRecordKey), ZD(arm), ZD(date), ZD(cycleIndex), ZD(moldQtys);
    // The label is written by hand to match what ZD would have produced. Going through the
    // dereferenced value leaves out the presence line that the pointer overload would add. There
    // is no test for null, so the layout answer must be set before the dump, or this reads through
    // a null pointer. The statement stands between the two ZD runs to keep the declared order.
    oDump(w, "layoutResult", *r.layoutResult);
    ZD(fitRepresentations);
    ZD(fitFidelity), ZD(fitFailureClass), ZD(fitClaim);
}

// Stored plans and the production log.

ZARN_DUMPED_RECORD(TzStoredPlanLoadEntry, 152);
void oDump(TqDumpWriter& w, const char* name, const TzStoredPlanLoadEntry& r) {
    const TqRecordScope scope(w, name);
    ZD(date), ZD(machineId), ZD(armId), ZD(cycleIndex), ZD(molds), ZD(products);
}

ZARN_DUMPED_RECORD(TzProtectedPosition, 144);
void oDump(TqDumpWriter& w, const char* name, const TzProtectedPosition& r) {
    const TqRecordScope scope(w, name);
    ZD(date), ZD(machineId), ZD(armId), ZD(cycleIndex), ZD(lineId), ZD(cycleCount);
}

ZARN_DUMPED_RECORD(TzStoredPlanRejection, 176);
// The members without a surrounding scope, so that a record built on this one can write them
// inside its own brackets. The caller has to open the scope first; without one the lines would
// fall into whatever record is open at the time.
void oDumpMembers(TqDumpWriter& w, const TzStoredPlanRejection& r) {
    ZD(date), ZD(machineId), ZD(armId), ZD(cycleIndex), ZD(reasonCode), ZD(message), ZD(sharing);
}
void oDump(TqDumpWriter& w, const char* name, const TzStoredPlanRejection& r) {
    const TqRecordScope scope(w, name);
    oDumpMembers(w, r);
}

// Adds its molds after the members of the record it extends, all in one pair of brackets. It needs
// this overload of its own: without it a call would still compile, bind to the base record's dump
// and silently leave the molds out.
ZARN_DUMPED_RECORD(TzTakenOffEntry, 200);
void oDump(TqDumpWriter& w, const char* name, const TzTakenOffEntry& r) {
    const TqRecordScope scope(w, name);
    oDumpMembers(w, static_cast<const TzStoredPlanRejection&>(r));
    ZD(molds);
}

ZARN_DUMPED_RECORD(TzLogEnteredAt, 40);
void oDump(TqDumpWriter& w, const char* name, const TzLogEnteredAt& r) {
    const TqRecordScope scope(w, name);
    ZD(date), ZD(minuteOfDay);
}

// Has the same members as TzLogEnteredAt, and since only the member's name labels a record, equal
// values of the two types give the same text. Changing a member from one type to the other does
// not show in the dump.
ZARN_DUMPED_RECORD(TzCalendarInstant, 40);
void oDump(TqDumpWriter& w, const char* name, const TzCalendarInstant& r) {
    const TqRecordScope scope(w, name);
    ZD(date), ZD(minuteOfDay);
}

ZARN_DUMPED_RECORD(TzDispatchPosition, 96);
void oDump(TqDumpWriter& w, const char* name, const TzDispatchPosition& r) {
    const TqRecordScope scope(w, name);
    ZD(armId), ZD(cycleIndex), ZD(beginMinuteOfDay), ZD(endMinuteOfDay), ZD(basis), ZD(cycleCount);
}

ZARN_DUMPED_RECORD(TzDispatchMoldRemoval, 144);
void oDump(TqDumpWriter& w, const char* name, const TzDispatchMoldRemoval& r) {
    const TqRecordScope scope(w, name);
    ZD(date), ZD(machineId), ZD(carrierId), ZD(moldInstanceId), ZD(afterCycle), ZD(beginMinuteOfDay);
}

ZARN_DUMPED_RECORD(TzDispatchOwner, 56);
void oDump(TqDumpWriter& w, const char* name, const TzDispatchOwner& r) {
    const TqRecordScope scope(w, name);
    ZD(ownerId), ZD(unmetRequiredGoodQty), ZD(lateRequiredGoodQty), ZD(lateRequiredPieceDays);
}

ZARN_DUMPED_RECORD(TzReportedProduct, 48);
void oDump(TqDumpWriter& w, const char* name, const TzReportedProduct& r) {
    const TqRecordScope scope(w, name);
    ZD(productId), ZD(goodQty), ZD(nonConformingQty);
}

// One record serves the various kinds of log lines, and the dump does not branch on the kind:
// members that a kind leaves unused appear too, as empty lists, empty texts or whatever number
// they hold. A line must therefore be fully initialized, or the digest would depend on leftover
// values.
ZARN_DUMPED_RECORD(TzProductionLogLine, 760);
void oDump(TqDumpWriter& w, const char* name, const TzProductionLogLine& r) {
    const TqRecordScope scope(w, name);
    ZD(lineId), ZD(kind), ZD(enteredAt), ZD(replaces), ZD(date), ZD(machineId), ZD(positions), ZD(loads);
    ZD(moldRemovals), ZD(owners), ZD(productId), ZD(goodQty), ZD(throughDay), ZD(orderId), ZD(armId);
    ZD(beginCycleIndex), ZD(endCycleIndex), ZD(status), ZD(products), ZD(reason), ZD(beginMinuteOfDay);
    ZD(endMinuteOfDay), ZD(minuteOfDay), ZD(afterCycle), ZD(estimatedEnd), ZD(confirmedEnd), ZD(moldInstanceId);
    ZD(event), ZD(moldInstanceIds);
}

// Product quantities.

ZARN_DUMPED_RECORD(TzStartAllocation, 16);
void oDump(TqDumpWriter& w, const char* name, const TzStartAllocation& r) {
    const TqRecordScope scope(w, name);
    ZD(accountIndex), ZD(goodQty);
}

// The allocations nest here as records whose accountIndex is a bare number; it is not resolved to
// the account's name. If the accounts are put in another order and renumbered, the text of the
// allocations changes too.
ZARN_DUMPED_RECORD(TzPlannedStart, 176);
void oDump(TqDumpWriter& w, const char* name, const TzPlannedStart& r) {
    const TqRecordScope scope(w, name);
    ZD(date), ZD(machineId), ZD(armId), ZD(cycleIndex), ZD(moldId), ZD(startsQty), ZD(goodQty), ZD(allocations);
}

ZARN_DUMPED_RECORD(TzObligation, 104);
void oDump(TqDumpWriter& w, const char* name, const TzObligation& r) {
    const TqRecordScope scope(w, name);
    ZD(accountIndex), ZD(kind), ZD(dueDate), ZD(priority), ZD(goodQty), ZD(remainingGoodQty), ZD(fromStockGoodQty);
    ZD(plannedGoodQty), ZD(lateRequiredGoodQty), ZD(lateRequiredPieceDays);
}

ZARN_DUMPED_RECORD(TzJobAccount, 304);
void oDump(TqDumpWriter& w, const char* name, const TzJobAccount& r) {
    const TqRecordScope scope(w, name);
    ZD(orderIndex), ZD(ownerId), ZD(productId), ZD(moldId), ZD(demandKind), ZD(deliveredGoodQty), ZD(fromStockGoodQty);
    ZD(plannedGoodQty), ZD(plannedRequiredGoodQty), ZD(plannedWantedGoodQty), ZD(lateWantedGoodQty);
    ZD(minToMakeGoodQty), ZD(targetToMakeGoodQty), ZD(maxToMakeGoodQty), ZD(surplusGoodQty), ZD(minGoodQty);
    ZD(targetGoodQty), ZD(maxGoodQty), ZD(state), ZD(qNotPlaceable), ZD(notPlacedGoodQty), ZD(unmetRequiredGoodQty);
    ZD(lateRequiredGoodQty), ZD(lateRequiredPieceDays), ZD(wantedShortGoodQty), ZD(remainingStartsQty);
}

// The quantities are written as stored and not recomputed from the starts, accounts and
// obligations that follow. The starts can be long, one nested record for each planned start, and
// they go through the constrained list overload near the top if they are kept as a
// TzPlannedStartList.
ZARN_DUMPED_RECORD(TzProductQuantity, 304);
void oDump(TqDumpWriter& w, const char* name, const TzProductQuantity& r) {
    const TqRecordScope scope(w, name);
    ZD(productId), ZD(moldId), ZD(goodPercentTenths), ZD(stockGoodQty), ZD(stockOnHandGoodQty), ZD(countThroughDay);
    ZD(asOfDay), ZD(qCounted), ZD(plannedStartsQty), ZD(plannedGoodQty), ZD(minToMakeGoodQty);
    ZD(targetToMakeGoodQty), ZD(maxToMakeGoodQty), ZD(maxStartsQty), ZD(allowedStartsQty), ZD(surplusGoodQty);
    ZD(starts), ZD(accounts), ZD(obligations);
}

// The machine and arm schedule views.

ZARN_DUMPED_RECORD(TzArmCycleLoad, 216);
void oDump(TqDumpWriter& w, const char* name, const TzArmCycleLoad& r) {
    const TqRecordScope scope(w, name);
    ZD(date), ZD(cycleIndex), ZD(armLoad), ZD(layoutRecordKey);
}

// The slot and segment counts are read from the record and not counted from the load sequence, so
// a count that no longer matches its sequence remains visible in the dump.
ZARN_DUMPED_RECORD(TzArmSchedule, 176);
void oDump(TqDumpWriter& w, const char* name, const TzArmSchedule& r) {
    const TqRecordScope scope(w, name);
    ZD(arm), ZD(machineId), ZD(armId), ZD(firstDate), ZD(lastDate), ZD(cycleSlotCount), ZD(usedCycleSlotCount);
    ZD(emptyCycleSlotCount), ZD(runSegmentCount), ZD(cycleLoadSeq);
}

ZARN_DUMPED_RECORD(TzMachineSchedule, 80);
void oDump(TqDumpWriter& w, const char* name, const TzMachineSchedule& r) {
    const TqRecordScope scope(w, name);
    ZD(machineId), ZD(openedDayCount), ZD(armScheduleCount), ZD(cycleSlotCount), ZD(usedCycleSlotCount);
    ZD(emptyCycleSlotCount), ZD(runSegmentCount), ZD(armSchedules);
}

// Machine timelines.

ZARN_DUMPED_RECORD(TzThermalPhaseRequirement, 48);
void oDump(TqDumpWriter& w, const char* name, const TzThermalPhaseRequirement& r) {
    const TqRecordScope scope(w, name);
    ZD(phase), ZD(targetKnown), ZD(targetMinutes), ZD(minimumMinutes), ZD(maximumMinutes), ZD(basis), ZD(sources);
}

ZARN_DUMPED_RECORD(TzMoldCycleTimes, 112);
void oDump(TqDumpWriter& w, const char* name, const TzMoldCycleTimes& r) {
    const TqRecordScope scope(w, name);
    ZD(chargeAndClose), ZD(heating), ZD(preCooling), ZD(cooling), ZD(demolding), ZD(mounting), ZD(unmounting);
}

ZARN_DUMPED_RECORD(TzMoldPhaseProfile, 168);
void oDump(TqDumpWriter& w, const char* name, const TzMoldPhaseProfile& r) {
    const TqRecordScope scope(w, name);
    ZD(moldId), ZD(cycleTimes), ZD(servicePhases);
}

ZARN_DUMPED_RECORD(TzPhaseExposure, 24);
void oDump(TqDumpWriter& w, const char* name, const TzPhaseExposure& r) {
    const TqRecordScope scope(w, name);
    ZD(phase), ZD(actualMinutes), ZD(qCompletePhaseHistory), ZD(qPhaseComplete), ZD(status);
}

ZARN_DUMPED_RECORD(TzProjectedArmShot, 240);
void oDump(TqDumpWriter& w, const char* name, const TzProjectedArmShot& r) {
    const TqRecordScope scope(w, name);
    ZD(shotId), ZD(date), ZD(cycleIndex), ZD(hasSourceCycle), ZD(carrierId), ZD(thermalRequirements);
    ZD(moldProfiles), ZD(requirementStatus), ZD(requirementDiagnostics), ZD(beginOffset), ZD(endOffset);
    ZD(exposures);
}

ZARN_DUMPED_RECORD(TzDwellPosition, 176);
void oDump(TqDumpWriter& w, const char* name, const TzDwellPosition& r) {
    const TqRecordScope scope(w, name);
    ZD(carrierId), ZD(stationId), ZD(activeShotIdAtBegin), ZD(activeShotIdAtEnd), ZD(workShotIds);
    ZD(requiredWorkKnown), ZD(requiredWorkMinutes), ZD(actualResidenceMinutes);
}

ZARN_DUMPED_RECORD(TzTimelineDwell, 88);
void oDump(TqDumpWriter& w, const char* name, const TzTimelineDwell& r) {
    const TqRecordScope scope(w, name);
    ZD(dwellId), ZD(dwellIndex), ZD(beginOffset), ZD(endOffset), ZD(qComplete), ZD(positions);
}

ZARN_DUMPED_RECORD(TzTimelineMove, 112);
void oDump(TqDumpWriter& w, const char* name, const TzTimelineMove& r) {
    const TqRecordScope scope(w, name);
    ZD(moveId), ZD(coupledMoveId), ZD(beginOffset), ZD(endOffset), ZD(movementResourceIds), ZD(basis);
}

// The identifiers of lanes, stations, moves and shots are written as they stand and are not
// followed to the records they name. Renaming an identifier therefore changes the text wherever it
// is used, even if the times stay the same.
ZARN_DUMPED_RECORD(TzTimelineInterval, 288);
void oDump(TqDumpWriter& w, const char* name, const TzTimelineInterval& r) {
    const TqRecordScope scope(w, name);
    ZD(intervalId), ZD(kind), ZD(beginOffset), ZD(endOffset), ZD(laneId), ZD(stationId), ZD(transitionId);
    ZD(moveId), ZD(movementResourceIds), ZD(shotId), ZD(phase), ZD(basis), ZD(copy);
}

ZARN_DUMPED_RECORD(TzCycleSpan, 128);
void oDump(TqDumpWriter& w, const char* name, const TzCycleSpan& r) {
    const TqRecordScope scope(w, name);
    ZD(date), ZD(cycleIndex), ZD(kind), ZD(shotId), ZD(beginOffset), ZD(endOffset), ZD(dwellMoveRefs);
}

ZARN_DUMPED_RECORD(TzTimelineLane, 80);
void oDump(TqDumpWriter& w, const char* name, const TzTimelineLane& r) {
    const TqRecordScope scope(w, name);
    ZD(carrierId), ZD(intervals), ZD(cycleSpans);
}

ZARN_DUMPED_RECORD(TzCarrierDayKey, 96);
void oDump(TqDumpWriter& w, const char* name, const TzCarrierDayKey& r) {
    const TqRecordScope scope(w, name);
    ZD(date), ZD(machineId), ZD(carrierId);
}

ZARN_DUMPED_RECORD(TzCarrierOpeningState, 72);
void oDump(TqDumpWriter& w, const char* name, const TzCarrierOpeningState& r) {
    const TqRecordScope scope(w, name);
    ZD(carrierId), ZD(stationId), ZD(openingShotState);
}

ZARN_DUMPED_RECORD(TzSourceCycle, 24);
void oDump(TqDumpWriter& w, const char* name, const TzSourceCycle& r) {
    const TqRecordScope scope(w, name);
    ZD(date), ZD(cycleIndex);
}

ZARN_DUMPED_RECORD(TzCopyHolding, 136);
void oDump(TqDumpWriter& w, const char* name, const TzCopyHolding& r) {
    const TqRecordScope scope(w, name);
    ZD(copy), ZD(kind), ZD(releaseId), ZD(machineId), ZD(carrierId);
}

ZARN_DUMPED_RECORD(TzBlockedCopy, 48);
void oDump(TqDumpWriter& w, const char* name, const TzBlockedCopy& r) {
    const TqRecordScope scope(w, name);
    ZD(copy), ZD(releaseSlot), ZD(blockedUntilSlot);
}

// The blocked copies point into a table of copies that the shots of a date share, and as the
// allocation writes them into the log of leavings that the shots of a date share; they are
// dumped as the copies they stand for, which is also how two of them compare.
ZARN_DUMPED_RECORD(TzBlockedCopies, 72);
// Opens no scope: the member appears directly as the list that gCopies returns, under the member's
// own name. Its stored members are not listed here, so when the pinned size trips, the thing to
// check is whether gCopies still returns all that makes two of these differ.
void oDump(TqDumpWriter& w, const char* name, const TzBlockedCopies& r) { oDump(w, name, r.gCopies()); }

ZARN_DUMPED_RECORD(TzAllocatedShot, 384);
void oDump(TqDumpWriter& w, const char* name, const TzAllocatedShot& r) {
    const TqRecordScope scope(w, name);
    ZD(date), ZD(machineId), ZD(carrierId), ZD(shotId), ZD(sourceCycle), ZD(retained), ZD(removed), ZD(added);
    ZD(mountedAfter), ZD(blockedCopies), ZD(provisional), ZD(status), ZD(diagnostics), ZD(copyHolders);
    ZD(loadCopies), ZD(unallocatedMolds);
}

// The two known flags are dumped beside the mounted lists, which keeps a list that is empty
// because nothing is mounted apart from one that is empty because the state is unknown.
ZARN_DUMPED_RECORD(TzCarrierDayAllocation, 216);
void oDump(TqDumpWriter& w, const char* name, const TzCarrierDayAllocation& r) {
    const TqRecordScope scope(w, name);
    ZD(openingKnown), ZD(mountedKnown), ZD(openingState), ZD(mountedAtOpening), ZD(mountedAtEnd), ZD(shots);
    ZD(executedReleases), ZD(status), ZD(diagnostics);
}

ZARN_DUMPED_RECORD(TzOpeningOwnership, 96);
void oDump(TqDumpWriter& w, const char* name, const TzOpeningOwnership& r) {
    const TqRecordScope scope(w, name);
    ZD(instanceId), ZD(moldId), ZD(carrierId);
}

ZARN_DUMPED_RECORD(TzOwnershipTransition, 176);
void oDump(TqDumpWriter& w, const char* name, const TzOwnershipTransition& r) {
    const TqRecordScope scope(w, name);
    ZD(instanceId), ZD(moldId), ZD(carrierId), ZD(serviceVisitId), ZD(serviceItemOrdinal), ZD(claim);
    ZD(minuteOffset), ZD(stationId);
}

// The release is a member here and not a base, so it is nested in its own brackets under
// "release", unlike the entry above that folds its base members into its own.
ZARN_DUMPED_RECORD(TzCrewReleaseEvent, 208);
void oDump(TqDumpWriter& w, const char* name, const TzCrewReleaseEvent& r) {
    const TqRecordScope scope(w, name);
    ZD(release), ZD(copy), ZD(stationId), ZD(unmountMinutes), ZD(basis);
}

ZARN_DUMPED_RECORD(TzEndingCarrierState, 144);
void oDump(TqDumpWriter& w, const char* name, const TzEndingCarrierState& r) {
    const TqRecordScope scope(w, name);
    ZD(carrierId), ZD(stationId), ZD(mountedKnown), ZD(mountedMoldInstanceIds), ZD(activeShotKnown), ZD(activeShotId);
    ZD(continuationAvailable);
}

// The lanes, shots, dwells, moves and allocations are all nested below this record in their stored
// order. Most of a timeline's text is produced by the overloads above it, so a difference between
// two timelines is best traced by the nearest open bracket and its label.
ZARN_DUMPED_RECORD(TzMachineTimeline, 544);
void oDump(TqDumpWriter& w, const char* name, const TzMachineTimeline& r) {
    const TqRecordScope scope(w, name);
    ZD(date), ZD(machineId), ZD(originDate), ZD(originMinuteOfDay), ZD(dispatchMode), ZD(status), ZD(projectedShots);
    ZD(dwells), ZD(moves), ZD(ringStationIds), ZD(lanes), ZD(carrierAllocations), ZD(openingOwnership);
    ZD(ownershipTransitions), ZD(diagnostics), ZD(endingCarrierStates), ZD(endOffset), ZD(qDrained), ZD(stopCode);
    ZD(stopRef), ZD(crewReleases), ZD(transfers), ZD(stopTransfer), ZD(heldTransfers);
}

// Machine-day clocks.

ZARN_DUMPED_RECORD(TzClockCycle, 64);
void oDump(TqDumpWriter& w, const char* name, const TzClockCycle& r) {
    const TqRecordScope scope(w, name);
    ZD(cycleIndex), ZD(source), ZD(startMinuteOfDay), ZD(endMinuteOfDay), ZD(withinWindow), ZD(shotId);
}

ZARN_DUMPED_RECORD(TzArmClock, 88);
void oDump(TqDumpWriter& w, const char* name, const TzArmClock& r) {
    const TqRecordScope scope(w, name);
    ZD(armId), ZD(clockCycles), ZD(cyclesWithinWindow), ZD(projectedShotCount), ZD(completedShotsWithinWindow);
    ZD(steadyPitchMinutes);
}

// The clocks of the arms are nested inside the day. As in the score, the minutes beside a false
// known flag are still written.
ZARN_DUMPED_RECORD(TzMachineDayClock, 208);
void oDump(TqDumpWriter& w, const char* name, const TzMachineDayClock& r) {
    const TqRecordScope scope(w, name);
    ZD(date), ZD(machineId), ZD(qOpen), ZD(timingState), ZD(gridTimingState), ZD(windowStartMinute);
    ZD(windowEndMinute), ZD(shiftBoundaryMinutes), ZD(pitchMinutes), ZD(armClocks), ZD(qOverHeatingKnown);
    ZD(overHeatingMinutes), ZD(qIdleOvenKnown), ZD(idleOvenMinutes), ZD(diagnostics);
}

// The whole-schedule candidate and the result.

ZARN_DUMPED_RECORD(TzFactoryScheduleCand, 560);
// The two kinds of output that belong to one candidate, its machine days and the schedules,
// timelines and clocks beside them, are dumped independently, with no check that they agree. A
// change in one alone is enough to change the digest.
void oDump(TqDumpWriter& w, const char* name, const TzFactoryScheduleCand& r) {
    const TqRecordScope scope(w, name);
    ZD(firstDate), ZD(lastDate), ZD(storedLoads), ZD(pastProtectedPositions), ZD(candId), ZD(rank), ZD(tradeoffLabel);
    ZD(score), ZD(machineDays), ZD(machineSchedules), ZD(timelines), ZD(clocks), ZD(armCycleLayouts), ZD(diagnostics);
    ZD(crewReleases), ZD(sharingRuleWarningCount), ZD(dispatchLines), ZD(products);
}

// The root of the dump. Beside the plans it includes the search traces, the debug candidates and
// the layout solve counts, so two runs that arrive at the same plans by a different search still
// have different digests. The stored plan's rejection is written even when qStoredPlanRejected is
// false.
ZARN_DUMPED_RECORD(TzResult, 632);
void oDump(TqDumpWriter& w, const char* name, const TzResult& r) {
    const TqRecordScope scope(w, name);
    ZD(resultCode), ZD(ok), ZD(summary), ZD(score), ZD(diagnostics), ZD(candidates), ZD(jobExceptions);
    ZD(beamTraces), ZD(factoryScheduleCands), ZD(debugMachineDayCands), ZD(qStoredPlanRejected);
    ZD(storedPlanRejection), ZD(takenOff), ZD(independentLayoutSolves), ZD(constrainedLayoutSolves);
}

#undef ZD

}  // namespace

// Walks the whole result under the label "result" with a fresh writer. The text depends only on
// the values reached, so equal values give equal text, line for line. The move is spelled out
// because out is a member of a local variable, which the language does not move by itself on
// return; without it the whole text would be copied.
std::string gScheduleResultDump(const TzResult& result) {
    TqDumpWriter w;
    oDump(w, "result", result);
    return std::move(w.out);
}

// Hashes the bytes as given and returns lower-case hex: SHA-256 yields 32 bytes, hence 64
// characters. The buffer has room for the largest digest OpenSSL produces, and length receives the
// number of bytes really written.
std::string gSha256Hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    // EVP_Digest returns 1 on success. Other results throw, since the zeroed buffer would
    // otherwise pass for a digest and make different inputs compare equal.
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    std::string hex;
    // Runs to length and not to the buffer's size, so the unused zero bytes stay out. Two digits
    // per byte keep the text unambiguous: without the leading zero, the bytes 0x01 0x23 and 0x12
    // 0x03 would both read "123".
    for (unsigned int i = 0; i < length; ++i) hex += gHex(digest[i], 2);
    return hex;
}

// The dump is a temporary that lives until the end of this expression, so the view passed to the
// hash stays valid while it is read. A digest only tells that two results differ; to find where,
// compare their dumps.
std::string gScheduleResultDigest(const TzResult& result) { return gSha256Hex(gScheduleResultDump(result)); }

}  // namespace zarntest
