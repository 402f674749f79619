#include "scheduler/plans/mold_availability.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <unordered_map>

#include "foundation/decimal_text.h"
#include "scheduler/problem/validate_manual_edit.h"
#include "scheduler/solve/candidate_mold_quantities.h"

// The copies of a mold that an arm idle between two of its loads carries again at its next load
// (cycle `first`) while they are still within the lag from its load before (up to cycle `last`):
// given up, each of them is counted in those cycles as active on the arm and as blocked. Outside
// the file's own namespace, since the count kept for many edits holds them.
struct TzRemountSpan {
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::int64_t copies = 0;
};

// The remounts that a plan holds, by date and mold id.
using TzHeldRemounts = std::map<std::pair<std::wstring, std::wstring>, std::vector<TzRemountSpan>>;

// The findings of one count, by date.
using TzDatedFindings = std::map<std::wstring, std::vector<TzDiagnostic>>;

namespace {

// Whether the copies of a mold in a cycle fall short: fewer available than active, or, with
// some active, fewer than active and blocked together.
bool qShort(std::int64_t active, std::int64_t blocked, std::int64_t available) {
    return available < active || (active >= 1 && available < active + blocked);
}

// A mold quantity the count counts: of a mold, one copy or more.
bool qCounted(const TzMoldQty& qty) { return !qty.moldId.empty() && qty.qty >= 1; }

// The first slot of the day with the cycle's index; later ones with the same index are not
// looked at.
const TzCycleSlot* gFirstSlot(const TzMachineDay& day, std::int32_t cycle) {
    for (const TzCycleSlot& slot : day.cycleSlots)
        if (slot.cycleIndex == cycle) return &slot;
    return nullptr;
}

// The finding of a cycle whose copies of the mold fall short.
void oAddFinding(std::vector<TzDiagnostic>& findings, const std::wstring& date, std::int32_t cycle,
                 const std::wstring& moldId, std::int64_t active, std::int64_t blocked, std::int64_t available) {
    const bool qCapacity = available < active;
    const wchar_t* code = qCapacity ? L"mold_capacity_exceeded" : L"mold_transfer_lag_conflict";
    const wchar_t* sentence =
        qCapacity ? L"No free copy of {mold} on {date}, cycle {cycle}."
                  : L"No free copy of {mold} on {date}, cycle {cycle}: the mold transfer lag has not passed.";
    const std::wstring cycleText = gDecimalText(cycle);
    std::wstring reference = date + L"|" + cycleText + L"|" + moldId + L"|active=";
    oAppendDecimal(reference, active);
    reference += L"|blocked=";
    oAppendDecimal(reference, blocked);
    reference += L"|available=";
    oAppendDecimal(reference, available);
    oAddDiagnostic(findings, code,
                   gEditSentence(sentence, {{L"{mold}", moldId}, {L"{date}", date}, {L"{cycle}", cycleText}}),
                   reference);
}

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

using TzAvailabilityDates = std::map<std::wstring, TzAvailabilityDate>;

// The configured dates with their slot counts and no days yet.
TzAvailabilityDates gConfiguredAvailabilityDates(const TzProblem& problem) {
    TzAvailabilityDates dates;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        std::int32_t& count = dates[config.date].slotCount;
        count = std::max(count, config.cycleSlotCount);
    }
    return dates;
}

class TzMoldAvailabilityCheck {
public:
    // Given up beside `held`, the remounts of another plan (below).
    TzMoldAvailabilityCheck(const TzFactoryScheduleCand& candidate, const TzProblem& problem, TzIdleArmCopies idle,
                            const TzHeldRemounts* held = nullptr)
        : TzMoldAvailabilityCheck(gConfiguredAvailabilityDates(problem), problem, idle, held) {
        for (const TzMachineDay& day : candidate.machineDays) {
            const auto date = dates_.find(day.date);
            if (date != dates_.end()) date->second.days.push_back(&day);
        }
        oNumberMolds();
    }

    // The count of the given dates alone, with their days. Each date is counted on its own (the
    // lag starts afresh on every date, and molds are judged by their ids), so what a date finds
    // here is what the count of a whole candidate holding the same days finds on it.
    static TzMoldAvailabilityCheck gOfDates(TzAvailabilityDates dates, const TzProblem& problem,
                                            const TzHeldRemounts* held) {
        TzMoldAvailabilityCheck check(std::move(dates), problem, TzIdleArmCopies::GivenUp, held);
        check.oNumberMolds();
        return check;
    }

    // Only the cycles in which some machine day of the date has a slot are walked: a cycle
    // without loads judges nothing, and the copies given up in it block only loaded cycles that
    // matter. So the work follows the loads, never the slot count alone. The date's loads are
    // gathered first, since what an arm gives up after a load depends on its next load, which
    // may come cycles later.
    std::vector<TzDiagnostic> gFindings() {
        oWalk(true);
        return std::move(findings_);
    }

    // The same findings, by date; a date without findings is left out.
    TzDatedFindings gDatedFindings() {
        TzDatedFindings dated;
        byDate_ = &dated;
        oWalk(true);
        byDate_ = nullptr;
        return dated;
    }

    // The copies that the candidate's idle arms carry again within the lag.
    TzHeldRemounts gHeldRemounts() {
        TzHeldRemounts held;
        collected_ = &held;
        oWalk(false);
        collected_ = nullptr;
        return held;
    }

private:
    TzMoldAvailabilityCheck(TzAvailabilityDates dates, const TzProblem& problem, TzIdleArmCopies idle,
                            const TzHeldRemounts* held)
        : problem_(problem), idle_(idle), held_(held), dates_(std::move(dates)) {}

    void oWalk(bool qJudge) {
        for (const auto& [date, work] : dates_) {
            if (work.slotCount < 1) continue;
            date_ = &date;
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
            remounts_.clear();
            if (problem_.moldTransferLagSlots >= 1) oBlockGivenUpCopies(work.slotCount);
            if (!qJudge) continue;
            for (std::size_t i = 0; i < loadedCycles_.size(); ++i) oCheckCycle(date, loadedCycles_[i], cycles_[i].loads);
            if (byDate_ == nullptr) continue;
            if (!findings_.empty()) (*byDate_)[date] = std::move(findings_);
            findings_.clear();
        }
    }

    // One loaded cycle of a date: the copies per position and mold, and every position with an
    // arm load, with molds or without, ascending.
    struct TzCycleLoads {
        std::vector<TzArmMoldLoad> loads;
        std::vector<std::int32_t> positions;
    };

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
    // which the copy allocation judges. What the next load after idle cycles carries again is
    // kept apart (a remount), since given up it counts both as active there and as blocked.
    void oBlockGivenUp(std::int32_t position, std::size_t from, std::size_t next, std::int32_t slotCount) {
        const std::int32_t cycle = loadedCycles_[from];
        const std::int64_t last = std::min<std::int64_t>(std::int64_t{cycle} + problem_.moldTransferLagSlots, slotCount);
        const std::int64_t nextCycle = next < loadedCycles_.size() ? loadedCycles_[next] : last + 1;
        const bool qIdleBetween = next < loadedCycles_.size() && nextCycle > std::int64_t{cycle} + 1;
        static const std::vector<TzArmMoldLoad> kNoLoad;
        const auto [before, beforeEnd] = gPositionLoads(cycles_[from].loads, position);
        auto [now, nowEnd] = gPositionLoads(next < cycles_.size() ? cycles_[next].loads : kNoLoad, position);
        for (auto carried = before; carried != beforeEnd; ++carried) {
            while (now != nowEnd && now->mold < carried->mold) ++now;
            const std::int64_t kept = now != nowEnd && now->mold == carried->mold ? std::min(now->qty, carried->qty) : 0;
            oBlock(blocks_, carried->mold, carried->qty, std::int64_t{cycle} + 1, std::min(last, nextCycle - 1));
            if (carried->qty > kept) oBlock(blocks_, carried->mold, carried->qty - kept, nextCycle, last);
            if (qIdleBetween && kept >= 1 && nextCycle <= last) oRemount(carried->mold, {nextCycle, last, kept});
        }
    }

    void oRemount(std::int32_t mold, const TzRemountSpan& span) {
        if (collected_ != nullptr)
            (*collected_)[{*date_, std::wstring(moldIds_[static_cast<std::size_t>(mold)])}].push_back(span);
        else
            oBlock(remounts_, mold, span.copies, span.first, span.last);
    }

    // Only loaded cycles keep their blocks.
    void oBlock(std::map<std::int32_t, std::map<std::int32_t, std::int64_t>>& into, std::int32_t mold,
                std::int64_t copies, std::int64_t first, std::int64_t last) {
        for (auto blocked = std::lower_bound(loadedCycles_.begin(), loadedCycles_.end(), first);
             blocked != loadedCycles_.end() && *blocked <= last; ++blocked)
            into[*blocked][mold] += copies;
    }

    // The copies of the cycle's remounts that count as blocked too: none when an idle arm keeps
    // them mounted, all when it gives them up. Given up beside a plan's own remounts, a copy counts
    // once: the copies that the plan counts twice in the cycle are taken off, so an edit may use
    // the copies that the plan's remounts leave free, while what it carries again beyond them is
    // a remount the plan does not hold and comes back only from transfer.
    std::int64_t gRemountedBlocked(std::int32_t cycle, std::int32_t mold) const {
        if (idle_ == TzIdleArmCopies::KeptMounted) return 0;
        const auto atCycle = remounts_.find(cycle);
        if (atCycle == remounts_.end()) return 0;
        const auto remounted = atCycle->second.find(mold);
        if (remounted == atCycle->second.end()) return 0;
        std::int64_t heldTwice = 0;
        if (held_ != nullptr) {
            const auto spans = held_->find({*date_, std::wstring(moldIds_[static_cast<std::size_t>(mold)])});
            if (spans != held_->end())
                for (const TzRemountSpan& span : spans->second)
                    if (span.first <= cycle && cycle <= span.last) heldTwice += span.copies;
        }
        return std::max<std::int64_t>(0, remounted->second - heldTwice);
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
            oJudge(date, cycle, mold, active_[static_cast<std::size_t>(mold)],
                   (block == blocked.end() ? 0 : block->second) + gRemountedBlocked(cycle, mold));
        }
        for (const TzArmMoldLoad& load : current) active_[static_cast<std::size_t>(load.mold)] = 0;
    }

    void oJudge(const std::wstring& date, std::int32_t cycle, std::int32_t mold, std::int64_t active,
                std::int64_t blocked) {
        const std::int64_t available = gAvailable(mold);
        if (!qShort(active, blocked, available)) return;
        oAddFinding(findings_, date, cycle, std::wstring(moldIds_[static_cast<std::size_t>(mold)]), active, blocked,
                    available);
    }

    const TzProblem& problem_;
    const TzIdleArmCopies idle_;
    const TzHeldRemounts* const held_;
    TzHeldRemounts* collected_ = nullptr;  // while the remounts are gathered
    TzDatedFindings* byDate_ = nullptr;    // while the findings are gathered by date
    const std::wstring* date_ = nullptr;   // being walked
    TzAvailabilityDates dates_;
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
    // The copies that remounts carry again, by cycle, then mold number; not in blocks_.
    std::map<std::int32_t, std::map<std::int32_t, std::int64_t>> remounts_;
    std::vector<TzDiagnostic> findings_;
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

}  // namespace

// --- The count kept as the arm loads change ------------------------------------------------

struct TzMoldAvailabilityCount::TzState {
    using TzMoldCopies = std::map<std::wstring, std::int64_t>;  // by mold id
    using TzCell = std::pair<std::int32_t, std::wstring>;       // (cycle, mold id)

    // One configured date: what the count of the whole candidate walks for it, kept. A position
    // (machine id "|" arm id, as the count keys it) gathers the arm loads of its arm in the first
    // slot of the cycle's index of each machine day that names it (its sources); its loads are
    // its cycles, each with the copies of every mold, an arm load without molds included. The
    // copies a position's load gives up, until the position's next load or for good, are blocked
    // in the loaded cycles within the lag after it, and those that its next load carries again
    // after idle cycles are counted apart (remounted).
    struct TzCountDate {
        std::int32_t slotCount = 0;
        std::map<std::wstring, std::vector<const TzMachineDay*>> machineDays;  // by machine id
        std::set<std::int32_t> loaded;  // the cycles of 1 to the slot count with a slot
        std::map<std::wstring, std::vector<std::pair<const TzMachineDay*, std::wstring>>> sources;
        std::map<std::wstring, std::map<std::int32_t, TzMoldCopies>> positions;
        std::map<std::int32_t, std::set<std::wstring>> present;  // the positions loaded by cycle
        std::map<std::int32_t, TzMoldCopies> active, blocked, remounted;
        std::map<std::int32_t, std::map<std::wstring, TzDiagnostic>> findings;
    };

    const TzFactoryScheduleCand& candidate;
    const TzProblem& problem;
    const TzIdleArmCopies idle;
    std::map<std::wstring, TzCountDate> dates;
    std::map<std::wstring, std::int64_t> available;  // by mold id, once asked
    const TzMachineDay* indexedDays = nullptr;       // the candidate's list as indexed
    std::size_t indexedCount = 0;
    std::size_t findingCount = 0;

    TzState(const TzFactoryScheduleCand& c, const TzProblem& p, TzIdleArmCopies i)
        : candidate(c), problem(p), idle(i) {
        oCountAll();
    }

    // Everything counted anew from the candidate as it stands.
    void oCountAll() {
        dates.clear();
        findingCount = 0;
        for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
            std::int32_t& count = dates[config.date].slotCount;
            count = std::max(count, config.cycleSlotCount);
        }
        for (const TzMachineDay& day : candidate.machineDays) {
            const auto date = dates.find(day.date);
            if (date == dates.end()) continue;
            date->second.machineDays[day.machineId].push_back(&day);
            for (const TzCycleSlot& slot : day.cycleSlots)
                if (slot.cycleIndex >= 1 && slot.cycleIndex <= date->second.slotCount)
                    date->second.loaded.insert(slot.cycleIndex);
        }
        indexedDays = candidate.machineDays.data();
        indexedCount = candidate.machineDays.size();
        for (const TzMachineDay& day : candidate.machineDays)
            for (const TzCycleSlot& slot : day.cycleSlots)
                for (const TzArmLoad& load : slot.armLoads) oRecount(day.date, day.machineId, load.armId, slot.cycleIndex);
    }

    void oRecount(const std::wstring& date, const std::wstring& machineId, const std::wstring& armId,
                  std::int32_t cycle) {
        const auto found = dates.find(date);
        if (found == dates.end()) return;
        TzCountDate& counted = found->second;
        // Slots outside the date's cycles are never counted.
        if (cycle < 1 || cycle > counted.slotCount) return;
        std::wstring key = machineId;
        key += L'|';
        key += armId;
        auto& sources = counted.sources[key];
        const auto days = counted.machineDays.find(machineId);
        if (days != counted.machineDays.end()) {
            for (const TzMachineDay* day : days->second) {
                const auto same = [&](const auto& source) { return source.first == day && source.second == armId; };
                if (std::none_of(sources.begin(), sources.end(), same)) sources.emplace_back(day, armId);
            }
        }
        std::vector<TzCell> touched;
        if (!counted.loaded.contains(cycle) && qSlotOnDate(counted, machineId, cycle)) oLoadCycle(counted, cycle);
        oChangePosition(counted, key, cycle, touched);
        oJudge(date, counted, touched);
    }

    // A machine day of the machine has a slot of the cycle's index; slots of other machines'
    // days are counted when their own loads are.
    static bool qSlotOnDate(const TzCountDate& counted, const std::wstring& machineId, std::int32_t cycle) {
        const auto days = counted.machineDays.find(machineId);
        if (days == counted.machineDays.end()) return false;
        return std::any_of(days->second.begin(), days->second.end(),
                           [&](const TzMachineDay* day) { return gFirstSlot(*day, cycle) != nullptr; });
    }

    std::int64_t gLag() const { return problem.moldTransferLagSlots; }

    // A cycle newly loaded takes the blocks and remounts that reach it: those of the loads in
    // the lag's cycles before it.
    void oLoadCycle(TzCountDate& counted, std::int32_t cycle) {
        counted.loaded.insert(cycle);
        if (gLag() < 1) return;
        const std::int64_t from = std::int64_t{cycle} - gLag();
        for (auto at = counted.present.lower_bound(static_cast<std::int32_t>(std::max<std::int64_t>(from, 0)));
             at != counted.present.end() && at->first < cycle; ++at)
            for (const std::wstring& key : at->second)
                oApplyEffects(counted, key, at->first, 1, nullptr, cycle);
    }

    // The copies of the position's arm loads in the cycle, or none where it has no arm load there.
    static std::optional<TzMoldCopies> gGathered(const TzCountDate& counted, const std::wstring& key,
                                                 std::int32_t cycle) {
        std::optional<TzMoldCopies> copies;
        const auto sources = counted.sources.find(key);
        if (sources == counted.sources.end()) return copies;
        for (const auto& [day, armId] : sources->second) {
            const TzCycleSlot* slot = gFirstSlot(*day, cycle);
            if (slot == nullptr) continue;
            for (const TzArmLoad& load : slot->armLoads) {
                if (load.armId != armId) continue;
                if (!copies) copies.emplace();
                for (const TzMoldQty& qty : load.moldQtys)
                    if (qCounted(qty)) (*copies)[qty.moldId] += qty.qty;
            }
        }
        return copies;
    }

    void oChangePosition(TzCountDate& counted, const std::wstring& key, std::int32_t cycle,
                         std::vector<TzCell>& touched) {
        std::map<std::int32_t, TzMoldCopies>& chain = counted.positions[key];
        const auto old = chain.find(cycle);
        const std::optional<TzMoldCopies> now = gGathered(counted, key, cycle);
        if (old == chain.end() ? !now : now && *now == old->second) return;
        // Only the position's load before the cycle and its load in it give up copies that
        // depend on the cycle's load.
        const auto before = chain.lower_bound(cycle);
        const bool qPrevious = before != chain.begin();
        const std::int32_t previous = qPrevious ? std::prev(before)->first : 0;
        if (qPrevious) oApplyEffects(counted, key, previous, -1, &touched);
        if (old != chain.end()) {
            oApplyEffects(counted, key, cycle, -1, &touched);
            oAddActive(counted, cycle, old->second, -1, touched);
            chain.erase(old);
            counted.present[cycle].erase(key);
        }
        if (now) {
            chain.emplace(cycle, *now);
            counted.present[cycle].insert(key);
            oAddActive(counted, cycle, *now, 1, touched);
            oApplyEffects(counted, key, cycle, 1, &touched);
        }
        if (qPrevious) oApplyEffects(counted, key, previous, 1, &touched);
    }

    static void oAddActive(TzCountDate& counted, std::int32_t cycle, const TzMoldCopies& copies, std::int64_t sign,
                           std::vector<TzCell>& touched) {
        for (const auto& [moldId, qty] : copies) {
            counted.active[cycle][moldId] += sign * qty;
            touched.emplace_back(cycle, moldId);
        }
    }

    // What the position's load in the cycle gives up, against its next load or none after it:
    // each copy blocked from the cycle after to its next load, those its next load does not
    // carry again to the lag's end, and those it carries again after idle cycles remounted,
    // within the lag, in the loaded cycles alone (all of them, or `only`).
    void oApplyEffects(TzCountDate& counted, const std::wstring& key, std::int32_t from, std::int64_t sign,
                       std::vector<TzCell>* touched, std::optional<std::int32_t> only = std::nullopt) {
        if (gLag() < 1) return;
        const std::map<std::int32_t, TzMoldCopies>& chain = counted.positions.at(key);
        const auto load = chain.find(from);
        const auto next = std::next(load);
        const std::int64_t last = std::min<std::int64_t>(std::int64_t{from} + gLag(), counted.slotCount);
        const bool qNext = next != chain.end();
        const std::int64_t nextCycle = qNext ? next->first : last + 1;
        const bool qIdleBetween = qNext && nextCycle > std::int64_t{from} + 1;
        for (const auto& [moldId, carried] : load->second) {
            std::int64_t kept = 0;
            if (qNext) {
                const auto again = next->second.find(moldId);
                if (again != next->second.end()) kept = std::min(again->second, carried);
            }
            const auto add = [&](std::map<std::int32_t, TzMoldCopies>& into, std::int64_t copies, std::int64_t first,
                                 std::int64_t end) {
                if (only) {
                    if (*only >= first && *only <= end) into[*only][moldId] += sign * copies;
                    return;
                }
                const auto begin = counted.loaded.lower_bound(static_cast<std::int32_t>(std::min<std::int64_t>(
                    first, std::numeric_limits<std::int32_t>::max())));
                for (auto at = begin; at != counted.loaded.end() && *at <= end; ++at) {
                    into[*at][moldId] += sign * copies;
                    touched->emplace_back(*at, moldId);
                }
            };
            add(counted.blocked, carried, std::int64_t{from} + 1, std::min(last, nextCycle - 1));
            if (carried > kept) add(counted.blocked, carried - kept, nextCycle, last);
            if (qIdleBetween && kept >= 1 && nextCycle <= last) add(counted.remounted, kept, nextCycle, last);
        }
    }

    std::int64_t gAvailable(const std::wstring& moldId) {
        const auto found = available.find(moldId);
        if (found != available.end()) return found->second;
        return available.emplace(moldId, problem.factory.moldManager.gAvailableCount(moldId)).first->second;
    }

    static std::int64_t gCopies(const std::map<std::int32_t, TzMoldCopies>& by, std::int32_t cycle,
                                const std::wstring& moldId) {
        const auto atCycle = by.find(cycle);
        if (atCycle == by.end()) return 0;
        const auto copies = atCycle->second.find(moldId);
        return copies == atCycle->second.end() ? 0 : copies->second;
    }

    // The touched cells judged anew: a mold active in the cycle against the copies available.
    void oJudge(const std::wstring& date, TzCountDate& counted, std::vector<TzCell>& touched) {
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        for (const auto& [cycle, moldId] : touched) {
            auto& findings = counted.findings[cycle];
            const auto had = findings.find(moldId);
            if (had != findings.end()) {
                findings.erase(had);
                --findingCount;
            }
            const std::int64_t active = gCopies(counted.active, cycle, moldId);
            if (active < 1) continue;
            const std::int64_t blocked = gCopies(counted.blocked, cycle, moldId) +
                                         (idle == TzIdleArmCopies::KeptMounted ? 0
                                                                               : gCopies(counted.remounted, cycle, moldId));
            const std::int64_t copies = gAvailable(moldId);
            if (!qShort(active, blocked, copies)) continue;
            std::vector<TzDiagnostic> finding;
            oAddFinding(finding, date, cycle, moldId, active, blocked, copies);
            findings.emplace(moldId, std::move(finding.front()));
            ++findingCount;
        }
    }
};

TzMoldAvailabilityCount::TzMoldAvailabilityCount(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                                 TzIdleArmCopies idle)
    : state_(std::make_unique<TzState>(candidate, problem, idle)) {}

TzMoldAvailabilityCount::~TzMoldAvailabilityCount() = default;

void TzMoldAvailabilityCount::oRecount(const std::wstring& date, const std::wstring& machineId,
                                       const std::wstring& armId, std::int32_t cycle) {
    TzState& state = *state_;
    // A list of machine days that moved or changed is indexed and counted anew.
    if (state.candidate.machineDays.data() != state.indexedDays ||
        state.candidate.machineDays.size() != state.indexedCount) {
        state.oCountAll();
        return;
    }
    state.oRecount(date, machineId, armId, cycle);
}

bool TzMoldAvailabilityCount::qAccepted() const { return state_->findingCount == 0; }

TzScheduleEditResult TzMoldAvailabilityCount::gResult() const {
    std::vector<TzDiagnostic> reasons;
    reasons.reserve(state_->findingCount);
    for (const auto& [date, counted] : state_->dates)
        for (const auto& [cycle, findings] : counted.findings)
            for (const auto& [moldId, finding] : findings) reasons.push_back(finding);
    return gAvailabilityResult(std::move(reasons));
}

TzScheduleEditResult gScheduleMoldAvailabilityDiagnostics(const TzFactoryScheduleCand& candidate,
                                                          const TzProblem& problem, TzIdleArmCopies idle) {
    return gAvailabilityResult(TzMoldAvailabilityCheck(candidate, problem, idle).gFindings());
}

TzScheduleEditResult gEditedMoldAvailability(const TzFactoryScheduleCand& unchanged,
                                             const TzFactoryScheduleCand& edited, const TzProblem& problem) {
    std::vector<TzDiagnostic> findings = TzMoldAvailabilityCheck(edited, problem, TzIdleArmCopies::GivenUp).gFindings();
    if (findings.empty()) return gAvailabilityResult({});
    const TzHeldRemounts held = TzMoldAvailabilityCheck(unchanged, problem, TzIdleArmCopies::GivenUp).gHeldRemounts();
    if (!held.empty()) findings = TzMoldAvailabilityCheck(edited, problem, TzIdleArmCopies::GivenUp, &held).gFindings();
    return gAvailabilityResult(std::move(findings));
}

struct TzEditedMoldAvailability::TzState {
    const TzProblem& problem;
    std::map<std::wstring, std::int32_t> slotCounts;  // by configured date
    TzHeldRemounts held;             // of the unchanged plan
    TzDatedFindings plain;           // of base, given up
    TzDatedFindings beside;          // of base, given up beside the held remounts (when there are some)

    // The first finding, in date order, of the edited candidate: base's on the dates left alone,
    // the days' own on theirs.
    std::optional<TzDiagnostic> gFirst(const TzDatedFindings& kept, const TzAvailabilityDates& changed,
                                       const std::map<std::wstring, std::vector<const TzMachineDay*>>& days,
                                       const TzHeldRemounts* beside) const {
        const TzDatedFindings fresh = TzMoldAvailabilityCheck::gOfDates(changed, problem, beside).gDatedFindings();
        auto left = kept.begin();
        while (left != kept.end() && days.contains(left->first)) ++left;
        if (!fresh.empty() && (left == kept.end() || fresh.begin()->first < left->first))
            return fresh.begin()->second.front();
        if (left != kept.end()) return left->second.front();
        return std::nullopt;
    }
};

TzEditedMoldAvailability::TzEditedMoldAvailability(const TzFactoryScheduleCand& unchanged,
                                                   const TzFactoryScheduleCand& base, const TzProblem& problem)
    : state_(std::make_unique<TzState>(TzState{problem, {}, {}, {}, {}})) {
    TzState& state = *state_;
    for (const auto& [date, work] : gConfiguredAvailabilityDates(problem)) state.slotCounts.emplace(date, work.slotCount);
    state.plain = TzMoldAvailabilityCheck(base, problem, TzIdleArmCopies::GivenUp).gDatedFindings();
    state.held = TzMoldAvailabilityCheck(unchanged, problem, TzIdleArmCopies::GivenUp).gHeldRemounts();
    if (!state.held.empty())
        state.beside = TzMoldAvailabilityCheck(base, problem, TzIdleArmCopies::GivenUp, &state.held).gDatedFindings();
}

TzEditedMoldAvailability::~TzEditedMoldAvailability() = default;

TzScheduleEditResult TzEditedMoldAvailability::gResult(
    const std::map<std::wstring, std::vector<const TzMachineDay*>>& days) const {
    const TzState& state = *state_;
    TzAvailabilityDates changed;
    for (const auto& [date, list] : days) {
        const auto configured = state.slotCounts.find(date);
        if (configured == state.slotCounts.end()) continue;
        changed[date] = {configured->second, list};
    }
    // As gEditedMoldAvailability: the held remounts matter only to a candidate with findings.
    const std::optional<TzDiagnostic> plain = state.gFirst(state.plain, changed, days, nullptr);
    if (!plain) return gAvailabilityResult({});
    if (state.held.empty()) return gAvailabilityResult({*plain});
    const std::optional<TzDiagnostic> beside = state.gFirst(state.beside, changed, days, &state.held);
    if (!beside) return gAvailabilityResult({});
    return gAvailabilityResult({*beside});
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
