/*
 * Decides which stored loads may enter a reopened plan. qPassStoredLoads walks the sorted list
 * once and puts each load through gStoredLoadRejection, which runs its checks in a fixed order and
 * returns the first rejection. The mold check also adds up the copies of each mold, and the
 * product and copy count checks rely on those totals. Without taking off, or for a protected load,
 * a rejection refuses the plan; otherwise the load loses the mold the rejection names and is
 * checked again, or goes whole if none is named.
 */
#include "scheduler/plans/stored_load_checks.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "scheduler/edits/manual_edit.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/process_compatibility.h"
#include "scheduler/timing/load_thermal.h"

namespace {

using TzStoredMoldTotals = std::map<std::wstring, std::int64_t>;

// Rows 2 to 6: the machine day, the arm and the cycle.
std::optional<TzStoredLoadRejection> gStoredTargetRejection(const TzProblem& problem, const TzStoredPlanLoadEntry& load,
                                                            const TzMachineDayConfigIndex* configs) {
    std::optional<TzStoredLoadRejection> out;
    const TzMachineDayConfig* config = gMachineDayConfig(problem, configs, load.date, load.machineId);
    // The order matters: the arms and the slot count can be read only once the configuration is
    // known to exist, and a closed day is reported before anything about its arms.
    if (config == nullptr) {
        oSetStoredLoadRejection(out, load, L"EDIT_TARGET_MACHINE_DAY_UNKNOWN",
                                L"The stored machine-day is not configured.", L"");
    } else if (!config->qAvailable) {
        oSetStoredLoadRejection(out, load, L"EDIT_TARGET_MACHINE_DAY_UNAVAILABLE", L"The stored machine-day is closed.",
                                L"");
    } else {
        const auto arm = std::find_if(config->arms.begin(), config->arms.end(),
                                      [&](const TzMachineArm& a) { return a.armId == load.armId; });
        if (arm == config->arms.end()) {
            oSetStoredLoadRejection(out, load, L"EDIT_TARGET_ARM_UNKNOWN",
                                    L"The stored arm is not configured on this machine-day.", L"");
        } else if (!arm->qAvailable) {
            oSetStoredLoadRejection(out, load, L"EDIT_TARGET_ARM_UNAVAILABLE", L"The stored arm is unavailable.", L"");
        } else if (load.cycleIndex < 1 || load.cycleIndex > config->cycleSlotCount) {
            // Cycles count from 1, so with 8 slots the cycles 1 to 8 pass and 0 and 9 are
            // rejected.
            oSetStoredLoadRejection(out, load, L"EDIT_TARGET_CYCLE_OUT_OF_RANGE",
                                    L"The stored cycle is outside the machine-day's slots.", L"");
        }
    }
    return out;
}

// Rows 7 to 10, one pass over the mold entries, summing each mold's copies.
std::optional<TzStoredLoadRejection> gStoredMoldRejection(const TzProblem& problem, const TzStoredPlanLoadEntry& load,
                                                          TzStoredMoldTotals& totals) {
    std::optional<TzStoredLoadRejection> out;
    if (load.molds.empty()) {
        oSetStoredLoadRejection(out, load, L"EDIT_NO_MOLD_QTY", L"A stored load must contain a mold group.", L"");
        return out;
    }
    // Copies are added to the total only after the mold is known and the count is positive. The
    // sum is kept in 64 bits: two entries of 2,000,000,000 for one mold reach 4,000,000,000 and
    // are rejected as above 2,147,483,647 instead of wrapping round. A rejection leaves the totals
    // incomplete, so they are of use only when nothing is returned.
    for (const TzMoldQty& entry : load.molds) {
        if (problem.factory.moldManager.gMoldByMoldId(entry.moldId) == nullptr) {
            oSetStoredLoadRejection(out, load, L"EDIT_MOLD_UNKNOWN", L"A stored mold is not defined in the problem.",
                                    entry.moldId);
        } else if (entry.qty < 1) {
            oSetStoredLoadRejection(out, load, L"EDIT_MOLD_QTY_INVALID", L"Stored mold counts must be positive.", L"");
        } else if ((totals[entry.moldId] += entry.qty) > std::numeric_limits<std::int32_t>::max()) {
            oSetStoredLoadRejection(out, load, L"EDIT_MOLD_QTY_INVALID",
                                    L"Stored mold counts exceed the engine integer range.", L"");
        }
        if (out) return out;
    }
    return out;
}

// With an index this is a set lookup, without one a search through the products; both agree as
// long as the index was made from this problem's current products.
bool qStoredProductDeclared(const TzProblem& problem, const TzStoredProductIndex* index,
                             const std::wstring& productId) {
    if (index != nullptr) return index->productIds.contains(productId);
    return std::any_of(problem.products.begin(), problem.products.end(),
                       [&](const TzNettingProduct& product) { return product.productId == productId; });
}

bool qMoldOfAProduct(const TzProblem& problem, const TzStoredProductIndex* index, const std::wstring& moldId) {
    if (index != nullptr) return index->moldIds.contains(moldId);
    return std::any_of(problem.products.begin(), problem.products.end(),
                       [&](const TzNettingProduct& product) { return product.moldId == moldId; });
}

// Rows 11 to 15: the product starts, then every mold accounted for.
std::optional<TzStoredLoadRejection> gStoredProductRejection(const TzProblem& problem,
                                                             const TzStoredPlanLoadEntry& load,
                                                             const TzStoredMoldTotals& totals,
                                                             const TzStoredProductIndex* index) {
    std::optional<TzStoredLoadRejection> out;
    std::set<std::pair<std::wstring, std::wstring>> seen;
    for (const TzProductStarts& entry : load.products) {
        // The key is the pair, so one product may start from molds A and B in one load, while a
        // second entry for that product with mold A is rejected even if its starts differ.
        if (!seen.emplace(entry.productId, entry.moldId).second) {
            oSetStoredLoadRejection(out, load, L"stored_product_duplicate",
                                    L"A product and its source mold are stated once per load.", L"");
        } else if (entry.startsQty < 1) {
            oSetStoredLoadRejection(out, load, L"stored_product_starts_invalid", L"Product starts must be positive.",
                                    L"");
        } else if (!qStoredProductDeclared(problem, index, entry.productId)) {
            oSetStoredLoadRejection(out, load, L"stored_product_unknown",
                                    L"A stored product is not defined in the problem.", L"");
        } else if (!totals.contains(entry.moldId)) {
            oSetStoredLoadRejection(out, load, L"stored_product_mold_mismatch",
                                    L"A stored product must name a mold in its load.", L"");
        }
        if (out) return out;
    }
    // The opposite direction: each mold of the load needs a product entry that names it or a
    // product of the problem that refers to it, and is rejected when it has neither. Only ids are
    // matched here, not quantities.
    for (const auto& [moldId, total] : totals) {
        const bool qNamedByLoad = std::any_of(load.products.begin(), load.products.end(),
                                              [&](const TzProductStarts& entry) { return entry.moldId == moldId; });
        const bool qNamedByProblem = qMoldOfAProduct(problem, index, moldId);
        if (!qNamedByLoad && !qNamedByProblem) {
            oSetStoredLoadRejection(out, load, L"stored_product_starts_invalid",
                                    L"A load's product starts must account for its mold copies.", L"");
            return out;
        }
    }
    return out;
}

// Row 16: the sharing rules, checked as a manual edit of the load would be.
std::optional<TzStoredLoadRejection> gStoredSharingRejection(const TzProblem& problem,
                                                             const TzStoredPlanLoadEntry& load) {
    std::optional<TzStoredLoadRejection> out;
    const TzManualEdit edit{L"stored", load.date, load.machineId, load.cycleIndex, load.armId, load.molds};
    std::vector<TzDiagnostic> diagnostics;
    // The rejection is built from the last diagnostic, so a failed validation that leaves none
    // yields no rejection.
    if (qValidateManualEditProcessCompatibility(problem, edit, diagnostics, true) || diagnostics.empty()) return out;
    const TzDiagnostic& last = diagnostics.back();
    out.emplace();
    static_cast<TzStoredPlanRejection&>(*out) = gStoredPlanRejection(load, last.code, last.message, last.sharing);
    return out;
}

// Row 17: a thermal window that fails with an error; a failure of notes only passes.
std::optional<TzStoredLoadRejection> gStoredThermalRejection(const TzProblem& problem,
                                                             const TzStoredPlanLoadEntry& load,
                                                             const TzMachineDayConfigIndex* configs) {
    std::optional<TzStoredLoadRejection> out;
    const TzLoadThermalAssessment assessment =
        gAssessLoadThermalWindows(problem, load.machineId, load.molds, load.date, configs);
    if (assessment.thermalState != TzThermalState::Fail) return out;
    for (const TzTimingDiagnostic& diagnostic : gLoadThermalDiagnostics(assessment)) {
        if (diagnostic.severity != TzTimingDiagnosticSeverity::Error) continue;
        oSetStoredLoadRejection(out, load, L"process_window_conflict", diagnostic.message, L"");
        break;
    }
    return out;
}

// The row before the copy count: every copy a load names must be one of its mold's, and each
// copy is named once, or the allocation would look for a copy that is not there.
std::optional<TzStoredLoadRejection> gStoredCopyRejection(const TzProblem& problem, const TzStoredPlanLoadEntry& load) {
    std::optional<TzStoredLoadRejection> out;
    const std::optional<TzLoadCopyFault> fault = gLoadCopyFault(problem.factory.moldManager, load.molds);
    if (!fault) return out;
    if (fault->qRepeated) {
        oSetStoredLoadRejection(out, load, L"stored_copy_repeated",
                                L"The stored copy " + fault->instanceId + L" is named twice in this load.",
                                fault->moldId);
    } else {
        oSetStoredLoadRejection(
            out, load, L"stored_copy_unknown",
            L"The stored copy " + fault->instanceId + L" is not a copy of mold " + fault->moldId + L".", fault->moldId);
    }
    return out;
}

}  // namespace

// Returns the first copy at fault, in the order of the entries. The set spans all entries, so a
// repeat is found across two entries of one mold: with a1 and a2 in the first and a2 again in the
// second, a2 is returned as repeated. Ownership is tested first, so a foreign copy is reported as
// such even if it is named twice.
std::optional<TzLoadCopyFault> gLoadCopyFault(const TqMoldManager& molds, const std::vector<TzMoldQty>& entries) {
    std::set<std::wstring_view> named;
    for (const TzMoldQty& entry : entries) {
        // An unknown mold has no copies to compare with and is skipped; among the stored-load
        // checks, the mold check has rejected it before this runs.
        if (molds.gMoldByMoldId(entry.moldId) == nullptr) continue;
        for (const std::wstring& instanceId : entry.moldInstanceIds) {
            const TqMold* copy = molds.gMold(molds.giTqMold(instanceId));
            if (copy == nullptr || TqMoldManager::gMoldId(*copy) != entry.moldId)
                return TzLoadCopyFault{entry.moldId, instanceId, false};
            if (!named.insert(instanceId).second) return TzLoadCopyFault{entry.moldId, instanceId, true};
        }
    }
    return std::nullopt;
}

// Replaces whatever `out` held. The cast assigns the base part alone, and moldId is then set by
// itself; qPassStoredLoads reads it to choose between taking one mold off and dropping the load.
void oSetStoredLoadRejection(std::optional<TzStoredLoadRejection>& out, const TzStoredPlanLoadEntry& load,
                             std::wstring reasonCode, std::wstring message, std::wstring moldId) {
    out.emplace();
    static_cast<TzStoredPlanRejection&>(*out) = gStoredPlanRejection(load, std::move(reasonCode), std::move(message));
    out->moldId = std::move(moldId);
}

TzStoredProductIndex gStoredProductIndex(const TzProblem& problem) {
    TzStoredProductIndex index;
    for (const TzNettingProduct& product : problem.products) {
        index.productIds.insert(product.productId);
        index.moldIds.insert(product.moldId);
    }
    return index;
}

// The order of the checks carries preconditions: the target check proves that the day and arm
// exist, and the mold check proves that the molds are known and fills the totals before later
// checks use them. The caller supplies `qDuplicate`, because one load alone cannot show that
// another holds its position.
std::optional<TzStoredLoadRejection> gStoredLoadRejection(const TzProblem& problem, const TzStoredPlanLoadEntry& load,
                                                          bool qDuplicate, TzAvailableCopyCounts* counts,
                                                          const TzMachineDayConfigIndex* configs,
                                                          const TzStoredProductIndex* products) {
    std::optional<TzStoredLoadRejection> out;
    if (qDuplicate) {
        oSetStoredLoadRejection(out, load, L"stored_load_duplicate",
                                L"The arm already has a mold group in this cycle slot.", L"");
        return out;
    }
    if ((out = gStoredTargetRejection(problem, load, configs))) return out;
    TzStoredMoldTotals totals;
    if ((out = gStoredMoldRejection(problem, load, totals))) return out;
    if ((out = gStoredProductRejection(problem, load, totals, products))) return out;
    if ((out = gStoredSharingRejection(problem, load))) return out;
    if ((out = gStoredThermalRejection(problem, load, configs))) return out;
    if ((out = gStoredCopyRejection(problem, load))) return out;
    // Compared by mold and not by entry: entries of 2 and 3 copies of one mold need 5, which fails
    // against 4 available though each alone would fit. The map is walked in mold id order, so the
    // first excess in that order is the one named.
    for (const auto& [moldId, total] : totals) {
        if (total > gAvailableCopies(counts, problem.factory.moldManager, moldId)) {
            oSetStoredLoadRejection(out, load, L"mold_capacity_exceeded",
                                    L"The stored group exceeds the available physical mold copies.", moldId);
            return out;
        }
    }
    return out;
}

// Expects loads at the same position to be neighbours, since duplicates are found by comparing
// each load with the next. Appends to `accepted` without clearing it, and when it returns false
// the loads accepted before the refusal are still there.
bool qPassStoredLoads(TzResult& result, std::vector<TzStoredPlanLoadEntry>& accepted, const TzProblem& problem,
                      std::vector<TzStoredPlanLoadEntry> sortedLoads,
                      const std::vector<TzProductionLogLine>& protection, const TzDispatchedCopies& heldCopies,
                      bool qTakeOff) {
    TzAvailableCopyCounts counts{&problem.factory.moldManager, {}};
    const TzMachineDayConfigIndex configs = gMachineDayConfigIndex(problem);
    const TzStoredProductIndex products = gStoredProductIndex(problem);
    // At most every load passes; a list grown by doubling would hold room for as many again.
    accepted.reserve(accepted.size() + sortedLoads.size());
    const auto qSamePosition = [](const TzStoredPlanLoadEntry& a, const TzStoredPlanLoadEntry& b) {
        return a.date == b.date && a.machineId == b.machineId && a.armId == b.armId && a.cycleIndex == b.cycleIndex;
    };
    // Carries what one round finds out about the next load. Of three loads at one position, the
    // first is not a duplicate and the other two are, whether or not the first was accepted.
    bool qNextDuplicate = false;
    for (std::size_t i = 0; i < sortedLoads.size(); ++i) {
        // Each load moves out of the list as it is checked, so the next load's position is
        // compared with this one's while it is still there.
        const bool qDuplicate = qNextDuplicate;
        qNextDuplicate = i + 1 < sortedLoads.size() && qSamePosition(sortedLoads[i], sortedLoads[i + 1]);
        TzStoredPlanLoadEntry load = std::move(sortedLoads[i]);
        // The strict route: one rejection ends the whole pass. Held copies are not taken off here;
        // that happens only to loads that may be reduced.
        if (!qTakeOff || qStoredLoadProtected(protection, load)) {
            if (const auto rejection = gStoredLoadRejection(problem, load, qDuplicate, &counts, &configs, &products)) {
                oRefuseStoredPlan(result, *rejection, nullptr, protection);
                return false;
            }
            accepted.push_back(std::move(load));
            continue;
        }
        // Remembered before held copies come off, to tell a load they emptied from one stored
        // without molds, which goes on to the checks and is rejected there.
        const bool qHadMolds = !load.molds.empty();
        oTakeOffHeldCopies(load, heldCopies, problem.moldTransferLagSlots, result.takenOff);
        // A load whose every mold a dispatch holds is listed once, by those molds, and dropped; the
        // checks would list it again as a load without a mold group, which it never was.
        if (qHadMolds && load.molds.empty()) continue;
        // Each round takes at least one mold off, so the rounds end.
        while (true) {
            // All checks run again after a mold is taken off, because the smaller group can pass
            // or fail differently. With an unknown mold X and too many copies of A, the first
            // round removes X and the second A, which leaves nothing to accept. `qDuplicate` stays
            // as it was, since the position does not change.
            const auto rejection = gStoredLoadRejection(problem, load, qDuplicate, &counts, &configs, &products);
            if (!rejection) {
                if (!load.molds.empty()) accepted.push_back(std::move(load));
                break;
            }
            // With no single mold to blame, the load goes whole, in one entry with the molds it
            // still has. They are moved out, so the load must not be used afterwards.
            if (rejection->moldId.empty()) {
                TzTakenOffEntry entry;
                static_cast<TzStoredPlanRejection&>(entry) = *rejection;
                entry.molds = std::move(load.molds);
                result.takenOff.push_back(std::move(entry));
                break;
            }
            oTakeOffLoadMold(load, rejection->moldId, *rejection, result.takenOff);
            // Stops before another round, which would reject the emptied load once more for having
            // no mold group.
            if (load.molds.empty()) break;
        }
    }
    return true;
}
