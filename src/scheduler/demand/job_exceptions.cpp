/*
 * Explains why demand stays unplanned, as one exception per job with a reason code, a sentence and
 * the refusals behind it. Refused arm loads are first condensed into evidence that holds a planner
 * code and the job and mold ids concerned. That evidence is then matched to the job states with
 * pieces remaining, and a fixed ranking picks the main reason. Accounts that could not be placed
 * at all are worked out separately from the quantities, and are added only for jobs not yet
 * listed.
 */
#include "scheduler/demand/job_exceptions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "scheduler/demand/quantity_state.h"
#include "scheduler/demand/sharing_decisions.h"
#include "scheduler/problem/problem.h"

namespace {

// Groups detailed refusal codes under the fewer codes that gPrimaryExceptionReason ranks. A code
// missing here is not lost: gPlannerReasonCode handles the layout prefix and passes the rest
// through unchanged.
constexpr std::array<std::pair<std::wstring_view, std::wstring_view>, 13> kPlannerReasonCodes{{
    {L"process_window_conflict", L"process_window_conflict"},
    {L"process_forbidden", L"process_window_conflict"},
    {L"mold_cap_in_cycle", L"mold_capacity_blocked"},
    {L"machine_ineligible", L"machine_eligibility_limited"},
    {L"job_machine_not_allowed", L"machine_eligibility_limited"},
    {L"arm_candidate_limit", L"candidate_pruned"},
    {L"compatibility_group_mismatch", L"same_spider_incompatible"},
    {L"process_class_mismatch", L"same_spider_incompatible"},
    {L"material_mismatch", L"same_spider_incompatible"},
    {L"special_feature_mismatch", L"same_spider_incompatible"},
    {L"wall_thickness_delta", L"same_spider_incompatible"},
    {L"heat_time_delta", L"same_spider_incompatible"},
    {L"historical_evidence_missing", L"same_spider_incompatible"},
}};

// The codes must match the results of gPrimaryExceptionReason and gComputedJobExceptions exactly,
// since any code not found here gets the capacity sentence.
constexpr std::array<std::pair<std::wstring_view, std::wstring_view>, 10> kReasonSentences{{
    {L"deferred_by_policy", L"Demand is deferrable and remains for a later plan."},
    {L"maximum_reached", L"One more production cycle would exceed a product's maximum to make."},
    {L"layout_rejected", L"Remaining demand has candidate arm loads rejected by Quorlix layout feasibility."},
    {L"process_window_conflict",
     L"Remaining demand cannot share an arm: the process windows conflict or the standing is forbidden."},
    {L"same_spider_incompatible",
     L"Remaining demand could not share a same-spider mold group under process compatibility rules."},
    {L"mold_capacity_blocked", L"Remaining demand is limited by physical mold count or same-day mold transfer lag."},
    {L"machine_eligibility_limited", L"Remaining demand is limited by machine eligibility rules."},
    {L"candidate_pruned", L"Remaining demand had generated candidates pruned by the current beam limits."},
    {L"start_by_after_window", L"Start by is after the plan's last date."},
    {L"no_machine_day_in_window", L"No allowed machine-day is available inside the plan's dates."},
}};
constexpr std::wstring_view kCapacitySentence =
    L"Remaining demand exceeds the opened machine-day capacity explored by this solve.";

const TzJob& gStateJob(const TzJobState& state) {
    if (state.job == nullptr) throw std::logic_error("a job state without its job");
    return *state.job;
}

bool qHolds(const std::vector<std::wstring>& codes, std::wstring_view code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// A machine day of the plan on which the owner's mold may run, on one of the owner's machines.
bool qMachineDayCanRun(const TzProblem& problem, const TzJobAccount& account) {
    // Stock accounts have no order, so the pointer stays null and the order's machine restriction
    // does not apply to them.
    const TzNettingOrder* order = account.demandKind == 0 ? &problem.orders.at(account.orderIndex) : nullptr;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        // Both ends of the plan are included.
        if (config.date < problem.firstDate || config.date > problem.lastDate) continue;
        if (!config.qAvailable || config.cycleSlotCount <= 0) continue;
        if (std::none_of(config.arms.begin(), config.arms.end(),
                         [](const TzMachineArm& arm) { return arm.qAvailable; }))
            continue;
        // The list counts only when the flag is set; a set flag with an empty list therefore rules
        // out every machine.
        if (order != nullptr && order->qAllowedMachineIds && !qHolds(order->allowedMachineIds, config.machineId))
            continue;
        if (gSharingEligibilityDecision(problem, account.moldId, config.machineId).qAllowed) return true;
    }
    return false;
}

TzJobException gComputedException(const TzProblem& problem, const TzJobAccount& account, std::wstring reasonCode) {
    TzJobException exception;
    exception.jobId = account.ownerId;
    exception.productId = account.productId;
    exception.moldId = account.moldId;
    if (account.demandKind == 0) {
        const TzNettingOrder& order = problem.orders.at(account.orderIndex);
        exception.dueDate = order.dueDate;
        exception.priority = order.priority;
    } else {
        // A stock account has no due date of its own, so the plan's last date stands in, and the
        // priority keeps its default.
        exception.dueDate = problem.lastDate;
    }
    exception.qCanDefer = account.minGoodQty == 0;
    // The account's quantities are narrowed to the 32-bit fields of the exception, so they have to
    // fit that range.
    exception.targetToMakeGoodQty = static_cast<std::int32_t>(account.targetToMakeGoodQty);
    exception.plannedGoodQty = static_cast<std::int32_t>(account.plannedGoodQty);
    exception.notPlacedGoodQty = static_cast<std::int32_t>(account.notPlacedGoodQty);
    exception.reasonCode = std::move(reasonCode);
    // The sentence is looked up by reasonCode, so this must follow the assignment above.
    exception.message = gJobExceptionMessage(exception);
    return exception;
}

}  // namespace

bool qHasRemainingDemand(const std::vector<TzJobState>& states) {
    return std::any_of(states.begin(), states.end(),
                       [](const TzJobState& state) { return state.remainingGoodQty > 0; });
}

std::wstring gPlannerReasonCode(const std::wstring& reasonCode) {
    // The exact table goes first and the prefix test second. A code beginning with layout_ becomes
    // layout_rejected, and one that is unknown to both comes back as it was.
    for (const auto& [code, plannerCode] : kPlannerReasonCodes) {
        if (code == reasonCode) return std::wstring(plannerCode);
    }
    if (reasonCode.starts_with(L"layout_")) return L"layout_rejected";
    return reasonCode;
}

std::wstring gCandidatePlannerReasonCode(const TzArmLoadCandidate& candidate) {
    // An explained sharing decision takes precedence over the candidate's own reason code. The
    // sharing pointer is followed without a test, so each candidate passed in must have one.
    if (candidate.sharing->qExplained) return gSharingPlannerReasonCode(candidate.sharing->kind);
    return gPlannerReasonCode(candidate.reasonCode);
}

bool qCandidateTouchesJob(const TzArmLoadCandidate& candidate, const TzJob& job) {
    // A direct mention of the job decides at once; the mold is considered only after that, because
    // other jobs may use the same mold.
    if (candidate.jobId == job.jobId || qHolds(candidate.jobIds, job.jobId)) return true;
    // A machine refusal of another job says nothing about this one, even on the same mold.
    if (candidate.reasonCode == L"job_machine_not_allowed" && !candidate.sharing->qExplained) return false;
    // A job without a mold id must not match by mold, or it would match any mold use whose id is
    // empty too.
    return !job.moldId.empty() &&
           std::any_of(candidate.moldQtys.begin(), candidate.moldQtys.end(),
                       [&job](const TzMoldQty& moldQty) { return moldQty.moldId == job.moldId; });
}

std::vector<std::wstring> gEvidenceReasonCodes(const TzJob& job, const std::vector<TzArmLoadCandidate>& candidates,
                                               std::int32_t& count) {
    // The count covers refusals while the result holds distinct codes in the order first met:
    // three refusals, two of them with the same code, give a count of 3 and two codes.
    count = 0;
    std::vector<std::wstring> codes;
    for (const TzArmLoadCandidate& candidate : candidates) {
        if (candidate.accepted || candidate.reasonCode.empty() || !qCandidateTouchesJob(candidate, job)) continue;
        ++count;
        std::wstring code = gCandidatePlannerReasonCode(candidate);
        if (!qHolds(codes, code)) codes.push_back(std::move(code));
    }
    return codes;
}

std::wstring gPrimaryExceptionReason(const TzJobState& state, const std::vector<std::wstring>& evidence,
                                     std::int32_t plannedGoodQty, const TzProductQuantityMap& quantities) {
    // The order of these tests is the ranking. An exhausted maximum comes before everything else,
    // even for a job that could be deferred, and deferral comes before any refusal evidence.
    if (state.mold != nullptr && qMoldCycleRoomExhausted(*state.mold, quantities)) return L"maximum_reached";
    if (gStateJob(state).minToMakeGoodQty < 1) return L"deferred_by_policy";
    // The ranking follows this list, not the order of the evidence: with candidate_pruned found
    // first and mold_capacity_blocked second, the result is mold_capacity_blocked.
    for (const wchar_t* code :
         {L"process_window_conflict", L"same_spider_incompatible", L"mold_capacity_blocked", L"layout_rejected"}) {
        if (qHolds(evidence, code)) return code;
    }
    // Machine eligibility is named only when nothing at all was planned. A job with 40 pieces
    // planned has evidently run somewhere, so it falls through to pruning or capacity.
    if (plannedGoodQty < 1 && qHolds(evidence, L"machine_eligibility_limited")) return L"machine_eligibility_limited";
    if (qHolds(evidence, L"candidate_pruned")) return L"candidate_pruned";
    return L"capacity_exhausted";
}

std::wstring gJobExceptionMessage(const TzJobException& exception) {
    for (const auto& [code, sentence] : kReasonSentences) {
        if (code == exception.reasonCode) return std::wstring(sentence);
    }
    return std::wstring(kCapacitySentence);
}

std::vector<TzJobException> gComputedJobExceptions(const TzProblem& problem, const TzProductQuantityMap& quantities) {
    std::vector<TzJobException> exceptions;
    for (const auto& [productId, entry] : quantities) {
        for (const TzJobAccount& account : entry->accounts) {
            // Only accounts with pieces not placed are considered, and the start-by reason is
            // tested before the machine days. An account that fits neither case is left out here,
            // as this function gives no capacity reason.
            if (account.notPlacedGoodQty == 0) continue;
            if (account.qNotPlaceable) {
                exceptions.push_back(gComputedException(problem, account, L"start_by_after_window"));
            } else if (!qMachineDayCanRun(problem, account)) {
                exceptions.push_back(gComputedException(problem, account, L"no_machine_day_in_window"));
            }
        }
    }
    return exceptions;
}

namespace {

// For each state with pieces still to plan, the places of the refusals touching its job, in
// candidate order: the refusals are read once, each job found by the ids a refusal holds, instead
// of every candidate being read again for every job.
std::vector<std::vector<std::size_t>> gJobEvidenceCandidates(const std::vector<TzJobState>& states,
                                                             const std::vector<TzRefusalEvidence>& refusals) {
    // The keys are views of the strings inside the jobs, so those jobs must stay unchanged while
    // the maps are in use. Several states may share one id, hence a list of places for each key.
    std::unordered_map<std::wstring_view, std::vector<std::size_t>> byJobId, byMoldId;
    for (std::size_t k = 0; k < states.size(); ++k) {
        if (states[k].remainingGoodQty <= 0) continue;
        const TzJob& job = gStateJob(states[k]);
        byJobId[job.jobId].push_back(k);
        if (!job.moldId.empty()) byMoldId[job.moldId].push_back(k);
    }
    // Has one list per state, including states with nothing remaining, so that the caller can
    // index it by the state's own place.
    std::vector<std::vector<std::size_t>> touching(states.size());
    const auto oTouch = [&touching](const std::vector<std::size_t>& jobs, std::size_t at) {
        for (const std::size_t k : jobs)
            if (touching[k].empty() || touching[k].back() != at) touching[k].push_back(at);
    };
    for (std::size_t at = 0; at < refusals.size(); ++at) {
        const TzRefusalEvidence& refusal = refusals[at];
        for (std::size_t i = 0; i < refusal.ids.size(); ++i) {
            // Ids before jobIdCount are job ids and the rest are mold ids. With a jobIdCount of 2
            // and three ids, the third is looked up among the molds, so a mold id that equals some
            // job id cannot match that job.
            const auto& index = i < refusal.jobIdCount ? byJobId : byMoldId;
            const auto found = index.find(*refusal.ids[i]);
            if (found != index.end()) oTouch(found->second, at);
        }
    }
    // A job touched twice by one candidate (by id and by mold, or by two mold uses) counts it once;
    // the places were appended in candidate order, so a repeat is always the last one.
    return touching;
}

}  // namespace

// Equal texts yield the same pointer, so each is stored once however many refusals mention it. The
// evidence keeps these pointers, so this object must outlive the evidence built with it.
const std::wstring* TzEvidenceTexts::gHeld(std::wstring_view text) {
    const auto found = texts_.find(text);
    if (found != texts_.end()) return &*found;
    return &*texts_.emplace(text).first;
}

// Appends without clearing, so evidence from several batches of candidates can be gathered in one
// list. Accepted candidates and those without a reason code leave no evidence.
void oAppendRefusalEvidence(std::vector<TzRefusalEvidence>& out, const std::vector<TzArmLoadCandidate>& candidates,
                            TzEvidenceTexts& texts) {
    for (const TzArmLoadCandidate& candidate : candidates) {
        if (candidate.accepted || candidate.reasonCode.empty()) continue;
        TzRefusalEvidence& refusal = out.emplace_back();
        refusal.plannerCode = texts.gHeld(gCandidatePlannerReasonCode(candidate));
        // A machine refusal of another job says nothing about this one, even on the same mold.
        const bool qMolds = candidate.reasonCode != L"job_machine_not_allowed" || candidate.sharing->qExplained;
        refusal.ids.reserve(1 + candidate.jobIds.size() + (qMolds ? candidate.moldQtys.size() : 0));
        refusal.ids.push_back(texts.gHeld(candidate.jobId));
        for (const std::wstring& jobId : candidate.jobIds) refusal.ids.push_back(texts.gHeld(jobId));
        // Must be read before the mold ids are appended, because it marks where the job ids end.
        refusal.jobIdCount = static_cast<std::uint32_t>(refusal.ids.size());
        if (qMolds)
            for (const TzMoldQty& moldQty : candidate.moldQtys) refusal.ids.push_back(texts.gHeld(moldQty.moldId));
    }
}

std::vector<TzJobException> gJobExceptions(const TzProblem& problem, const std::vector<TzJobState>& states,
                                           const std::vector<TzArmLoadCandidate>& candidates,
                                           const TzProductQuantityMap& quantities) {
    // Owns the strings that the evidence points to, so it has to live until the call below has
    // returned.
    TzEvidenceTexts texts;
    std::vector<TzRefusalEvidence> evidence;
    oAppendRefusalEvidence(evidence, candidates, texts);
    return gJobExceptionsFromEvidence(problem, states, evidence, quantities);
}

std::vector<TzJobException> gJobExceptionsFromEvidence(const TzProblem& problem, const std::vector<TzJobState>& states,
                                                       const std::vector<TzRefusalEvidence>& refusals,
                                                       const TzProductQuantityMap& quantities) {
    std::vector<TzJobException> exceptions;
    const std::vector<std::vector<std::size_t>> evidence = gJobEvidenceCandidates(states, refusals);
    // The refusals' planner codes are held once each: a code's place among the distinct codes,
    // in the order the jobs' evidence first needs them.
    std::vector<std::wstring> codes;
    // Looks codes up by pointer first, so the text is compared only once for each pointer. The
    // text search is still needed, because evidence built with different TzEvidenceTexts can hold
    // equal codes at different addresses.
    std::unordered_map<const std::wstring*, std::size_t> codeOf;
    std::vector<char> qCodeTaken;
    const auto gCodeOf = [&](std::size_t at) {
        const std::wstring* text = refusals[at].plannerCode;
        // The new entry provisionally gets the next free place. If the text is already known under
        // another pointer, the place found below replaces it, and codes does not grow.
        const auto [known, qNew] = codeOf.try_emplace(text, codes.size());
        if (!qNew) return known->second;
        const auto same = std::find(codes.begin(), codes.end(), *text);
        known->second = static_cast<std::size_t>(same - codes.begin());
        if (same == codes.end()) codes.push_back(*text);
        return known->second;
    };
    for (std::size_t k = 0; k < states.size(); ++k) {
        const TzJobState& state = states[k];
        if (state.remainingGoodQty <= 0) continue;
        const TzJob& job = gStateJob(state);
        TzJobException exception;
        exception.jobId = job.jobId;
        exception.productId = job.productId;
        exception.moldId = job.moldId;
        exception.dueDate = job.dueDate;
        exception.priority = job.priority;
        exception.qCanDefer = job.minToMakeGoodQty < 1;
        exception.targetToMakeGoodQty = job.targetToMakeGoodQty;
        exception.notPlacedGoodQty = state.remainingGoodQty;
        // Planned pieces are derived from the remainder: a target of 100 with 30 remaining gives
        // 70. The subtraction is done in 64 bits before narrowing.
        exception.plannedGoodQty =
            static_cast<std::int32_t>(std::int64_t{job.targetToMakeGoodQty} - state.remainingGoodQty);
        // Clears the marks for each job, while codes and codeOf carry over from job to job.
        qCodeTaken.assign(codes.size(), 0);
        for (const std::size_t at : evidence[k]) {
            const std::size_t code = gCodeOf(at);
            // gCodeOf may have just added a code for which there was no mark yet at the start of
            // this job.
            if (code >= qCodeTaken.size()) qCodeTaken.resize(code + 1, 0);
            if (qCodeTaken[code] != 0) continue;
            qCodeTaken[code] = 1;
            exception.evidenceReasonCodes.push_back(codes[code]);
        }
        // Counts the refusals touching the job, not the distinct codes collected above.
        exception.evidenceCandidateCount = static_cast<std::int32_t>(evidence[k].size());
        // Needs the evidence codes and the planned quantity, so both are filled in first; the
        // message in turn depends on this code.
        exception.reasonCode =
            gPrimaryExceptionReason(state, exception.evidenceReasonCodes, exception.plannedGoodQty, quantities);
        exception.message = gJobExceptionMessage(exception);
        exceptions.push_back(std::move(exception));
    }
    for (TzJobException& computed : gComputedJobExceptions(problem, quantities)) {
        // The entry built from a job state wins, since it also carries the evidence. Computed
        // entries already added are searched as well, so a second one with the same job id is
        // dropped.
        const bool qListed =
            std::any_of(exceptions.begin(), exceptions.end(),
                        [&computed](const TzJobException& listed) { return listed.jobId == computed.jobId; });
        if (!qListed) exceptions.push_back(std::move(computed));
    }
    return exceptions;
}
