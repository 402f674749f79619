/*
 * Gives layout records value equality and a shared blank answer, and names two enums through views
 * of string literals, which never expire.
 */
#include "scheduler/solve/schedule_records.h"

#include <memory>
#include <tuple>

#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/schedule_result.h"

const std::shared_ptr<const TqLayoutResult>& gNoLayoutResult() {
    // Built once on the first call, even when several threads default-construct records at the
    // same time.
    static const std::shared_ptr<const TqLayoutResult> none = std::make_shared<const TqLayoutResult>();
    return none;
}

bool TzArmCycleLayout::operator==(const TzArmCycleLayout& other) const {
    // layoutResult stays out of this tuple, which would compare it by address and tell equal
    // answers in separate objects apart.
    const auto members = [](const TzArmCycleLayout& r) {
        return std::tie(r.layoutRecordKey, r.arm, r.date, r.cycleIndex, r.moldQtys, r.fitRepresentations, r.fitFidelity,
                        r.fitFailureClass, r.fitClaim);
    };
    // A shared answer skips the deep comparison; otherwise both pointers are dereferenced, so
    // neither may be null.
    return members(*this) == members(other) &&
           (layoutResult == other.layoutResult || *layoutResult == *other.layoutResult);
}

std::wstring_view gArmLoadCandidateSourceName(TzArmLoadCandidateSource source) {
    switch (source) {
        case TzArmLoadCandidateSource::AbstractOnly: return L"abstract_only";
        case TzArmLoadCandidateSource::LayoutBacked: return L"layout_backed";
        default: return L"unknown";
    }
}

std::wstring_view gResultCodeName(TzResultCode code) {
    switch (code) {
        case TzResultCode::Ok: return L"ok";
        case TzResultCode::Partial: return L"partial";
        case TzResultCode::SkeletonOnly: return L"skeleton_only";
        case TzResultCode::InvalidProblem: return L"invalid_problem";
        // A result still at Building (0) reads "unknown" too.
        default: return L"unknown";
    }
}
