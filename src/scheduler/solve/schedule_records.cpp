#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/solve/schedule_result.h"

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
        default: return L"unknown";
    }
}
