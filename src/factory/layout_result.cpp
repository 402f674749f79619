/*
 * Maps result and diagnostic codes to fixed text keys by table position, and supplies the default
 * orientation list.
 */
#include "factory/layout_result.h"

const wchar_t* gLayoutResultCodeKey(TqLayoutResultCode code) {
    static constexpr const wchar_t* kKeys[] = {
        L"feasible",
        L"partial",
        L"invalid_request",
        L"infeasible",
        L"empty_request",
        L"missing_arm_geometry",
        L"invalid_mold_footprint",
        L"missing_mold_weight",
        L"invalid_request_quantities",
        L"exceeds_envelope",
        L"insufficient_spider_space",
        L"mixed_envelope_and_space",
        L"manual_constraints_unsatisfied",
        L"exceeds_weight_capacity",
    };
    const auto value = static_cast<std::int32_t>(code);
    // Result codes start at 1, so code 1 reads entry 0, "feasible". A new code needs its key in
    // matching order and a higher bound here.
    if (value < 1 || value > 14) return L"unknown";
    return kKeys[value - 1];
}

const wchar_t* gLayoutDiagnosticCodeKey(TqLayoutDiagnosticCode code) {
    static constexpr const wchar_t* kKeys[] = {
        L"envelope_exceeded",         L"insufficient_spider_space", L"invalid_input",
        L"manual_constraint",         L"weight_capacity_exceeded",  L"geometry_asset_missing",
        L"geometry_asset_invalid",    L"geometry_pair_conflict",    L"geometry_envelope_conflict",
        L"geometry_deadline_expired",
    };
    const auto value = static_cast<std::int32_t>(code);
    // These codes start at 0 and index the table directly; 9 is the last entry.
    if (value < 0 || value > 9) return L"unknown";
    return kKeys[value];
}

// The four quarter turns in milli-degrees, each with a count of 0.
TqOrientationCounts gDefaultOrientationCounts() { return {{0, 0}, {90000, 0}, {180000, 0}, {270000, 0}}; }
