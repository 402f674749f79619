/*
 * Defines the state each thread holds for itself, so an install on one thread is not seen by
 * solves on another.
 */
#include "layout_state/layout_thread_state.h"

namespace tqlayout {

thread_local TqLayoutProfile* gpLayoutProfile = nullptr;
thread_local std::int64_t gMinimumMoldToMoldClearanceUm = 0;
thread_local bool gAllowOverhangWithinEnvelope = false;
thread_local TqShapeProbeLedger* gpShapeProbeLedger = nullptr;
thread_local const TqLayoutRuleProfile* gpShapeCandidateGateProfile = nullptr;
thread_local const TqSearchDeadline* gpShapeCandidateGateDeadline = nullptr;
thread_local const TqShapeProposalPolicy* gpShapeProposalPolicy = nullptr;
thread_local std::uint64_t gLayoutWorkStepCount = 0;

std::int64_t gMoldToMoldClearanceUm() { return gMinimumMoldToMoldClearanceUm < 0 ? 0 : gMinimumMoldToMoldClearanceUm; }

// Tests the raw clearance, so -5 counts as installed although gMoldToMoldClearanceUm reads it as
// 0. The two counters stay out: they are never restored, so one counted step would keep this true
// for the rest of the thread.
bool qLayoutThreadStateInstalled() {
    return gpLayoutProfile != nullptr || gMinimumMoldToMoldClearanceUm != 0 || gAllowOverhangWithinEnvelope ||
           gpShapeProbeLedger != nullptr || gpShapeCandidateGateProfile != nullptr ||
           gpShapeCandidateGateDeadline != nullptr || gpShapeProposalPolicy != nullptr;
}

}  // namespace tqlayout

thread_local std::uint64_t gLayoutAllocationFailureCount = 0;
