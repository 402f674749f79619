#include "scheduler/solve/machine_day_order.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "foundation/decimal_text.h"
#include "scheduler/demand/job_states.h"
#include "scheduler/demand/sharing_decisions.h"
#include "scheduler/demand/yield_arithmetic.h"
#include "scheduler/solve/arm_copy_bound.h"
#include "scheduler/solve/layout_bridge.h"
#include "scheduler/solve/solve_workers.h"

namespace {

constexpr std::int64_t kMaxSizeUm = std::numeric_limits<std::int64_t>::max();

// Fixed notation with six decimals, independent of any locale.
void oAppendWeight(std::wstring& out, double kilograms) {
    char digits[400];
    const auto written = std::to_chars(digits, digits + sizeof digits, kilograms, std::chars_format::fixed, 6);
    out.append(digits, written.ptr);
}

// The machine and its available arms: the part of a fit question that a machine day gives.
std::wstring gConfigSignature(const TzMachineDayConfig& config) {
    std::wstring out = config.machineId;
    for (const TzMachineArm& arm : config.arms) {
        if (!arm.qAvailable) continue;
        const TqArmSpec& spec = arm.armSpec;
        out += L"|arm:";
        out += arm.armId;
        out += arm.qLayoutCapable ? L"|layout:1" : L"|layout:0";
        out += L"|type:";
        out += spec.gArmTypeKey();
        const std::pair<const wchar_t*, std::int64_t> lengths[] = {
            {L"|sd:", spec.straightSpiderDiameterUm},     {L"|cd:", spec.centerDeadHeightUm},
            {L"|od:", spec.offsetArmSpiderDiameterUm},    {L"|oy:", spec.offsetArmSpiderYOffsetUm},
            {L"|oh:", spec.offsetArmHorzDiameterUm},      {L"|rd:", spec.rotationEnvelopeDiameterUm},
        };
        for (const auto& [label, lengthUm] : lengths) {
            out += label;
            oAppendDecimal(out, lengthUm);
        }
        out += L"|mw:";
        oAppendWeight(out, spec.maxLoadWeightKg);
        out += L"|risers:";
        for (const std::int64_t heightUm : spec.offsetArmRiserHeightsUm) {
            oAppendDecimal(out, heightUm);
            out += L',';
        }
    }
    return out;
}

// The part of a fit question that the job gives.
std::wstring gJobSignature(const TzJob& job, const std::wstring& moldId, std::int32_t count) {
    std::wstring out = L"|" + job.productId + L"|" + moldId + L"|";
    oAppendDecimal(out, count);
    return out;
}

std::int64_t gSaturatingTimes(std::int64_t value, std::int64_t factor) {
    return value > kMaxSizeUm / factor ? kMaxSizeUm : value * factor;
}

// What one job brings to every machine day, worked out once per call.
struct TzJobFacts {
    const TzJob* job = nullptr;
    const TqMold* mold = nullptr;
    std::int32_t candidateCount = 0;
    std::int64_t baseValue = 0;     // the value without the fit count's part
    std::int64_t valuePerFit = 0;  // what each copy that fits adds
    std::size_t questionIndex = 0;  // distinct (product, mold, count) of the call
};

// The fit-count memo of one call. A fit question is the machine day's part and the job's part
// of its signature; each part is interned once, so that a question is found by two numbers
// rather than by comparing long texts for every job of every machine day.
struct TzFitMemo {
    std::map<std::wstring, std::size_t> configParts;
    std::map<std::wstring, std::size_t> jobParts;
    std::vector<std::vector<std::int32_t>> fitCounts;  // [config part][job part], -1 unknown
};

std::optional<TzJobFacts> gJobFacts(const TzProblem& problem, const TzJob& job, TzFitMemo& memo) {
    // A job whose mold the problem lacks has nothing to value (a validated problem has none).
    const TqMold* mold = problem.factory.moldManager.gMoldByMoldId(job.moldId);
    if (mold == nullptr) return std::nullopt;
    const TzJobQuantities quantities = gJobQuantities(job, mold);
    const std::int64_t quantity = quantities.targetToMakeGoodQty;
    if (quantity < 1) return std::nullopt;
    TzJobFacts facts;
    facts.job = &job;
    facts.mold = mold;
    const std::int64_t partsPerCycle = mold->partsPerCycle;
    const std::int64_t cycles = partsPerCycle == 0 ? 0 : (partsPerCycle + quantity - 1) / partsPerCycle;
    facts.candidateCount = static_cast<std::int32_t>(std::min<std::int64_t>(mold->moldCount, cycles));
    facts.baseValue = (quantities.minToMakeGoodQty > 0 ? 2000000 : 0) + std::int64_t{job.priority} * 100 +
                      std::min<std::int64_t>(quantity, 100);
    const std::int64_t x = mold->footprintXUm / 1000;
    const std::int64_t z = mold->footprintZUm / 1000;
    facts.valuePerFit = std::min<std::int64_t>(x * z / 10, 500000) + 1000 * std::max(x, z);
    const auto [part, qNew] =
        memo.jobParts.try_emplace(gJobSignature(job, job.moldId, facts.candidateCount), memo.jobParts.size());
    facts.questionIndex = part->second;
    return facts;
}

// The largest count, from the candidate count down, that an available arm accepts: an arm
// without layout geometry accepts any, an arm with it a count that it fits whole on its own.
std::int32_t gFitCount(const TzProblem& problem, const TzMachineDayConfig& config, const TzJobFacts& facts) {
    if (facts.candidateCount < 1 || config.arms.empty()) return 0;
    // Each arm is asked only counts it can hold at all (gArmCopyBound): a larger count never
    // fits whole, so leaving it out changes no answer and spares a solve per copy of the mold.
    std::vector<std::int32_t> armTops;
    std::int32_t top = 0;
    for (const TzMachineArm& arm : config.arms) {
        if (!arm.qAvailable) continue;
        if (!arm.qLayoutCapable) return facts.candidateCount;
        const std::optional<std::int32_t> bound = gArmCopyBound(arm.armSpec, *facts.mold);
        armTops.push_back(bound ? std::min(*bound, facts.candidateCount) : facts.candidateCount);
        top = std::max(top, armTops.back());
    }
    for (std::int32_t c = top; c >= 1; --c) {
        std::size_t armIndex = 0;
        for (const TzMachineArm& arm : config.arms) {
            if (!arm.qAvailable) continue;
            if (c > armTops[armIndex++]) continue;
            const TqLayoutResult layout = gCheckSchedulerEmptyArmLoad(problem, arm.armSpec, {*facts.mold}, {c});
            if (layout.feasible && layout.placedCount >= c) return c;
        }
    }
    return 0;
}

// Eligibility of each job on each machine, asked once per call.
struct TzEligibility {
    std::map<std::wstring, std::size_t> machineOrdinals;
    std::vector<std::vector<std::int8_t>> byJob;  // [job][machine ordinal]: -1 not asked, 0 no, 1 yes

    bool qEligible(const TzProblem& problem, std::size_t jobIndex, const TzJobFacts& facts,
                   const std::wstring& machineId) {
        const std::size_t machine = machineOrdinals.try_emplace(machineId, machineOrdinals.size()).first->second;
        std::vector<std::int8_t>& known = byJob[jobIndex];
        if (known.size() <= machine) known.resize(machine + 1, -1);
        if (known[machine] < 0) {
            TzJobState state;
            state.job = facts.job;
            state.mold = facts.mold;
            known[machine] = qJobStateEligibleForMachine(problem, state, machineId) ? 1 : 0;
        }
        return known[machine] == 1;
    }
};

// A fit question of the call, asked of the first machine day whose part it is.
struct TzFitQuestion {
    const TzMachineDayConfig* config = nullptr;
    const TzJobFacts* facts = nullptr;
    std::size_t configPart = 0;
};

// The config part of a machine day, its fit counts made room for; a new fit question of one of
// its eligible jobs is noted in `questions` (its count set to 0 until it is answered).
std::size_t gNoteFitQuestions(const TzProblem& problem, const TzMachineDayConfig& config,
                              const std::vector<std::optional<TzJobFacts>>& jobs, TzFitMemo& memo,
                              TzEligibility& eligibility, std::vector<TzFitQuestion>& questions) {
    const auto [part, qNew] = memo.configParts.try_emplace(gConfigSignature(config), memo.configParts.size());
    if (qNew) memo.fitCounts.emplace_back();
    std::vector<std::int32_t>& fitCounts = memo.fitCounts[part->second];
    fitCounts.resize(memo.jobParts.size(), -1);
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        if (!jobs[j] || !eligibility.qEligible(problem, j, *jobs[j], config.machineId)) continue;
        std::int32_t& fitCount = fitCounts[jobs[j]->questionIndex];
        if (fitCount >= 0) continue;
        fitCount = 0;
        questions.push_back({&config, &*jobs[j], part->second});
    }
    return part->second;
}

// The machine day's priority from the answered fit counts of its config part.
std::int64_t gPriority(const TzProblem& problem, const TzMachineDayConfig& config,
                       const std::vector<std::optional<TzJobFacts>>& jobs, const std::vector<std::int32_t>& fitCounts,
                       TzEligibility& eligibility) {
    std::int64_t priority = 0;
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        if (!jobs[j]) continue;
        const TzJobFacts& facts = *jobs[j];
        if (!eligibility.qEligible(problem, j, facts, config.machineId)) continue;
        const std::int32_t fitCount = fitCounts[facts.questionIndex];
        if (fitCount < 1) continue;
        priority = std::max(priority, facts.baseValue + fitCount * facts.valuePerFit);
    }
    return priority;
}

}  // namespace

bool qMachineDayOrderBefore(const TzMachineDayOrderEntry& a, const TzMachineDayOrderEntry& b) {
    if (a.config->date != b.config->date) return a.config->date < b.config->date;
    if (a.priority != b.priority) return a.priority > b.priority;
    if (a.machineSizeUm != b.machineSizeUm) {
        return a.machineSizeUm > 0 && (b.machineSizeUm <= 0 || b.machineSizeUm > a.machineSizeUm);
    }
    return a.configIndex < b.configIndex;
}

std::wstring gEmptyArmFitSignature(const TzMachineDayConfig& config, const TzJob& job, const std::wstring& moldId,
                                   std::int32_t count) {
    return gConfigSignature(config) + gJobSignature(job, moldId, count);
}

std::int64_t gMachineSizeUm(const TzMachineDayConfig& config) {
    std::int64_t size = 0;
    if (!config.machineId.empty() && config.machineId[0] >= L'0' && config.machineId[0] <= L'9') {
        // Digits beyond what 64 bits hold saturate rather than wrap.
        std::int64_t number = 0;
        for (const wchar_t c : config.machineId) {
            if (c < L'0' || c > L'9') break;
            number = number > (kMaxSizeUm - (c - L'0')) / 10 ? kMaxSizeUm : number * 10 + (c - L'0');
        }
        size = gSaturatingTimes(number, 1000);
    }
    for (const TzMachineArm& arm : config.arms) {
        if (!arm.qAvailable || !arm.qLayoutCapable) continue;
        const TqArmSpec& spec = arm.armSpec;
        const std::int64_t armSizeUm = std::max(
            {spec.rotationEnvelopeDiameterUm, spec.straightSpiderDiameterUm, spec.offsetArmSpiderDiameterUm});
        if (armSizeUm > 0 && (size <= 0 || armSizeUm < size)) size = armSizeUm;
    }
    return size;
}

std::vector<TzMachineDayOrderEntry> gMachineDayOrderEntries(const TzProblem& problem, TzSolveTeam* team) {
    TzFitMemo memo;
    std::vector<std::optional<TzJobFacts>> jobs;
    jobs.reserve(problem.jobs.size());
    for (const TzJob& job : problem.jobs) jobs.push_back(gJobFacts(problem, job, memo));
    TzEligibility eligibility;
    eligibility.byJob.resize(jobs.size());

    std::vector<TzMachineDayOrderEntry> entries;
    std::vector<std::size_t> configPartOf;  // by entry; only read for an available machine day
    std::vector<TzFitQuestion> questions;
    for (std::size_t i = 0; i < problem.machineDayConfigs.size(); ++i) {
        const TzMachineDayConfig& config = problem.machineDayConfigs[i];
        if (config.date < problem.firstDate || config.date > problem.lastDate) continue;
        TzMachineDayOrderEntry& entry = entries.emplace_back();
        entry.config = &config;
        entry.configIndex = static_cast<std::int32_t>(i);
        entry.machineSizeUm = gMachineSizeUm(config);
        configPartOf.push_back(
            config.qAvailable ? gNoteFitQuestions(problem, config, jobs, memo, eligibility, questions) : 0);
    }
    // The fit questions are independent layout checks, answered on the team's threads.
    std::vector<std::int32_t> answers(questions.size(), 0);
    oRunSolveItems(team, questions.size(),
                   [&](std::size_t q) { answers[q] = gFitCount(problem, *questions[q].config, *questions[q].facts); });
    for (std::size_t q = 0; q < questions.size(); ++q)
        memo.fitCounts[questions[q].configPart][questions[q].facts->questionIndex] = answers[q];
    for (std::size_t e = 0; e < entries.size(); ++e)
        if (entries[e].config->qAvailable)
            entries[e].priority =
                gPriority(problem, *entries[e].config, jobs, memo.fitCounts[configPartOf[e]], eligibility);
    return entries;
}

std::vector<std::reference_wrapper<const TzMachineDayConfig>> gMachineDaySolveOrder(const TzProblem& problem,
                                                                                    TzSolveTeam* team) {
    std::vector<TzMachineDayOrderEntry> entries = gMachineDayOrderEntries(problem, team);
    std::stable_sort(entries.begin(), entries.end(), qMachineDayOrderBefore);
    std::vector<std::reference_wrapper<const TzMachineDayConfig>> order;
    order.reserve(entries.size());
    for (const TzMachineDayOrderEntry& entry : entries) order.emplace_back(*entry.config);
    return order;
}
