/*
 * Holds the stated arm cycle limits of a case against the bounds kept in a schedule candidate.
 * Control narrows step by step: a row picks one machine day by date and machine, each of its arm
 * objects picks one bound by arm id, and the arm's transfer and exposure objects are compared with
 * the details of that bound. A lookup that finds no day or no arm adds an error and ends that row
 * or arm, since nothing is left to compare. Findings collect in the one list passed through every
 * step, so later rows and arms are still checked after a mismatch.
 */
#include "selfcheck/schedule/expect/arm_cycle_limit_expect.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "factory/case_factory.h"
#include "foundation/json_scanners.h"
#include "scheduler/problem/validate_topologies.h"
#include "scheduler/solve/arm_cycle_bounds.h"
#include "scheduler/timing/calendar.h"
#include "selfcheck/schedule/expect/dated_records.h"
#include "selfcheck/schedule/expect/process_number_expect.h"
#include "selfcheck/schedule/timing/timing_expect_primitives.h"

namespace zarncli {
namespace {

// Tests for the key and not for its value, so a member stated as an empty string still counts as
// stated and is compared.
bool qLimitRowHas(std::string_view text, std::string_view key) { return gJsonValueOffset(text, key) != kJsonNpos; }

// A stated transfer minute against an absolute minute of the bound's transfer, counted from the
// base minute; an unknown minute compares as 0 and unknown.
void oExpectTransferMinute(std::string_view transferText, std::string_view key,
                           const std::optional<std::int64_t>& minute, std::int64_t baseMinute, TqCliErrorList& errors) {
    // With a base minute of 1000, a transfer minute of 1090 is compared as 90. The value is read
    // only after has_value, because dereferencing an empty optional is undefined.
    oExpectProcessNumber(transferText, key, minute.has_value(), minute.has_value() ? *minute - baseMinute : 0, errors);
}

void oExpectBoundTransfer(const TzProblem& problem, const std::wstring& date, const TzArmCycleBound& bound,
                          const std::string& transferText, TqCliErrorList& errors) {
    // The transfer is optional on the bound. A row that states one against a bound without it gets
    // this single finding, and the return keeps the dereference below from reaching an empty
    // optional.
    if (!bound.transfer.has_value()) {
        oExpectBool(L"bound has transfer detail", false, true, errors);
        return;
    }
    const TzCopyTransfer& transfer = *bound.transfer;
    oExpectTimingText("copy", transfer.copy, transferText, errors);
    oExpectTimingText("holderMachineId", transfer.holderMachineId, transferText, errors);
    // Both minutes are measured from this one point, the row's date at the machine-day start. A
    // minute before it comes out negative: base 1000 and arrival 970 give -30.
    const std::int64_t baseMinute = gTimelineAbsoluteMinute({date, problem.editPolicy.machineDayStartMinute});
    oExpectTransferMinute(transferText, "arrival", transfer.arrivalMinute, baseMinute, errors);
    oExpectTransferMinute(transferText, "mountBegin", transfer.mountBeginMinute, baseMinute, errors);
}

// A bound of another kind is reported first, but the comparisons still run. They can, because the
// exposure is a plain member of the bound and needs no presence test, unlike the transfer.
void oExpectBoundExposure(const TzArmCycleBound& bound, const std::string& exposureText, TqCliErrorList& errors) {
    oExpectBool(L"exposure witness has exposure bound", bound.cyclesBound == TzCyclesBound::Exposure, true, errors);
    const TzBoundExposure& exposure = bound.exposure;
    oExpectTimingText("witnessedArmId", exposure.witnessedArmId, exposureText, errors);
    oExpectProcessNumber(exposureText, "witnessedCycleIndex", true, exposure.witnessedCycleIndex, errors);
    oExpectTimingText("phase", gCyclePhaseName(exposure.phase), exposureText, errors);
    oExpectProcessNumber(exposureText, "actualMinutes", true, exposure.actualMinutes, errors);
    oExpectProcessNumber(exposureText, "maximumMinutes", true, exposure.maximumMinutes, errors);
    oExpectTimingText("moldId", exposure.moldId, exposureText, errors);
}

void oExpectArmBound(const TzProblem& problem, const std::wstring& date, const std::wstring& rowLabel,
                     const TzMachineDay& day, const std::string& arm, TqCliErrorList& errors) {
    const std::wstring armId = gOptionalJsonString(arm, "armId", L"");
    // The first bound with the arm's id decides. The pointer refers into the day's own list, which
    // stays unchanged while the bound is compared.
    const TzArmCycleBound* bound = nullptr;
    for (const TzArmCycleBound& candidate : day.armCycleBounds) {
        if (candidate.armId == armId) {
            bound = &candidate;
            break;
        }
    }
    if (bound == nullptr) {
        errors.push_back(rowLabel + L": missing arm " + armId);
        return;
    }
    oExpectProcessNumber(arm, "cycleLimit", true, bound->cycleLimit, errors);
    oExpectTimingText("cyclesBound", gCyclesBoundName(bound->cyclesBound), arm, errors);
    oExpectProcessNumber(arm, "refusedCycleIndex", true, bound->refusedCycleIndex, errors);
    oExpectProcessNumber(arm, "witnessEndMinuteOfDay", true, bound->witnessEndMinuteOfDay, errors);
    // The two witness texts are compared only when the arm object has their keys, while the four
    // members above go to their comparisons without such a test.
    if (qLimitRowHas(arm, "witnessShotId")) oExpectTimingText("witnessShotId", bound->witnessShotId, arm, errors);
    if (qLimitRowHas(arm, "witnessCode")) oExpectTimingText("witnessCode", bound->witnessCode, arm, errors);
    // An empty scope text counts as no transfer stated and skips the comparison; the exposure
    // below is handled the same way.
    const std::string transferText = gJsonScopeText(arm, "transfer", '{', '}', false);
    if (!transferText.empty()) oExpectBoundTransfer(problem, date, *bound, transferText, errors);
    const std::string exposureText = gJsonScopeText(arm, "exposure", '{', '}', false);
    if (!exposureText.empty()) oExpectBoundExposure(*bound, exposureText, errors);
}

// Order counts as well as membership: stated A, B against bounds B, A is a mismatch. The size test
// comes first, so the shared index stays inside both lists.
bool qArmIdsExact(const std::vector<std::wstring>& stated, const TzMachineDay& day) {
    if (stated.size() != day.armCycleBounds.size()) return false;
    for (std::size_t i = 0; i < stated.size(); ++i) {
        if (stated[i] != day.armCycleBounds[i].armId) return false;
    }
    return true;
}

void oExpectArmCycleLimitRow(const TzProblem& problem, const TzFactoryScheduleCand& candidate, const std::string& row,
                             TqCliErrorList& errors) {
    // The row's own strings are read without the arm objects, whose members could shadow them.
    const std::string own = gJsonWithoutRootMembers(row, {"arms", "armIdsExact"});
    const std::wstring date = gOptionalJsonString(own, "date", L"");
    const std::wstring machineId = gOptionalJsonString(own, "machineId", L"");
    const std::wstring rowLabel = L"armCycleLimits " + date + L"|" + machineId;
    const TzMachineDay* day = gDatedRecord(candidate.machineDays, date, machineId);
    // Everything below reads the day, so a row without one ends here with one error, and its arms
    // are not looked up.
    if (day == nullptr) {
        errors.push_back(rowLabel + L": missing day");
        return;
    }
    const TzBoundReading& reading = day->boundReading;
    // A row that leaves out its reading is compared with the empty text, so the state is checked
    // for every row that finds its day.
    oExpectText(rowLabel + L" reading", gBoundReadingStateName(reading.state), gOptionalJsonString(own, "reading", L""),
                errors);
    // One buffer serves both optional members below; each use is guarded by the success of its own
    // read.
    std::wstring stated;
    if (qJsonString(own, "readingCode", stated)) oExpectText(rowLabel + L" readingCode", reading.code, stated, errors);
    // This is a substring test, so a row may name just the telling part of a reference. An empty
    // text asks for nothing and is skipped.
    if (qJsonString(own, "readingRefContains", stated) && !stated.empty() && reading.ref.find(stated) == std::wstring::npos)
        oExpectBool(rowLabel + L" readingRefContains", false, true, errors);
    // Taken from the whole row, because this member and the arms were removed from the reduced
    // text that the strings above are read from.
    if (qLimitRowHas(row, "armIdsExact") && !qArmIdsExact(gJsonArrayStrings(row, "armIdsExact"), *day))
        oExpectBool(rowLabel + L" exact arm membership", false, true, errors);
    for (const std::string& arm : gJsonObjectTexts(gJsonScopeText(row, "arms", '[', ']', false)))
        oExpectArmBound(problem, date, rowLabel, *day, arm, errors);
}

}  // namespace

void oExpectArmCycleLimits(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                           const std::vector<std::string>& rows, TqCliErrorList& errors) {
    for (const std::string& row : rows) oExpectArmCycleLimitRow(problem, candidate, row, errors);
}

}  // namespace zarncli
