#include "scheduler/plans/mold_availability.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "foundation/decimal_text.h"
#include "scheduler/problem/validate_manual_edit.h"
#include "scheduler/solve/candidate_mold_quantities.h"

namespace {

// One mold's copies on one arm (position key machine "|" arm) in one cycle. Positions and molds
// are numbered once per call; mold numbers follow the ids' text order, so a walk in number
// order is a walk in id order. Position numbers carry no order of their own.
struct TzArmMoldLoad {
    std::int32_t position = 0;
    std::int32_t mold = 0;
    std::int64_t qty = 0;

    auto operator<=>(const TzArmMoldLoad&) const = default;
};

struct TzAvailabilityDate {
    std::int32_t slotCount = 0;
    std::vector<const TzMachineDay*> days;  // in candidate order
};

class TzMoldAvailabilityCheck {
public:
    TzMoldAvailabilityCheck(const TzFactoryScheduleCand& candidate, const TzProblem& problem) : problem_(problem) {
        for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
            std::int32_t& count = dates_[config.date].slotCount;
            count = std::max(count, config.cycleSlotCount);
        }
        for (const TzMachineDay& day : candidate.machineDays) {
            const auto date = dates_.find(day.date);
            if (date != dates_.end()) date->second.days.push_back(&day);
        }
        oNumberMolds();
    }

    // Only the cycles in which some machine day of the date has a slot are walked: a cycle
    // without loads judges nothing, and the copies released in it block only loaded cycles
    // that matter. So the work follows the loads, never the slot count alone.
    std::vector<TzDiagnostic> gDiagnostics() {
        for (const auto& [date, work] : dates_) {
            if (work.slotCount < 1) continue;
            loadedCycles_.clear();
            for (const TzMachineDay* day : work.days)
                for (const TzCycleSlot& slot : day->cycleSlots)
                    if (slot.cycleIndex >= 1 && slot.cycleIndex <= work.slotCount)
                        loadedCycles_.push_back(slot.cycleIndex);
            std::sort(loadedCycles_.begin(), loadedCycles_.end());
            loadedCycles_.erase(std::unique(loadedCycles_.begin(), loadedCycles_.end()), loadedCycles_.end());
            previous_.clear();
            blocks_.clear();
            std::int32_t previousCycle = 0;
            for (const std::int32_t cycle : loadedCycles_) {
                // The cycle after the previous one carries nothing: everything is released there.
                if (!previous_.empty() && previousCycle + 1 < cycle) {
                    oBlockReleased({}, previousCycle + 1, work.slotCount);
                    previous_.clear();
                }
                oCheckCycle(date, work, cycle);
                previousCycle = cycle;
            }
        }
        return std::move(diagnostics_);
    }

private:
    static bool qCounted(const TzMoldQty& qty) { return !qty.moldId.empty() && qty.qty >= 1; }

    // The first slot of the day with the cycle's index; later ones with the same index are not
    // looked at.
    static const TzCycleSlot* gFirstSlot(const TzMachineDay& day, std::int32_t cycle) {
        for (const TzCycleSlot& slot : day.cycleSlots)
            if (slot.cycleIndex == cycle) return &slot;
        return nullptr;
    }

    void oNumberMolds() {
        std::unordered_map<std::wstring_view, std::int32_t> seen;
        for (const auto& [date, work] : dates_)
            for (const TzMachineDay* day : work.days)
                for (const TzCycleSlot& slot : day->cycleSlots)
                    for (const TzArmLoad& load : slot.armLoads)
                        for (const TzMoldQty& qty : load.moldQtys)
                            if (qCounted(qty)) seen.emplace(qty.moldId, 0);
        for (const auto& [id, number] : seen) moldIds_.push_back(id);
        std::sort(moldIds_.begin(), moldIds_.end());
        moldNumbers_.reserve(moldIds_.size());
        for (std::size_t i = 0; i < moldIds_.size(); ++i)
            moldNumbers_.emplace(moldIds_[i], static_cast<std::int32_t>(i));
        available_.assign(moldIds_.size(), -1);
        active_.assign(moldIds_.size(), 0);
    }

    std::int32_t gPosition(const std::wstring& machineId, const std::wstring& armId) {
        key_.assign(machineId);
        key_ += L'|';
        key_ += armId;
        const auto found = positions_.find(key_);
        if (found != positions_.end()) return found->second;
        const auto number = static_cast<std::int32_t>(positions_.size());
        positions_.emplace(key_, number);
        return number;
    }

    // The cycle's loads, one entry per position and mold, ordered by both numbers.
    std::vector<TzArmMoldLoad> gCycleLoads(const TzAvailabilityDate& work, std::int32_t cycle) {
        std::vector<TzArmMoldLoad> loads;
        for (const TzMachineDay* day : work.days) {
            const TzCycleSlot* slot = gFirstSlot(*day, cycle);
            if (slot == nullptr) continue;
            for (const TzArmLoad& load : slot->armLoads) {
                std::int32_t position = -1;
                for (const TzMoldQty& qty : load.moldQtys) {
                    if (!qCounted(qty)) continue;
                    if (position < 0) position = gPosition(day->machineId, load.armId);
                    loads.push_back({position, moldNumbers_.at(qty.moldId), qty.qty});
                }
            }
        }
        std::sort(loads.begin(), loads.end());
        std::vector<TzArmMoldLoad> merged;
        for (const TzArmMoldLoad& load : loads) {
            if (!merged.empty() && merged.back().position == load.position && merged.back().mold == load.mold)
                merged.back().qty += load.qty;
            else
                merged.push_back(load);
        }
        return merged;
    }

    // Copies that an arm carried last cycle and does not carry now stay in transfer for the lag,
    // from this cycle on; an arm that keeps a copy releases nothing. Only loaded cycles keep
    // their blocks.
    void oBlockReleased(const std::vector<TzArmMoldLoad>& current, std::int32_t cycle, std::int32_t slotCount) {
        const std::int32_t lag = problem_.moldTransferLagSlots;
        if (lag < 1 || previous_.empty()) return;
        const std::int64_t last = std::min<std::int64_t>(std::int64_t{cycle} + lag - 1, slotCount);
        const auto first = std::lower_bound(loadedCycles_.begin(), loadedCycles_.end(), cycle);
        auto now = current.begin();
        for (const TzArmMoldLoad& before : previous_) {
            while (now != current.end() && std::tie(now->position, now->mold) < std::tie(before.position, before.mold))
                ++now;
            const bool qKept = now != current.end() && now->position == before.position && now->mold == before.mold;
            const std::int64_t released = before.qty - (qKept ? now->qty : 0);
            if (released < 1) continue;
            for (auto blocked = first; blocked != loadedCycles_.end() && *blocked <= last; ++blocked)
                blocks_[*blocked][before.mold] += released;
        }
    }

    std::int64_t gAvailable(std::int32_t mold) {
        std::int64_t& available = available_[static_cast<std::size_t>(mold)];
        if (available < 0)
            available = problem_.factory.moldManager.gAvailableCount(std::wstring(moldIds_[static_cast<std::size_t>(mold)]));
        return available;
    }

    // A mold that is only blocked in the cycle is never refused, so only active molds are judged.
    void oCheckCycle(const std::wstring& date, const TzAvailabilityDate& work, std::int32_t cycle) {
        std::vector<TzArmMoldLoad> current = gCycleLoads(work, cycle);
        oBlockReleased(current, cycle, work.slotCount);
        std::vector<std::int32_t> molds;
        for (const TzArmMoldLoad& load : current) {
            if (active_[static_cast<std::size_t>(load.mold)] == 0) molds.push_back(load.mold);
            active_[static_cast<std::size_t>(load.mold)] += load.qty;
        }
        std::sort(molds.begin(), molds.end());
        const std::map<std::int32_t, std::int64_t>& blocked = blocks_[cycle];
        for (const std::int32_t mold : molds) {
            const auto block = blocked.find(mold);
            oJudge(date, cycle, mold, active_[static_cast<std::size_t>(mold)], block == blocked.end() ? 0 : block->second);
        }
        for (const TzArmMoldLoad& load : current) active_[static_cast<std::size_t>(load.mold)] = 0;
        previous_ = std::move(current);
    }

    void oJudge(const std::wstring& date, std::int32_t cycle, std::int32_t mold, std::int64_t active,
                std::int64_t blocked) {
        const std::int64_t available = gAvailable(mold);
        const wchar_t* code = nullptr;
        const wchar_t* sentence = nullptr;
        if (available < active) {
            code = L"mold_capacity_exceeded";
            sentence = L"No free copy of {mold} on {date}, cycle {cycle}.";
        } else if (active >= 1 && available < active + blocked) {
            code = L"mold_transfer_lag_conflict";
            sentence = L"No free copy of {mold} on {date}, cycle {cycle}: the mold transfer lag has not passed.";
        } else {
            return;
        }
        const std::wstring moldId(moldIds_[static_cast<std::size_t>(mold)]);
        const std::wstring cycleText = gDecimalText(cycle);
        std::wstring reference = date + L"|" + cycleText + L"|" + moldId + L"|active=";
        oAppendDecimal(reference, active);
        reference += L"|blocked=";
        oAppendDecimal(reference, blocked);
        reference += L"|available=";
        oAppendDecimal(reference, available);
        oAddDiagnostic(diagnostics_, code,
                       gEditSentence(sentence, {{L"{mold}", moldId}, {L"{date}", date}, {L"{cycle}", cycleText}}),
                       reference);
    }

    const TzProblem& problem_;
    std::map<std::wstring, TzAvailabilityDate> dates_;
    std::vector<std::wstring_view> moldIds_;  // views into the candidate's loads
    std::unordered_map<std::wstring_view, std::int32_t> moldNumbers_;
    std::vector<std::int64_t> available_;  // -1 until asked
    std::vector<std::int64_t> active_;     // of the cycle being checked, 0 elsewhere
    std::unordered_map<std::wstring, std::int32_t> positions_;
    std::wstring key_;
    std::vector<TzArmMoldLoad> previous_;
    std::vector<std::int32_t> loadedCycles_;  // of the date, ascending
    std::map<std::int32_t, std::map<std::int32_t, std::int64_t>> blocks_;  // by cycle, then mold number
    std::vector<TzDiagnostic> diagnostics_;
};

}  // namespace

TzScheduleEditResult gScheduleMoldAvailabilityDiagnostics(const TzFactoryScheduleCand& candidate,
                                                          const TzProblem& problem) {
    TzScheduleEditResult result;
    result.reasons = TzMoldAvailabilityCheck(candidate, problem).gDiagnostics();
    result.accepted = result.reasons.empty();
    result.fitSignal = result.accepted ? TzFitSignal::Green : TzFitSignal::Red;
    if (!result.accepted) {
        result.reasonCode = result.reasons.front().code;
        result.message = result.reasons.front().message;
    }
    return result;
}

TzScheduleEditResult gCheckScheduleMoldAvailability(const TzFactoryScheduleCand& candidate, const TzProblem& problem) {
    return gScheduleMoldAvailabilityDiagnostics(candidate, problem);
}

std::int32_t gMoldQtyInMachineDayArmCycle(const std::vector<TzMachineDay>& machineDays, const TzPositionKey& position,
                                          const std::wstring& moldId) {
    const auto day = std::find_if(machineDays.begin(), machineDays.end(), [&](const TzMachineDay& d) {
        return d.date == position.date && d.machineId == position.machineId;
    });
    if (day == machineDays.end()) return 0;
    for (const TzCycleSlot& slot : day->cycleSlots) {
        if (slot.cycleIndex != position.cycleIndex) continue;
        for (const TzArmLoad& load : slot.armLoads)
            if (load.armId == position.armId) return gMoldQtyInLoadByMoldId(load.moldQtys, moldId);
    }
    return 0;
}
