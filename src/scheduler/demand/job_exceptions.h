#pragma once
// Why demand stayed open after a solve: each job with good pieces still to plan gets one
// planner reason code, chosen by a fixed precedence from the evidence that refused arm-load
// candidates left behind, with a sentence for the planner. Owners that no solve could serve
// (their start-by day lies after the plan, or no machine day of the plan can run them) get
// their exception without a solve.
#include <cstdint>
#include <string>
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
// One exception per state with pieces still to plan, then the computed ones of other owners.
std::vector<TzJobException> gJobExceptions(const TzProblem& problem, const std::vector<TzJobState>& states,
                                           const std::vector<TzArmLoadCandidate>& candidates,
                                           const TzProductQuantityMap& quantities);
