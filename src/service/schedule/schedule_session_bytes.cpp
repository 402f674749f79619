/*
 * Estimates how much heap memory a schedule session holds and turns the estimate into an empty
 * text or a "session_limit" error line. The overloads of gHeld walk the records from the problem
 * and the candidate down to single texts, and gServeScheduleSessionBytes adds up the parts of one
 * session. Cheaper functions derive a lower figure from counts in the configurations, so that
 * gServeSchedulePrebuildRefusal can refuse a large build before it is made.
 * gServeScheduleMemoryRefusal measures the built session and records the estimate in it, and
 * gServeScheduleLimitBytes later reads those recorded figures to find what room the other sessions
 * leave.
 */
#include "service/schedule/schedule_session_bytes.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include "scheduler/problem/validate_machine_days.h"
#include "service/serve_envelope.h"

namespace zarncli {
namespace {

// Every heap block costs its allocator header and rounding on top of what it stores.
constexpr std::uint64_t kBlockBytes = 16;
// A tree node holds three links and a colour besides its value.
constexpr std::uint64_t kTreeNodeBytes = 32;
// Texts up to this many characters live inside the text record itself.
constexpr std::size_t kInlineWideChars = 3;
// This and the wide limit describe the same 16-byte inline buffer, terminator included: fifteen
// characters of one byte, or three of four bytes. A text of 15 narrow characters therefore counts
// 0, and one of 16 counts a heap block.
constexpr std::size_t kInlineNarrowChars = 15;

// What a value holds on the heap beyond its own record. The overloads are declared before the
// container templates so that the templates find every one of them.
template <class T>
std::uint64_t gHeld(const std::vector<T>& list);
// The comparator is a template parameter so that a map with an ordering of its own matches as
// well; otherwise it would fall to the generic overload and count as nothing.
template <class K, class V, class C>
std::uint64_t gHeld(const std::map<K, V, C>& map);
template <class T>
std::uint64_t gHeld(const std::optional<T>& value);
// Only pointers to const records match here. A shared pointer to a mutable record is another type,
// which the generic overload would take and count as 0.
template <class T>
std::uint64_t gHeld(const std::shared_ptr<const T>& value);
template <class T>
std::uint64_t gHeld(const TzBoxed<T>& value);
// Records that hold only numbers, flags and texts short enough to stay inline.
template <class T>
std::uint64_t gHeld(const T&) {
    // This overload also accepts a record type that nobody has listed below, without a warning.
    // When a record gains a list or a text that can grow long, it needs an overload of its own, or
    // the estimate silently leaves that memory out.
    return 0;
}

// A new record overload must be declared in this list and not just defined further down. The
// container templates look names up where they are written, and the lookup by argument type does
// not reach into an unnamed namespace, so a list of the new record would quietly pick the generic
// overload and add 0 for each element.
std::uint64_t gHeld(const std::wstring& text);
std::uint64_t gHeld(const std::string& text);
std::uint64_t gHeld(const TzDiagnostic& record);
std::uint64_t gHeld(const TzSharingExplanation& record);
std::uint64_t gHeld(const TzAttributeValue& record);
std::uint64_t gHeld(const TzAttributeOwner& record);
std::uint64_t gHeld(const TzMoldQty& record);
std::uint64_t gHeld(const TzLoadService& record);
std::uint64_t gHeld(const TzProductStarts& record);
std::uint64_t gHeld(const TzStoredPlanLoadEntry& record);
std::uint64_t gHeld(const TzCrewRelease& record);
std::uint64_t gHeld(const TzProtectedPosition& record);
std::uint64_t gHeld(const TzPositionKey& record);
std::uint64_t gHeld(const TzStopRef& record);
std::uint64_t gHeld(const TzArmDayKey& record);
std::uint64_t gHeld(const TzReportedCycles& record);
std::uint64_t gHeld(const TzMoldCopyLocation& record);
std::uint64_t gHeld(const TzMoldCopiesLine& record);
std::uint64_t gHeld(const TzProductionLogLine& record);
std::uint64_t gHeld(const TzDispatchPosition& record);
std::uint64_t gHeld(const TzDispatchOwner& record);
std::uint64_t gHeld(const TzReportedProduct& record);
std::uint64_t gHeld(const TzMachineDayConfig& record);
std::uint64_t gHeld(const TzMachineArm& record);
std::uint64_t gHeld(const TqArmSpec& record);
std::uint64_t gHeld(const TqMold& record);
std::uint64_t gHeld(const TqMachine& record);
std::uint64_t gHeld(const TqMachineArm& record);
std::uint64_t gHeld(const TzMachineTopology& record);
std::uint64_t gHeld(const TzMoldCycleRecipe& record);
std::uint64_t gHeld(const TzJob& record);
std::uint64_t gHeld(const TzNettingProduct& record);
std::uint64_t gHeld(const TzNettingOrderLine& record);
std::uint64_t gHeld(const TzNettingStockLine& record);
std::uint64_t gHeld(const TzMachineDay& record);
std::uint64_t gHeld(const TzCycleSlot& record);
std::uint64_t gHeld(const TzArmLoad& record);
std::uint64_t gHeld(const TzArmCycleBound& record);
std::uint64_t gHeld(const TzMachineSchedule& record);
std::uint64_t gHeld(const TzArmSchedule& record);
std::uint64_t gHeld(const TzArmCycleLoad& record);
std::uint64_t gHeld(const TzMachineTimeline& record);
std::uint64_t gHeld(const TzProjectedArmShot& record);
std::uint64_t gHeld(const TzTimingDiagnostic& record);
std::uint64_t gHeld(const TzTimelineLane& record);
std::uint64_t gHeld(const TzTimelineInterval& record);
std::uint64_t gHeld(const TzCycleSpan& record);
std::uint64_t gHeld(const TzTimelineDwell& record);
std::uint64_t gHeld(const TzDwellPosition& record);
std::uint64_t gHeld(const TzTimelineMove& record);
std::uint64_t gHeld(const TzCopyTransfer& record);
std::uint64_t gHeld(const TzMachineDayClock& record);
std::uint64_t gHeld(const TzArmClock& record);
std::uint64_t gHeld(const TzClockCycle& record);
std::uint64_t gHeld(const TzArmCycleLayout& record);
std::uint64_t gHeld(const TqLayoutResult& record);
std::uint64_t gHeld(const TzProductQuantity& record);
std::uint64_t gHeld(const TzPlannedStart& record);
std::uint64_t gHeld(const TzPlannedStartList& record);
std::uint64_t gHeld(const TzJobAccount& record);
std::uint64_t gHeld(const TzObligation& record);
std::uint64_t gHeld(const TzJobException& record);
std::uint64_t gHeld(const TzJobStartBy& record);
std::uint64_t gHeld(const TzProblem& record);
std::uint64_t gHeld(const TzFactoryScheduleCand& record);

template <class T>
std::uint64_t gHeld(const std::vector<T>& list) {
    // A list that never allocated owns no block, so not even the block overhead is charged.
    if (list.capacity() == 0) return 0;
    // Capacity is used and not the size, because reserved but unused places take memory too. A
    // list of five 8-byte numbers with room for eight counts 16 + 8 * 8 = 80 bytes.
    std::uint64_t bytes = kBlockBytes + list.capacity() * sizeof(T);
    // Numbers and enums hold nothing on the heap, so long lists of them are not walked at all.
    if constexpr (!std::is_arithmetic_v<T> && !std::is_enum_v<T>) {
        for (const T& element : list) bytes += gHeld(element);
    }
    return bytes;
}

template <class K, class V, class C>
std::uint64_t gHeld(const std::map<K, V, C>& map) {
    // Each entry is a tree node in a block of its own, so the overhead is paid per entry: 16 + 32
    // bytes plus the key and value pair. What keys and values hold themselves is added in the
    // loop, and an empty map counts 0.
    std::uint64_t bytes = map.size() * (kBlockBytes + kTreeNodeBytes + sizeof(std::pair<const K, V>));
    for (const auto& [key, value] : map) bytes += gHeld(key) + gHeld(value);
    return bytes;
}

template <class T>
std::uint64_t gHeld(const std::optional<T>& value) {
    // The value of an optional lies inside the record that owns it and is part of that record's
    // size, so only what it holds further on is added.
    return value ? gHeld(*value) : 0;
}

// A boxed value is a block of its own, when it is there.
template <class T>
std::uint64_t gHeld(const TzBoxed<T>& value) {
    return value ? kBlockBytes + sizeof(T) + gHeld(*value) : 0;
}

// A record shared read-only between copies is counted by every holder: a session's copy of a
// candidate holds it as long as the session lives.
template <class T>
std::uint64_t gHeld(const std::shared_ptr<const T>& value) {
    // Two blocks are charged because the reference counts can lie in a block apart from the
    // record.
    return value ? kBlockBytes * 2 + sizeof(T) + gHeld(*value) : 0;
}

template <class... T>
std::uint64_t gSum(const T&... values) {
    // The fold has no starting value, so the function needs at least one argument. Each argument
    // picks its own overload, which is why texts, lists, maps and records can be mixed freely in
    // one call.
    return (gHeld(values) + ...);
}

std::uint64_t gHeld(const std::wstring& text) {
    // The added 1 is the terminator, and each wide character takes 4 bytes. A text of ten
    // characters with a capacity of ten counts 16 + 4 * 11 = 60 bytes.
    return text.size() > kInlineWideChars ? kBlockBytes + 4 * (text.capacity() + 1) : 0;
}
std::uint64_t gHeld(const std::string& text) {
    return text.size() > kInlineNarrowChars ? kBlockBytes + text.capacity() + 1 : 0;
}

// A record overload adds only what its members hold on the heap. The record's own bytes are
// already charged by whatever stores it, such as a list through its element size, so adding the
// size of the record here would count it twice.
std::uint64_t gHeld(const TzDiagnostic& r) {
    return gSum(r.code.gText(), r.message.gText(), r.ref.gText(), *r.sharing);
}
std::uint64_t gHeld(const TzSharingExplanation& r) {
    // An explanation that is not marked as explained counts 0 without a look at its members.
    // Otherwise its operands are charged at a flat rate per element, unlike the other members,
    // which are walked.
    if (!r.qExplained) return 0;
    return gSum(r.ruleId, r.attribute, r.unit, r.machineId, r.molds, r.loads, r.missing, r.loadKey, r.missingMolds,
                r.machineAttribute, r.comparison) +
           r.operands.size() * (sizeof(TzSharingOperand) + 64) + kBlockBytes;
}
std::uint64_t gHeld(const TzAttributeValue& r) { return gSum(r.text, r.unit, r.raw); }
std::uint64_t gHeld(const TzAttributeOwner& r) { return gSum(r.ownerId, r.attributes); }
std::uint64_t gHeld(const TzMoldQty& r) { return gSum(r.moldId, r.moldInstanceIds); }
std::uint64_t gHeld(const TzLoadService& r) { return gSum(r.ownerId, r.productId, r.moldId); }
std::uint64_t gHeld(const TzProductStarts& r) { return gSum(r.productId, r.moldId); }
std::uint64_t gHeld(const TzStoredPlanLoadEntry& r) {
    return gSum(r.date, r.machineId, r.armId, r.molds, r.products);
}
std::uint64_t gHeld(const TzCrewRelease& r) { return gSum(r.date, r.machineId, r.carrierId, r.moldInstanceId); }
std::uint64_t gHeld(const TzProtectedPosition& r) { return gSum(r.date, r.machineId, r.armId, r.lineId); }
std::uint64_t gHeld(const TzPositionKey& r) { return gSum(r.date, r.machineId, r.armId); }
std::uint64_t gHeld(const TzStopRef& r) { return gHeld(r.lineId); }
std::uint64_t gHeld(const TzArmDayKey& r) { return gSum(r.date, r.machineId, r.armId); }
std::uint64_t gHeld(const TzReportedCycles& r) { return gHeld(r.lineId); }
std::uint64_t gHeld(const TzMoldCopyLocation& r) { return gSum(r.state, r.machineId, r.armId); }
std::uint64_t gHeld(const TzMoldCopiesLine& r) { return gSum(r.machineId, r.armId, r.event, r.date, r.copies); }
std::uint64_t gHeld(const TzProductionLogLine& r) {
    return gSum(r.lineId, r.kind, r.replaces, r.date, r.machineId, r.positions, r.loads, r.moldRemovals, r.owners,
                r.productId, r.throughDay, r.orderId, r.armId, r.status, r.products, r.reason);
}
std::uint64_t gHeld(const TzDispatchPosition& r) { return gSum(r.armId, r.basis); }
std::uint64_t gHeld(const TzDispatchOwner& r) { return gHeld(r.ownerId); }
std::uint64_t gHeld(const TzReportedProduct& r) { return gHeld(r.productId); }
std::uint64_t gHeld(const TzMachineDayConfig& r) {
    return gSum(r.date, r.machineId, r.shiftBoundaryMinutes, r.arms, r.stationAvailability, r.carrierOpeningStates);
}
std::uint64_t gHeld(const TzMachineArm& r) { return gSum(r.armId, r.armType, r.armSpec); }
std::uint64_t gHeld(const TqArmSpec& r) { return gSum(r.model, r.offsetArmRiserHeightsUm, r.spiders); }
std::uint64_t gHeld(const TqMold& r) {
    return gSum(r.minMachineId, r.geometrySourceKind, r.shapeDefinitionId, r.geometryAssetId, r.geometryAssetRevision,
                r.client, r.name, r.instanceId, r.sizeText, r.colorHex, r.actualEquipment, r.changeFrequency,
                r.material, r.paramMatch, r.otherFeatures, r.statedDimensionsUm);
}
std::uint64_t gHeld(const TqMachine& r) { return gSum(r.machineId, r.arms); }
std::uint64_t gHeld(const TqMachineArm& r) { return gHeld(r.armId); }
std::uint64_t gHeld(const TzMachineTopology& r) {
    return gSum(r.machineId, r.carrierIds, r.stationInstances, r.movementResources, r.transitions,
                r.processRouteRules);
}
std::uint64_t gHeld(const TzMoldCycleRecipe& r) { return gHeld(r.moldId); }
std::uint64_t gHeld(const TzJob& r) { return gSum(r.jobId, r.productId, r.moldId, r.dueDate, r.allowedMachineIds); }
std::uint64_t gHeld(const TzNettingProduct& r) { return gSum(r.productId, r.name, r.moldId, r.heldSince); }
std::uint64_t gHeld(const TzNettingOrderLine& r) { return gSum(r.orderId, r.productId, r.moldId, r.jobId); }
std::uint64_t gHeld(const TzNettingStockLine& r) { return gSum(r.productId, r.moldId, r.stockJobId, r.asOf); }
std::uint64_t gHeld(const TzMachineDay& r) {
    return gSum(r.machineDayId, r.date, r.machineId, r.activeArmRanges, r.cycleSlots, r.armCycleBounds,
                r.crewReleases);
}
std::uint64_t gHeld(const TzCycleSlot& r) { return gHeld(r.armLoads); }
std::uint64_t gHeld(const TzArmLoad& r) { return gSum(r.armId, r.layoutRecordKey, r.moldQtys, r.services, r.products); }
// The exposure is a nested record, so its two texts are named here one by one; handing over the
// record as a whole would count only if it had an overload of its own.
std::uint64_t gHeld(const TzArmCycleBound& r) {
    return gSum(r.armId, r.witnessShotId, r.witnessCode, r.exposure.witnessedArmId, r.exposure.moldId, r.transfer);
}
std::uint64_t gHeld(const TzMachineSchedule& r) { return gSum(r.machineId, r.armSchedules); }
std::uint64_t gHeld(const TzArmSchedule& r) {
    return gSum(r.machineId, r.armId, r.firstDate, r.lastDate, r.cycleLoadSeq);
}
std::uint64_t gHeld(const TzArmCycleLoad& r) { return gSum(r.date, r.armLoad, r.layoutRecordKey); }
// Timelines nest several levels deep: a timeline holds lanes, a lane holds intervals, an interval
// holds texts. Each level adds just its own lists and texts and leaves the next level to the
// overload of the element.
std::uint64_t gHeld(const TzMachineTimeline& r) {
    return gSum(r.date, r.machineId, r.originDate, r.projectedShots, r.dwells, r.moves, r.ringStationIds, r.lanes,
                r.carrierAllocations, r.openingOwnership, r.ownershipTransitions, r.diagnostics,
                r.endingCarrierStates, r.stopCode, r.stopRef, r.crewReleases, r.transfers, r.stopTransfer,
                r.heldTransfers);
}
std::uint64_t gHeld(const TzProjectedArmShot& r) {
    return gSum(r.shotId, r.date, r.carrierId, r.thermalRequirements, r.moldProfiles, r.requirementDiagnostics,
                r.exposures);
}
std::uint64_t gHeld(const TzTimingDiagnostic& r) { return gSum(r.code, r.message, r.reference); }
std::uint64_t gHeld(const TzTimelineLane& r) { return gSum(r.carrierId, r.intervals, r.cycleSpans); }
std::uint64_t gHeld(const TzTimelineInterval& r) {
    return gSum(r.intervalId, r.laneId, r.stationId, r.transitionId, r.moveId, r.movementResourceIds, r.shotId);
}
std::uint64_t gHeld(const TzCycleSpan& r) { return gSum(r.date, r.shotId, r.dwellMoveRefs); }
std::uint64_t gHeld(const TzTimelineDwell& r) { return gSum(r.dwellId, r.positions); }
std::uint64_t gHeld(const TzDwellPosition& r) {
    return gSum(r.carrierId, r.stationId, r.activeShotIdAtBegin, r.activeShotIdAtEnd, r.workShotIds);
}
std::uint64_t gHeld(const TzTimelineMove& r) { return gSum(r.moveId, r.coupledMoveId, r.movementResourceIds); }
std::uint64_t gHeld(const TzCopyTransfer& r) {
    return gSum(r.copy, r.moldId, r.releaseId, r.holderMachineId, r.holderCarrierId, r.takerMachineId,
                r.takerCarrierId, r.takerShotId);
}
std::uint64_t gHeld(const TzMachineDayClock& r) {
    return gSum(r.date, r.machineId, r.shiftBoundaryMinutes, r.armClocks, r.diagnostics);
}
std::uint64_t gHeld(const TzArmClock& r) { return gSum(r.armId, r.clockCycles); }
std::uint64_t gHeld(const TzClockCycle& r) { return gHeld(r.shotId); }
std::uint64_t gHeld(const TzArmCycleLayout& r) {
    return gSum(r.layoutRecordKey, r.date, r.moldQtys, r.layoutResult, r.fitRepresentations);
}
std::uint64_t gHeld(const TqLayoutResult& r) {
    return gSum(r.oracleVersion, r.endPlacements, r.reason, r.algorithm, r.searchMode, r.placedRects,
                r.upperPlacedRects, r.lowerPlacedRects, r.unplacedRectIndexes, r.notes, r.diagnostics);
}
std::uint64_t gHeld(const TzProductQuantity& r) {
    return gSum(r.productId, r.moldId, r.countThroughDay, r.asOfDay, r.starts, r.accounts, r.obligations);
}
std::uint64_t gHeld(const TzPlannedStart& r) { return gSum(r.date, r.machineId, r.armId, r.moldId, r.allocations); }
// Blocks shared with other quantities are counted by each, as shared records are.
std::uint64_t gHeld(const TzPlannedStartList& r) { return gHeld(r.gBlocks()); }
std::uint64_t gHeld(const TzJobAccount& r) { return gSum(r.ownerId, r.productId, r.moldId, r.state); }
std::uint64_t gHeld(const TzObligation& r) { return gHeld(r.dueDate); }
// This is a flat figure and not a walk through the members. A list with room for ten exceptions,
// all of them used, counts 16 bytes, ten full record sizes and ten halves.
std::uint64_t gHeld(const TzJobException& r) { return sizeof(r) / 2; }
std::uint64_t gHeld(const TzJobStartBy& r) { return gSum(r.ownerId, r.startByDate, r.firstRunDate); }

// The factory, netting and other grouping records have no overload, and passing one whole would
// add 0. Their members are therefore listed singly, and a new list in one of those groups has to
// be added here to be counted.
std::uint64_t gHeld(const TzProblem& r) {
    const TqFactory& factory = r.factory;
    return gSum(r.schema, r.firstDate, r.lastDate, factory.name, factory.moldManager.molds,
                factory.moldManager.instanceIndex, factory.moldManager.moldIdIndex, factory.moldManager.moldIdIndexes,
                factory.armSpecMaster.armSpecs, factory.armSpecMaster.modelIndex, factory.machineManager.machines,
                factory.machineManager.machineIdIndex) +
           gSum(r.machineTopologies, r.machineDayConfigs, r.moldCycleRecipes, r.machineMoldCycleOverrides,
                r.historicalCompatibilityPairs, r.jobs, r.products, r.orders, r.netting.orders, r.netting.stock,
                r.productionLog, r.cyclesLinesByPosition.ranges, r.stoppedPositions.stoppedPositions,
                r.stoppedPositions.stoppedCopies, r.moldCopyLocations.moldCopiesLines,
                r.moldCopyLocations.copyLocations) +
           gSum(r.moldAttributeOwners, r.machineAttributeOwners, r.resolvedMoldAttributeOwners,
                r.resolvedMachineAttributeOwners, r.historicalPairIndex, r.declarationIssues,
                r.scheduleRuleProfile.sharingRules);
}

// Besides the plan itself this includes the views built from it, such as timelines, clocks and
// layouts. Their number grows with days, arms and cycles, which is what the estimates made before
// a build work from.
std::uint64_t gHeld(const TzFactoryScheduleCand& r) {
    return gSum(r.firstDate, r.lastDate, r.storedLoads, r.pastProtectedPositions, r.candId, r.tradeoffLabel,
                r.machineDays, r.machineSchedules, r.timelines, r.clocks, r.armCycleLayouts, r.diagnostics,
                r.crewReleases, r.dispatchLines, r.products);
}

std::string gDecimal(std::uint64_t value) { return std::to_string(value); }

// Both figures go into the params as plain JSON numbers, so the client can see how far the
// estimate lies above the limit.
std::string gSessionLimitError(std::string_view idText, std::uint64_t estimate, std::uint64_t limit) {
    return gServeError(idText, "session_limit", "The resident schedule sessions would exceed their memory budget",
                       "{\"sessionBytes\":" + gDecimal(estimate) + ",\"limitBytes\":" + gDecimal(limit) + "}");
}

// A text of that many characters as a copy holds it.
std::uint64_t gTextBytes(std::size_t characters) {
    // This predicts a text that does not exist yet, so the length stands in for the capacity: 3
    // characters give 0, and 10 give 60 bytes.
    return characters > kInlineWideChars ? kBlockBytes + 4 * (characters + 1) : 0;
}

}  // namespace

// The sum relies on the estimate recorded in each stored session and measures nothing again. A
// session changed in place keeps counting with its old figure until gServeScheduleMemoryRefusal
// has accepted it anew.
std::uint64_t gServeScheduleLimitBytes(const TqServeScheduleSessionMap& sessions, std::string_view documentId) {
    std::uint64_t others = 0;
    for (const auto& [resident, session] : sessions) {
        // The session under the same id is left out because the new one replaces it; counting both
        // would refuse a replacement that fits.
        if (resident != documentId) others += session.residentBytes;
    }
    const TqServeScheduleBudgets& budgets = sessions.budgets;
    // The comparison comes first because the subtraction is unsigned and would wrap to a huge room
    // when the others already exceed the total.
    const std::uint64_t room = others >= budgets.totalBytes ? 0 : budgets.totalBytes - others;
    // With the default budgets, other sessions of 1 GiB leave 3 GiB, so the session budget of 1
    // GiB decides; others of 3.5 GiB leave half a GiB, and that becomes the limit.
    return std::min(budgets.sessionBytes, room);
}

std::uint64_t gServeScheduleDayViewBytes(const TzMachineDayConfig& config) {
    const std::int32_t slots = config.cycleSlotCount;
    // The range check also protects the cast below, where a negative count would become an
    // enormous unsigned number.
    if (slots < 1 || slots > kMachineDayMaxCycleSlots) return 0;
    const std::int32_t turns = config.declaredTurnsPerArm;
    // Declared turns count only when they lie between 1 and one less than the slots. With 20
    // slots, 12 turns give 12 cycles, while 0 or 25 turns give 20.
    const std::uint64_t cycles = static_cast<std::uint64_t>(turns >= 1 && turns < slots ? turns : slots);
    std::uint64_t arms = 0;
    // Only available arms are counted. Two of them with 12 cycles give 24 cycle loads, each with
    // the bytes of its date text.
    for (const TzMachineArm& arm : config.arms) arms += arm.qAvailable ? 1 : 0;
    return arms * cycles * (sizeof(TzArmCycleLoad) + gTextBytes(config.date.size()));
}

std::uint64_t gServeScheduleWindowViewBytes(const TzProblem& problem, bool qAvailableOnly) {
    std::uint64_t bytes = 0;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        // Both ends of the window belong to it. The dates are compared as texts, which follows the
        // calendar only while they share one fixed-width form with the year first.
        if (config.date < problem.firstDate || config.date > problem.lastDate) continue;
        if (qAvailableOnly && !config.qAvailable) continue;
        bytes += gServeScheduleDayViewBytes(config);
    }
    return bytes;
}

std::uint64_t gServeScheduleClockBytes(const TzProblem& problem) {
    std::uint64_t bytes = 0;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        // A configuration with a slot count out of range is skipped, and the remaining ones still
        // count.
        if (config.cycleSlotCount < 1 || config.cycleSlotCount > kMachineDayMaxCycleSlots) continue;
        // Unlike the day views, this takes every arm, available or not, and ignores declared
        // turns: 3 arms with 20 slots give 60 clock cycles.
        bytes += config.arms.size() * static_cast<std::uint64_t>(config.cycleSlotCount) * sizeof(TzClockCycle);
    }
    return bytes;
}

std::uint64_t gServeScheduleStoppedEntryBytes() {
    // A written date is ten characters; the other texts of the key may stay inline.
    return kBlockBytes + kTreeNodeBytes + sizeof(std::pair<const TzPositionKey, TzStopRef>) + gTextBytes(10);
}

std::string gServeSchedulePrebuildRefusal(std::string_view idText, const TqServeScheduleSessionMap& sessions,
                                          std::string_view documentId, std::uint64_t heldBytes,
                                          std::uint64_t buildBytes) {
    // A small build passes here whatever the budgets say, even when no room is left. It is
    // gServeScheduleMemoryRefusal that has to catch it after the build, so a caller cannot drop
    // that second check.
    if (buildBytes < kServeSchedulePrebuildFloorBytes) return {};
    const std::uint64_t limit = gServeScheduleLimitBytes(sessions, documentId);
    // The limit leaves out the resident session of this document, so the caller must pass in
    // `heldBytes` whatever of it stays in memory. With a limit of 1024 MiB, 500 MiB held and 600
    // MiB to build are refused; an estimate equal to the limit passes.
    const std::uint64_t estimate = heldBytes + buildBytes;
    return estimate > limit ? gSessionLimitError(idText, estimate, limit) : std::string();
}

std::uint64_t gServeScheduleSessionBytes(const TqServeScheduleSession& session) {
    const TqServeSchedulePendingPreview& preview = session.pendingPreview;
    std::uint64_t bytes = gSum(session.documentId, session.problem, session.diagnostics, session.jobExceptions,
                               session.selected, session.startByDays);
    // A pending preview carries a problem and a candidate of its own, so it can add as much as the
    // session itself. Without one the record is a default one, and its members are not visited.
    if (preview.qPending) {
        bytes += gSum(preview.operation, preview.applyToken, preview.selected, preview.problem, preview.diagnostics,
                      preview.jobExceptions, preview.applyAnswer);
    }
    return bytes;
}

std::string gServeScheduleMemoryRefusal(std::string_view idText, const TqServeScheduleSessionMap& sessions,
                                        TqServeScheduleSession& session) {
    const std::uint64_t estimate = gServeScheduleSessionBytes(session);
    // The limit is looked up by the id inside the session, so `documentId` must be set before this
    // call; otherwise the resident session it replaces would be counted as another one.
    const std::uint64_t limit = gServeScheduleLimitBytes(sessions, session.documentId);
    if (estimate > limit) return gSessionLimitError(idText, estimate, limit);
    // Written only on success, so a refused session keeps its former figure. The limits of other
    // documents are computed from this value once the session is stored.
    session.residentBytes = estimate;
    return {};
}

}  // namespace zarncli
