#include "scheduler/plans/mold_availability.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>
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

// One finding with the counts behind it, so that an edit can be weighed against the plan it
// changes.
struct TzAvailabilityFinding {
    TzDiagnostic diagnostic;
    std::wstring place;  // date "|" cycle "|" mold: the reference up to the counts
    std::int64_t active = 0;
    std::int64_t blocked = 0;
};

struct TzAvailabilityDate {
    std::int32_t slotCount = 0;
    std::vector<const TzMachineDay*> days;  // in candidate order
};

class TzMoldAvailabilityCheck {
public:
    TzMoldAvailabilityCheck(const TzFactoryScheduleCand& candidate, const TzProblem& problem, TzIdleArmCopies idle)
        : problem_(problem), idle_(idle) {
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
    // without loads judges nothing, and the copies given up in it block only loaded cycles that
    // matter. So the work follows the loads, never the slot count alone. The date's loads are
    // gathered first, since what an arm gives up after a load depends on its next load, which
    // may come cycles later.
    std::vector<TzAvailabilityFinding> gFindings() {
        for (const auto& [date, work] : dates_) {
            if (work.slotCount < 1) continue;
            loadedCycles_.clear();
            for (const TzMachineDay* day : work.days)
                for (const TzCycleSlot& slot : day->cycleSlots)
                    if (slot.cycleIndex >= 1 && slot.cycleIndex <= work.slotCount)
                        loadedCycles_.push_back(slot.cycleIndex);
            std::sort(loadedCycles_.begin(), loadedCycles_.end());
            loadedCycles_.erase(std::unique(loadedCycles_.begin(), loadedCycles_.end()), loadedCycles_.end());
            cycles_.resize(loadedCycles_.size());
            for (std::size_t i = 0; i < loadedCycles_.size(); ++i) oGatherCycle(work, loadedCycles_[i], cycles_[i]);
            blocks_.clear();
            if (problem_.moldTransferLagSlots >= 1) oBlockGivenUpCopies(work.slotCount);
            for (std::size_t i = 0; i < loadedCycles_.size(); ++i) oCheckCycle(date, loadedCycles_[i], cycles_[i].loads);
        }
        return std::move(findings_);
    }

private:
    // One loaded cycle of a date: the copies per position and mold, and every position with an
    // arm load, with molds or without, ascending.
    struct TzCycleLoads {
        std::vector<TzArmMoldLoad> loads;
        std::vector<std::int32_t> positions;
    };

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

    // The cycle's loads, one entry per position and mold, ordered by both numbers. An arm load
    // without molds still marks its position: it is a shot that takes the arm's copies off.
    void oGatherCycle(const TzAvailabilityDate& work, std::int32_t cycle, TzCycleLoads& into) {
        std::vector<TzArmMoldLoad> loads;
        into.positions.clear();
        for (const TzMachineDay* day : work.days) {
            const TzCycleSlot* slot = gFirstSlot(*day, cycle);
            if (slot == nullptr) continue;
            for (const TzArmLoad& load : slot->armLoads) {
                const std::int32_t position = gPosition(day->machineId, load.armId);
                into.positions.push_back(position);
                for (const TzMoldQty& qty : load.moldQtys)
                    if (qCounted(qty)) loads.push_back({position, moldNumbers_.at(qty.moldId), qty.qty});
            }
        }
        std::sort(into.positions.begin(), into.positions.end());
        into.positions.erase(std::unique(into.positions.begin(), into.positions.end()), into.positions.end());
        std::sort(loads.begin(), loads.end());
        into.loads.clear();
        for (const TzArmMoldLoad& load : loads) {
            if (!into.loads.empty() && into.loads.back().position == load.position && into.loads.back().mold == load.mold)
                into.loads.back().qty += load.qty;
            else
                into.loads.push_back(load);
        }
    }

    // Every load of the date against the same arm's next load, or against none after its last.
    void oBlockGivenUpCopies(std::int32_t slotCount) {
        lastLoaded_.assign(positions_.size(), -1);
        for (std::size_t i = 0; i < cycles_.size(); ++i) {
            for (const std::int32_t position : cycles_[i].positions) {
                std::int32_t& last = lastLoaded_[static_cast<std::size_t>(position)];
                if (last >= 0) oBlockGivenUp(position, static_cast<std::size_t>(last), i, slotCount);
                last = static_cast<std::int32_t>(i);
            }
        }
        for (std::size_t position = 0; position < lastLoaded_.size(); ++position) {
            const std::int32_t last = lastLoaded_[position];
            if (last >= 0)
                oBlockGivenUp(static_cast<std::int32_t>(position), static_cast<std::size_t>(last), cycles_.size(),
                              slotCount);
        }
    }

    static std::pair<std::vector<TzArmMoldLoad>::const_iterator, std::vector<TzArmMoldLoad>::const_iterator>
    gPositionLoads(const std::vector<TzArmMoldLoad>& loads, std::int32_t position) {
        const auto begin = std::lower_bound(loads.begin(), loads.end(), position,
                                            [](const TzArmMoldLoad& load, std::int32_t p) { return load.position < p; });
        auto end = begin;
        while (end != loads.end() && end->position == position) ++end;
        return {begin, end};
    }

    // The copies of an arm's load (loaded cycle `from`) leave the arm for the lag from the cycle
    // after, except those that its next load (loaded cycle `next`; none after its last) carries
    // again: right after, they never leave. An arm idle in between gives them all up, unless its
    // idle cycles keep them mounted; then they are the arm's own again at its next load whatever
    // the lag, and count as gone for the other arms only until then. Mounted or given up, no
    // other arm has them before the lag has passed; after it a crew may have taken them off,
    // which the copy allocation judges.
    void oBlockGivenUp(std::int32_t position, std::size_t from, std::size_t next, std::int32_t slotCount) {
        const std::int32_t cycle = loadedCycles_[from];
        const std::int64_t last = std::min<std::int64_t>(std::int64_t{cycle} + problem_.moldTransferLagSlots, slotCount);
        if (next < loadedCycles_.size() && loadedCycles_[next] > std::int64_t{cycle} + 1 && idle_ == TzIdleArmCopies::GivenUp)
            next = loadedCycles_.size();
        const std::int64_t nextCycle = next < loadedCycles_.size() ? loadedCycles_[next] : last + 1;
        static const std::vector<TzArmMoldLoad> kNoLoad;
        const auto [before, beforeEnd] = gPositionLoads(cycles_[from].loads, position);
        auto [now, nowEnd] = gPositionLoads(next < cycles_.size() ? cycles_[next].loads : kNoLoad, position);
        for (auto carried = before; carried != beforeEnd; ++carried) {
            while (now != nowEnd && now->mold < carried->mold) ++now;
            const std::int64_t kept = now != nowEnd && now->mold == carried->mold ? std::min(now->qty, carried->qty) : 0;
            oBlock(carried->mold, carried->qty, std::int64_t{cycle} + 1, std::min(last, nextCycle - 1));
            if (carried->qty > kept) oBlock(carried->mold, carried->qty - kept, nextCycle, last);
        }
    }

    // Only loaded cycles keep their blocks.
    void oBlock(std::int32_t mold, std::int64_t copies, std::int64_t first, std::int64_t last) {
        for (auto blocked = std::lower_bound(loadedCycles_.begin(), loadedCycles_.end(), first);
             blocked != loadedCycles_.end() && *blocked <= last; ++blocked)
            blocks_[*blocked][mold] += copies;
    }

    std::int64_t gAvailable(std::int32_t mold) {
        std::int64_t& available = available_[static_cast<std::size_t>(mold)];
        if (available < 0)
            available = problem_.factory.moldManager.gAvailableCount(std::wstring(moldIds_[static_cast<std::size_t>(mold)]));
        return available;
    }

    // A mold that is only blocked in the cycle is never refused, so only active molds are judged.
    void oCheckCycle(const std::wstring& date, std::int32_t cycle, const std::vector<TzArmMoldLoad>& current) {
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
        TzAvailabilityFinding finding;
        finding.place = date + L"|" + cycleText + L"|" + moldId;
        finding.active = active;
        finding.blocked = blocked;
        std::wstring reference = finding.place + L"|active=";
        oAppendDecimal(reference, active);
        reference += L"|blocked=";
        oAppendDecimal(reference, blocked);
        reference += L"|available=";
        oAppendDecimal(reference, available);
        std::vector<TzDiagnostic> diagnostic;
        oAddDiagnostic(diagnostic, code,
                       gEditSentence(sentence, {{L"{mold}", moldId}, {L"{date}", date}, {L"{cycle}", cycleText}}),
                       reference);
        finding.diagnostic = std::move(diagnostic.front());
        findings_.push_back(std::move(finding));
    }

    const TzProblem& problem_;
    const TzIdleArmCopies idle_;
    std::map<std::wstring, TzAvailabilityDate> dates_;
    std::vector<std::wstring_view> moldIds_;  // views into the candidate's loads
    std::unordered_map<std::wstring_view, std::int32_t> moldNumbers_;
    std::vector<std::int64_t> available_;  // -1 until asked
    std::vector<std::int64_t> active_;     // of the cycle being checked, 0 elsewhere
    std::unordered_map<std::wstring, std::int32_t> positions_;
    std::wstring key_;
    std::vector<std::int32_t> loadedCycles_;  // of the date, ascending
    std::vector<TzCycleLoads> cycles_;        // of the date, one per loaded cycle
    std::vector<std::int32_t> lastLoaded_;    // by position: its last loaded cycle so far, -1 before
    std::map<std::int32_t, std::map<std::int32_t, std::int64_t>> blocks_;  // by cycle, then mold number
    std::vector<TzAvailabilityFinding> findings_;
};

}  // namespace

namespace {

TzScheduleEditResult gAvailabilityResult(std::vector<TzDiagnostic> reasons) {
    TzScheduleEditResult result;
    result.reasons = std::move(reasons);
    result.accepted = result.reasons.empty();
    result.fitSignal = result.accepted ? TzFitSignal::Green : TzFitSignal::Red;
    if (!result.accepted) {
        result.reasonCode = result.reasons.front().code;
        result.message = result.reasons.front().message;
    }
    return result;
}

bool qFindingAt(const std::vector<TzAvailabilityFinding>& findings, const TzAvailabilityFinding& finding) {
    return std::any_of(findings.begin(), findings.end(),
                       [&](const TzAvailabilityFinding& other) { return other.place == finding.place; });
}

// The unchanged plan found the same at the place, with no fewer copies active or blocked: the
// edit neither made the finding nor grew it.
bool qFoundBefore(const std::vector<TzAvailabilityFinding>& before, const TzAvailabilityFinding& finding) {
    return std::any_of(before.begin(), before.end(), [&](const TzAvailabilityFinding& other) {
        return other.place == finding.place && other.diagnostic.code == finding.diagnostic.code &&
               other.active >= finding.active && other.blocked >= finding.blocked;
    });
}

std::vector<TzDiagnostic> gDiagnosticsOf(std::vector<TzAvailabilityFinding> findings) {
    std::vector<TzDiagnostic> diagnostics;
    diagnostics.reserve(findings.size());
    for (TzAvailabilityFinding& finding : findings) diagnostics.push_back(std::move(finding.diagnostic));
    return diagnostics;
}

}  // namespace

TzScheduleEditResult gScheduleMoldAvailabilityDiagnostics(const TzFactoryScheduleCand& candidate,
                                                          const TzProblem& problem, TzIdleArmCopies idle) {
    return gAvailabilityResult(gDiagnosticsOf(TzMoldAvailabilityCheck(candidate, problem, idle).gFindings()));
}

TzScheduleEditResult gEditedMoldAvailability(const TzFactoryScheduleCand& unchanged,
                                             const TzFactoryScheduleCand& edited, const TzProblem& problem) {
    std::vector<TzAvailabilityFinding> findings =
        TzMoldAvailabilityCheck(edited, problem, TzIdleArmCopies::GivenUp).gFindings();
    if (findings.empty()) return gAvailabilityResult({});
    // Kept mounted, the copies block less and never more, so the same number of findings means
    // the same places, each of them one that the copy allocation would meet too.
    const std::vector<TzAvailabilityFinding> kept =
        TzMoldAvailabilityCheck(edited, problem, TzIdleArmCopies::KeptMounted).gFindings();
    if (kept.size() != findings.size()) {
        const std::vector<TzAvailabilityFinding> before =
            TzMoldAvailabilityCheck(unchanged, problem, TzIdleArmCopies::GivenUp).gFindings();
        std::erase_if(findings, [&](const TzAvailabilityFinding& finding) {
            return !qFindingAt(kept, finding) && qFoundBefore(before, finding);
        });
    }
    return gAvailabilityResult(gDiagnosticsOf(std::move(findings)));
}

TzScheduleEditResult gCheckScheduleMoldAvailability(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                                    TzIdleArmCopies idle) {
    return gScheduleMoldAvailabilityDiagnostics(candidate, problem, idle);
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
