#pragma once
// Why demand stayed open after a solve: each job with good pieces still to plan gets one
// planner reason code, chosen by a fixed precedence from the evidence that refused arm-load
// candidates left behind, with a sentence for the planner. Owners that no solve could serve
// (their start-by day lies after the plan, or no machine day of the plan can run them) get
// their exception without a solve.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "scheduler/demand/job_states.h"
#include "scheduler/demand/quantity_records.h"
#include "scheduler/problem/demand_records.h"
#include "scheduler/solve/schedule_candidates.h"

struct TzProblem;

struct TzJobException {
    std::wstring jobId;
    std::wstring productId;
    std::wstring moldId;
    std::wstring dueDate;
    std::int32_t priority = 0;
    bool qCanDefer = false;  // the job requires nothing
    std::int32_t targetToMakeGoodQty = 0;
    std::int32_t plannedGoodQty = 0;
    std::int32_t notPlacedGoodQty = 0;
    std::wstring reasonCode;
    std::wstring message;
    // Distinct planner reason codes of the refused candidates that touched the job, first seen first.
    std::vector<std::wstring> evidenceReasonCodes;
    std::int32_t evidenceCandidateCount = 0;

    bool operator==(const TzJobException&) const = default;
};

bool qHasRemainingDemand(const std::vector<TzJobState>& states);

// The planner's category of a candidate's own reason code; unlisted codes come back unchanged.
std::wstring gPlannerReasonCode(const std::wstring& reasonCode);
// A sharing refusal is categorised by the refusing rule's kind, whatever the reason code.
std::wstring gCandidatePlannerReasonCode(const TzArmLoadCandidate& candidate);
bool qCandidateTouchesJob(const TzArmLoadCandidate& candidate, const TzJob& job);
// The planner codes of the refused candidates touching the job; `count` receives how many did.
std::vector<std::wstring> gEvidenceReasonCodes(const TzJob& job, const std::vector<TzArmLoadCandidate>& candidates,
                                               std::int32_t& count);
std::wstring gPrimaryExceptionReason(const TzJobState& state, const std::vector<std::wstring>& evidence,
                                     std::int32_t plannedGoodQty, const TzProductQuantityMap& quantities);
std::wstring gJobExceptionMessage(const TzJobException& exception);

// Owners with pieces not placed that cannot start within the plan or have no machine day to
// run on, in product-id and account order.
std::vector<TzJobException> gComputedJobExceptions(const TzProblem& problem, const TzProductQuantityMap& quantities);

// Texts held once for the evidence that points at them; the pointers stay valid as long as the
// holder lives.
class TzEvidenceTexts {
public:
    const std::wstring* gHeld(std::wstring_view text);

private:
    struct TzHash {
        using is_transparent = void;
        std::size_t operator()(std::wstring_view text) const { return std::hash<std::wstring_view>{}(text); }
    };
    std::unordered_set<std::wstring, TzHash, std::equal_to<>> texts_;
};

// What one refused candidate (not accepted, with a reason) tells the job exceptions: its planner
// reason code and the ids that make it touch a job, the job ids it names (its job first) and
// then, unless it is a machine refusal of another job, the molds it uses. A solve keeps this
// alone of the candidates its machine days refused: a year's plan refused hundreds of thousands,
// and the answer prints nothing else of them.
struct TzRefusalEvidence {
    const std::wstring* plannerCode = nullptr;
    std::vector<const std::wstring*> ids;
    std::uint32_t jobIdCount = 0;  // the first ids are job ids, the rest mold ids
};

// Appends the evidence of the refusals among the candidates, in order, its texts held by `texts`.
void oAppendRefusalEvidence(std::vector<TzRefusalEvidence>& out, const std::vector<TzArmLoadCandidate>& candidates,
                            TzEvidenceTexts& texts);

// One exception per state with pieces still to plan, then the computed ones of other owners.
std::vector<TzJobException> gJobExceptions(const TzProblem& problem, const std::vector<TzJobState>& states,
                                           const std::vector<TzArmLoadCandidate>& candidates,
                                           const TzProductQuantityMap& quantities);
// The same from the evidence of the refused candidates, in candidate order.
std::vector<TzJobException> gJobExceptionsFromEvidence(const TzProblem& problem, const std::vector<TzJobState>& states,
                                                       const std::vector<TzRefusalEvidence>& evidence,
                                                       const TzProductQuantityMap& quantities);
