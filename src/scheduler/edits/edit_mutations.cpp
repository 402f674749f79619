/*
 * Changes a candidate's machine days in place for one manual edit: it finds or creates the day,
 * the cycle slot and the arm's load, then adds or takes off mold copies and product starts and
 * clears the load's layout key. The place functions do this work; the mutate functions for moves,
 * jobs and product loads call them and then normalize all days, while unscheduling edits the day
 * it finds directly and normalizes too. A move reads what the source cycles hold, takes it off,
 * and only then fills the target cycles. Appending to a day, slot or load list can move its
 * elements, so pointers into a list are taken after the appends to it.
 */
#include "scheduler/edits/edit_mutations.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "scheduler/solve/arm_cycle_bounds.h"

namespace {

// The largest cycle number a slot can hold. A begin and its offset are added in 64 bits, so a run
// beginning at 2147483647 reaches 2147483648 in its second cycle and is seen to be past this
// bound, where a 32-bit sum would overflow.
constexpr std::int64_t kLastCycle = std::numeric_limits<std::int32_t>::max();

// Scans the whole list, because slots appended during an edit stand out of cycle order until the
// day is normalized. The pointer holds until the next slot is appended to the day.
TzCycleSlot* gEditSlot(TzMachineDay& day, std::int64_t cycleIndex) {
    for (TzCycleSlot& slot : day.cycleSlots)
        if (slot.cycleIndex == cycleIndex) return &slot;
    return nullptr;
}

// A new slot goes to the end of the list, whatever its cycle; oNormalizeEditedMachineDay puts it
// in order later.
TzCycleSlot& gEnsureEditSlot(TzMachineDay& day, std::int32_t cycleIndex) {
    if (TzCycleSlot* slot = gEditSlot(day, cycleIndex)) return *slot;
    day.cycleSlots.push_back({cycleIndex, {}});
    return day.cycleSlots.back();
}

TzArmLoad* gEditSlotLoad(TzCycleSlot& slot, const std::wstring& armId) {
    for (TzArmLoad& load : slot.armLoads)
        if (load.armId == armId) return &load;
    return nullptr;
}

// With lookups, the index answers for the first dayCount days and only the days after them are
// scanned: with dayCount 30 and 32 days in the list, a miss in the index leaves days 30 and 31 to
// compare. Without lookups the scan starts at 0.
TzMachineDay* gEditDay(TzFactoryScheduleCand& candidate, const std::wstring& date, const std::wstring& machineId,
                       const TzEditPlacementLookups* lookups = nullptr) {
    std::size_t from = 0;
    if (lookups != nullptr) {
        const auto first = lookups->firstDays.find({date, machineId});
        if (first != lookups->firstDays.end()) return &candidate.machineDays[first->second];
        from = lookups->dayCount;
    }
    for (std::size_t i = from; i < candidate.machineDays.size(); ++i) {
        TzMachineDay& day = candidate.machineDays[i];
        if (day.date == date && day.machineId == machineId) return &day;
    }
    return nullptr;
}

const TzMachineDayConfig* gEditConfig(const TzProblem& problem, const std::wstring& date, const std::wstring& machineId,
                                      const TzEditPlacementLookups* lookups) {
    return gMachineDayConfig(problem, lookups == nullptr ? nullptr : lookups->configs, date, machineId);
}

// Starts of the same product and mold add up; others are appended.
void oAddEditStarts(std::vector<TzProductStarts>& products, const std::vector<TzProductStarts>& added) {
    // The search runs over the growing list, so two added entries of the same product and mold
    // also end up as one: 24 and 24 starts give a single entry of 48.
    for (const TzProductStarts& entry : added) {
        const auto same = std::find_if(products.begin(), products.end(), [&](const TzProductStarts& p) {
            return p.productId == entry.productId && p.moldId == entry.moldId;
        });
        if (same == products.end())
            products.push_back(entry);
        else
            same->startsQty += entry.startsQty;
    }
}

// Takes `count` copies off one at a time, as qRemoveMoldQty with a single copy would, but a
// whole entry at once: a load of two billion copies costs no more than one of two. False when
// the copies ran out first (what could be taken stays taken, as one at a time would leave it).
bool qRemoveMoldCopies(std::vector<TzMoldQty>& qtys, const std::wstring& moldId, std::int64_t count) {
    // Works across several entries of the mold: with entries of 3 and 2 copies, a count of 4
    // erases the first and leaves 1 in the second, and a count of 6 erases both and returns false.
    // A count of 0 or less changes nothing and returns true.
    while (count > 0) {
        const auto entry = std::find_if(qtys.begin(), qtys.end(),
                                        [&](const TzMoldQty& q) { return !q.moldId.empty() && q.moldId == moldId; });
        // The quantity test also ends the loop: an entry of 0 copies would be found again each
        // round, give up nothing, and keep the loop running for good.
        if (entry == qtys.end() || entry->qty < 1) return false;
        const std::int64_t taken = std::min<std::int64_t>(entry->qty, count);
        entry->qty -= static_cast<std::int32_t>(taken);
        // An entry can hold fewer ids than copies, so the number of ids to erase is capped at the
        // list's size. Taking 3 off an entry of 5 copies with two ids erases both ids and leaves 2
        // copies without one.
        const auto dropped = static_cast<std::ptrdiff_t>(
            std::min<std::int64_t>(taken, static_cast<std::int64_t>(entry->moldInstanceIds.size())));
        entry->moldInstanceIds.erase(entry->moldInstanceIds.begin(), entry->moldInstanceIds.begin() + dropped);
        // Erasing invalidates the iterator, which is why each round searches again from the front.
        if (entry->qty == 0) qtys.erase(entry);
        count -= taken;
    }
    return true;
}

}  // namespace

std::int32_t gEditPartsPerCycle(const TzProblem& problem, const std::wstring& moldId) {
    const TqMold* mold = problem.factory.moldManager.gMoldByMoldId(moldId);
    return mold == nullptr ? 1 : mold->partsPerCycle;
}

void oAddMoldQty(std::vector<TzMoldQty>& qtys, const TzMoldQty& added) {
    for (TzMoldQty& entry : qtys) {
        if (entry.moldId.empty() || entry.moldId != added.moldId) continue;
        // Copies with ids and copies without are kept in separate entries. Merging 2 copies that
        // have two ids with 3 that have none would give 5 copies and two ids, with no way to tell
        // which copies the ids belong to.
        if (entry.moldInstanceIds.empty() != added.moldInstanceIds.empty()) continue;
        if (entry.qAnyCopy != added.qAnyCopy) continue;
        entry.qty += added.qty;
        entry.moldInstanceIds.insert(entry.moldInstanceIds.end(), added.moldInstanceIds.begin(),
                                     added.moldInstanceIds.end());
        return;
    }
    qtys.push_back(added);
}

// Unlike qRemoveMoldCopies, this takes everything from one entry: with entries of 1 and 2 copies,
// a request for 2 returns false although the load holds 3 in all.
bool qRemoveMoldQty(std::vector<TzMoldQty>& qtys, const TzMoldQty& removed) {
    const auto entry = std::find_if(
        qtys.begin(), qtys.end(), [&](const TzMoldQty& q) { return !q.moldId.empty() && q.moldId == removed.moldId; });
    if (entry == qtys.end() || entry->qty < removed.qty) return false;
    entry->qty -= removed.qty;
    // A negative quantity counts as 0 ids here; cast directly to an unsigned size it would become
    // huge and drop every id of the entry.
    const std::size_t dropped =
        std::min(entry->moldInstanceIds.size(), static_cast<std::size_t>(std::max(removed.qty, 0)));
    entry->moldInstanceIds.erase(entry->moldInstanceIds.begin(),
                                 entry->moldInstanceIds.begin() + static_cast<std::ptrdiff_t>(dropped));
    if (entry->qty == 0) qtys.erase(entry);
    return true;
}

// Walks the entries of the mold until the count is covered. With entries of 30 and 50 starts and a
// count of 48, `out` lists 30 and 18, the first entry is erased and the second keeps 32. When the
// load holds fewer starts than asked, all of them are taken, and the sum over `out` is the only
// sign of the shortfall.
void oRemoveProductStarts(std::vector<TzProductStarts>& out, TzArmLoad& load, const std::wstring& moldId,
                          std::int64_t count) {
    // Cleared before the early return, so a reused list never shows the starts of an earlier call.
    out.clear();
    if (count < 1 || load.products.empty()) return;
    std::int64_t remaining = count;
    for (auto it = load.products.begin(); it != load.products.end();) {
        if (it->moldId != moldId) {
            ++it;
            continue;
        }
        const std::int64_t taken = std::min(it->startsQty, remaining);
        out.push_back({it->productId, moldId, taken});
        it->startsQty -= taken;
        const bool covered = taken >= remaining;
        if (it->startsQty == 0)
            it = load.products.erase(it);
        else
            ++it;
        // Going on with nothing remaining would list later entries of the mold with 0 starts
        // taken.
        if (covered) return;
        remaining -= taken;
    }
}

// try_emplace keeps the first index when a date and machine occur twice, so the index finds the
// same day as the plain scan in gEditDay.
TzEditPlacementLookups gEditPlacementLookups(const TzFactoryScheduleCand& candidate,
                                             const TzMachineDayConfigIndex* configs) {
    TzEditPlacementLookups lookups;
    lookups.configs = configs;
    lookups.dayCount = candidate.machineDays.size();
    for (std::size_t i = 0; i < candidate.machineDays.size(); ++i)
        lookups.firstDays.try_emplace({candidate.machineDays[i].date, candidate.machineDays[i].machineId}, i);
    return lookups;
}

// Both throws come before the append, so a failed call leaves the slot's loads as they were. A new
// load has no molds yet: unless the caller adds some, normalizing drops it again.
TzArmLoad& gEditArmLoad(TzCycleSlot& slot, const TzProblem& problem, const std::wstring& date,
                        const std::wstring& machineId, const std::wstring& armId,
                        const TzEditPlacementLookups* lookups) {
    if (TzArmLoad* load = gEditSlotLoad(slot, armId)) return *load;
    const TzMachineDayConfig* config = gEditConfig(problem, date, machineId, lookups);
    if (config == nullptr) throw std::logic_error("edited arm load: no machine-day configuration for its day");
    const auto arm =
        std::find_if(config->arms.begin(), config->arms.end(), [&](const TzMachineArm& a) { return a.armId == armId; });
    if (arm == config->arms.end()) throw std::logic_error("edited arm load: the configuration lists no such arm");
    TzArmLoad load;
    load.arm = arm->armRef;
    load.armId = armId;
    slot.armLoads.push_back(std::move(load));
    return slot.armLoads.back();
}

// A day that exists is returned untouched. Creating one appends to the candidate's day list and so
// can invalidate any reference to a day obtained earlier.
TzMachineDay& gEnsureEditMachineDay(TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                    const TzJobAssignment& segment, const TzEditPlacementLookups* lookups) {
    if (TzMachineDay* day = gEditDay(candidate, segment.date, segment.machineId, lookups)) return *day;
    const TzMachineDayConfig* config = gEditConfig(problem, segment.date, segment.machineId, lookups);
    if (config == nullptr) throw std::logic_error("edited machine day: no machine-day configuration for the target");
    TzMachineDay day;
    day.machineDayId = segment.date + L"|" + segment.machineId + L"|manual";
    day.date = segment.date;
    day.machineId = segment.machineId;
    day.qOpen = true;
    day.cycleSlotCount = config->cycleSlotCount;
    day.armCycleBounds = gInitialArmCycleBounds(*config, false);
    candidate.machineDays.push_back(std::move(day));
    return candidate.machineDays.back();
}

void oRemoveMovedCopies(TzMachineDay& sourceDay, const TzAssignmentMove& move, std::int32_t partsPerCycle,
                        std::vector<std::vector<TzProductStarts>>* removedStarts) {
    if (removedStarts != nullptr) removedStarts->clear();
    // The loop returns at the first cycle it cannot serve instead of skipping it, so entry k of
    // removedStarts stays tied to source cycle k. If the source begins at 5 and cycle 6 has no
    // load of the arm, the list has one entry, for cycle 5, and cycle 7 is left alone. Cycles
    // already served stay changed.
    for (std::int64_t i = 0; i < move.cycleCount; ++i) {
        const std::int64_t cycle = std::int64_t{move.sourceBeginCycleIndex} + i;
        TzCycleSlot* slot = cycle > kLastCycle ? nullptr : gEditSlot(sourceDay, cycle);
        TzArmLoad* load = slot == nullptr ? nullptr : gEditSlotLoad(*slot, move.sourceArmId);
        if (load == nullptr) return;
        if (!qRemoveMoldCopies(load->moldQtys, move.moldId, move.copyCount)) return;
        load->layoutRecordKey.clear();
        std::vector<TzProductStarts> taken;
        // Multiplied in 64 bits. Moving 2 copies of a mold with 24 parts per cycle takes up to 48
        // starts off each source cycle.
        oRemoveProductStarts(taken, *load, move.moldId, std::int64_t{move.copyCount} * partsPerCycle);
        if (removedStarts != nullptr) removedStarts->push_back(std::move(taken));
    }
}

// The source offset k runs on across the segments while j restarts in each. With a source
// beginning at 10 and segments of 3 cycles at 0 and 2 cycles at 5, targets 0, 1, 2 map to 10, 11,
// 12 and targets 5, 6 map to 13, 14.
TzExposureMapping gExposureMoveMapping(const TzAssignmentMove& move, const std::vector<TzJobAssignment>& segments) {
    TzExposureMapping mapping;
    std::int64_t k = 0;
    for (const TzJobAssignment& segment : segments) {
        for (std::int64_t j = 0; j < segment.cycleCount; ++j, ++k) {
            const std::int64_t target = std::int64_t{segment.beginCycleIndex} + j;
            const std::int64_t source = std::int64_t{move.sourceBeginCycleIndex} + k;
            // Ranges that leave the cycle numbers have been refused by the edit's checks.
            if (target > kLastCycle || source > kLastCycle) return mapping;
            mapping.try_emplace(TzEditPosition{segment.date, segment.machineId, segment.armId,
                                               static_cast<std::int32_t>(target), move.moldId},
                                TzEditPosition{move.sourceDate, move.sourceMachineId, move.sourceArmId,
                                               static_cast<std::int32_t>(source), move.moldId});
        }
    }
    return mapping;
}

void oMutateAssignmentMove(TzFactoryScheduleCand& candidate, const TzProblem& problem, const TzAssignmentMove& move,
                           const std::vector<TzJobAssignment>& segments) {
    oPlaceAssignmentMove(candidate, problem, move, segments);
    oNormalizeEditedMachineDays(candidate);
}

void oPlaceAssignmentMove(TzFactoryScheduleCand& candidate, const TzProblem& problem, const TzAssignmentMove& move,
                          const std::vector<TzJobAssignment>& segments, const TzEditPlacementLookups* lookups) {
    // Creating all target days first makes a missing configuration throw before any copy has left
    // the source. It also has to precede the search for the source day, since an appended day
    // could leave that pointer dangling.
    for (const TzJobAssignment& segment : segments) gEnsureEditMachineDay(candidate, problem, segment, lookups);
    TzMachineDay* source = gEditDay(candidate, move.sourceDate, move.sourceMachineId, lookups);
    if (source == nullptr) throw std::logic_error("assignment move: no source machine day");

    std::vector<TzMoldQty> pieces;
    // The pieces are read before anything is taken off, because the removal erases the instance
    // ids that have to travel with the copies.
    for (std::int64_t i = 0; i < move.cycleCount; ++i) {
        const std::int64_t cycle = std::int64_t{move.sourceBeginCycleIndex} + i;
        TzCycleSlot* slot = cycle > kLastCycle ? nullptr : gEditSlot(*source, cycle);
        TzArmLoad* load = slot == nullptr ? nullptr : gEditSlotLoad(*slot, move.sourceArmId);
        if (load == nullptr) break;
        TzMoldQty piece{move.moldId, move.copyCount, {}, true};
        // Ids are gathered from the front, across all entries of the mold, until there are
        // copyCount of them. With fewer ids in the load, the piece carries those and its remaining
        // copies have none.
        for (const TzMoldQty& q : load->moldQtys) {
            if (q.moldId != move.moldId) continue;
            for (const std::wstring& id : q.moldInstanceIds)
                if (std::cmp_less(piece.moldInstanceIds.size(), move.copyCount)) piece.moldInstanceIds.push_back(id);
        }
        pieces.push_back(std::move(piece));
    }
    std::vector<std::vector<TzProductStarts>> removedStarts;
    // The whole source run is emptied before any target is filled, so a run can be moved onto part
    // of itself. Moving cycles 5 to 7 to 6 to 8 on the same arm would otherwise take copies just
    // placed in cycle 6 as if they were source copies.
    oRemoveMovedCopies(*source, move, gEditPartsPerCycle(problem, move.moldId), &removedStarts);

    const TzExposureMapping mapping = gExposureMoveMapping(move, segments);
    for (const TzJobAssignment& segment : segments) {
        TzMachineDay& target = gEnsureEditMachineDay(candidate, problem, segment, lookups);
        for (std::int64_t j = 0; j < segment.cycleCount; ++j) {
            const std::int64_t cycle = std::int64_t{segment.beginCycleIndex} + j;
            const auto mapped = mapping.find(TzEditPosition{segment.date, segment.machineId, segment.armId,
                                                            static_cast<std::int32_t>(cycle), move.moldId});
            if (mapped == mapping.end() || !mapped->second) break;
            // Recovers the position in the move from the mapped source cycle: source cycle 12 of a
            // run beginning at 10 gives k = 2, the index into both pieces and removedStarts.
            const std::int64_t k = std::int64_t{mapped->second->cycleIndex} - move.sourceBeginCycleIndex;
            TzCycleSlot& slot = gEnsureEditSlot(target, static_cast<std::int32_t>(cycle));
            TzArmLoad& load = gEditArmLoad(slot, problem, segment.date, segment.machineId, segment.armId, lookups);
            load.layoutRecordKey.clear();
            // Each list can be shorter than the target run when the source run broke off early, so
            // k is checked against each one before it is used as an index.
            if (k >= 0 && std::cmp_less(k, pieces.size()))
                oAddMoldQty(load.moldQtys, pieces[static_cast<std::size_t>(k)]);
            if (k >= 0 && std::cmp_less(k, removedStarts.size()))
                oAddEditStarts(load.products, removedStarts[static_cast<std::size_t>(k)]);
        }
    }
}

void oMutateJobAssignment(TzFactoryScheduleCand& candidate, const TzProblem& problem, const TzJobAssignment& job,
                          const std::vector<TzJobAssignment>& segments) {
    oPlaceJobAssignment(candidate, problem, job, segments);
    oNormalizeEditedMachineDays(candidate);
}

void oPlaceJobAssignment(TzFactoryScheduleCand& candidate, const TzProblem& problem, const TzJobAssignment& job,
                         const std::vector<TzJobAssignment>& segments, const TzEditPlacementLookups* lookups) {
    // The product is looked up before any day is touched, so an unknown one throws with the
    // candidate unchanged.
    const auto product = std::find_if(problem.products.begin(), problem.products.end(),
                                      [&](const TzNettingProduct& p) { return p.productId == job.productId; });
    if (product == problem.products.end()) throw std::logic_error("job assignment: the problem has no such product");
    const std::int64_t starts = std::int64_t{gEditPartsPerCycle(problem, job.moldId)} * job.copyCount;
    oPlaceProductLoads(candidate, problem, job, segments, {{product->productId, product->moldId, starts}}, lookups);
}

void oMutateProductLoads(TzFactoryScheduleCand& candidate, const TzProblem& problem, const TzJobAssignment& job,
                         const std::vector<TzJobAssignment>& segments, const std::vector<TzProductStarts>& starts) {
    oPlaceProductLoads(candidate, problem, job, segments, starts);
    oNormalizeEditedMachineDays(candidate);
}

// The starts are per cycle, not a total to be spread: 48 starts on a segment of 3 cycles add 48 to
// each, 144 in all. Copies and starts join what the load already holds.
void oPlaceProductLoads(TzFactoryScheduleCand& candidate, const TzProblem& problem, const TzJobAssignment& job,
                        const std::vector<TzJobAssignment>& segments, const std::vector<TzProductStarts>& starts,
                        const TzEditPlacementLookups* lookups) {
    const TzMoldQty added{job.moldId, job.copyCount, {}, false};
    for (const TzJobAssignment& segment : segments) {
        TzMachineDay& day = gEnsureEditMachineDay(candidate, problem, segment, lookups);
        for (std::int64_t j = 0; j < segment.cycleCount; ++j) {
            const std::int64_t cycle = std::int64_t{segment.beginCycleIndex} + j;
            // Ends this segment only; the segments after it are still placed.
            if (cycle > kLastCycle) break;
            TzCycleSlot& slot = gEnsureEditSlot(day, static_cast<std::int32_t>(cycle));
            TzArmLoad& load = gEditArmLoad(slot, problem, segment.date, segment.machineId, segment.armId, lookups);
            load.layoutRecordKey.clear();
            oAddMoldQty(load.moldQtys, added);
            oAddEditStarts(load.products, starts);
        }
    }
}

void oMutateAssignmentUnschedule(TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                 const TzAssignmentUnschedule& unschedule) {
    TzMachineDay* day = gEditDay(candidate, unschedule.date, unschedule.machineId);
    if (day == nullptr) throw std::logic_error("assignment unschedule: no machine day");
    const std::int64_t first = unschedule.beginCycleIndex;
    // The last cycle is inclusive: a begin of 4 and a count of 3 select 4 to 6. A count of 0 puts
    // the last before the first, so no slot matches.
    const std::int64_t last = first + std::int64_t{unschedule.cycleCount} - 1;
    const std::int64_t starts = std::int64_t{gEditPartsPerCycle(problem, unschedule.moldId)} * unschedule.copyCount;
    // The selected cycles are visited through the day's own slots, so a range of any length
    // costs no more than the day has cycles.
    for (TzCycleSlot& slot : day->cycleSlots) {
        if (slot.cycleIndex < first || slot.cycleIndex > last) continue;
        TzArmLoad* load = gEditSlotLoad(slot, unschedule.armId);
        // A cycle without a load of the arm is passed over and the later ones are still served,
        // whereas a move stops at such a gap.
        if (load == nullptr) continue;
        qRemoveMoldCopies(load->moldQtys, unschedule.moldId, unschedule.copyCount);
        // Needed only because the helper reports what it took; unscheduled starts are not placed
        // anywhere else.
        std::vector<TzProductStarts> dropped;
        oRemoveProductStarts(dropped, *load, unschedule.moldId, starts);
        load->layoutRecordKey.clear();
    }
    oNormalizeEditedMachineDays(candidate);
}

void oNormalizeEditedMachineDays(TzFactoryScheduleCand& candidate) {
    for (TzMachineDay& day : candidate.machineDays) oNormalizeEditedMachineDay(day);
}

// A load is judged by its molds alone, so one without molds goes even if it still lists starts.
// Stable sorting keeps loads of the same arm, and slots of the same cycle, in their relative
// order, so the first-match lookups go on finding the same one. Pointers to slots or loads must
// not be kept across this call.
void oNormalizeEditedMachineDay(TzMachineDay& day) {
    for (TzCycleSlot& slot : day.cycleSlots) {
        std::erase_if(slot.armLoads, [](const TzArmLoad& load) { return load.moldQtys.empty(); });
        std::stable_sort(slot.armLoads.begin(), slot.armLoads.end(),
                         [](const TzArmLoad& a, const TzArmLoad& b) { return a.armId < b.armId; });
    }
    std::stable_sort(day.cycleSlots.begin(), day.cycleSlots.end(),
                     [](const TzCycleSlot& a, const TzCycleSlot& b) { return a.cycleIndex < b.cycleIndex; });
}
