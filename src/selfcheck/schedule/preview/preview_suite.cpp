/*
 * Checks previews and the exposure rules in four sections, each a function that takes one test
 * record and appends failure texts to its error list. The exposure section works on values built
 * in memory, while the other three read case files and first turn a problem into a candidate by
 * reopening a stored plan or opening an empty week. Without a candidate such a section ends early,
 * because the later steps edit or preview it. A failed expectation is recorded and the section
 * goes on, so one run can report several. The table at the end pairs titles with functions and
 * goes to the section runner.
 */
#include "selfcheck/schedule/preview/preview_suite.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "devtools/expect_checks.h"
#include "devtools/layout_cases.h"
#include "devtools/schedule_cases.h"
#include "foundation/utf8.h"
#include "scheduler/edits/edit_exposure.h"
#include "scheduler/edits/edit_mutations.h"
#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/solve/result_summaries.h"
#include "selfcheck/schedule/preview/preview_parity.h"
#include "selfcheck/schedule/preview/sample_dispatch_cutoffs.h"
#include "selfcheck/schedule/runner/schedule_test_sections.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "service/schedule/schedule_preview.h"

namespace zarncli {
namespace {

// The base excess S of the exposure rules: one minute over M1's certified 13-minute cooling.
TzExposureExcess gPreviewTestExcess() {
    // The variants in oCheckExposureRules are copies of this value with one or two fields changed,
    // so a change here moves the expected outcome of the whole rule table.
    TzExposureExcess excess;
    excess.armId = L"A";
    excess.cycleIndex = 1;
    excess.shotId = L"source";
    excess.phase = TzCyclePhase::Cooling;
    excess.actualMinutes = 14;
    excess.maximumMinutes = 13;
    excess.moldId = L"M1";
    excess.basis = TzTimingBasis::Standard;
    excess.standing = TzProcessStanding::Approved;
    excess.qApproved = true;
    return excess;
}

// Runs qCreatedExposure over a table of excesses after the edit, before it and at the source of
// the moved cycles. A null pointer in a row means that there is no such excess, and the last
// column says whether the edit must count as having created the one after it.
void oCheckExposureRules(TqCliErrorList& errors) {
    const TzExposureExcess s = gPreviewTestExcess();
    TzExposureExcess incoming = s;
    incoming.cycleIndex = 3;
    TzExposureExcess uncertified = s;
    uncertified.qApproved = false;
    TzExposureExcess retained = s;
    // 45 minutes lies between the 14 of the base and the 100 of `worse`, so this excess has grown
    // against the cycle's own past yet stays below that source. The row with the same mold needs
    // both relations to show that the past decides.
    retained.actualMinutes = 45;
    TzExposureExcess worse = s;
    worse.actualMinutes = 100;
    // Copied from `retained`, not from the base, so it carries the 45 minutes as well as the other
    // mold.
    TzExposureExcess otherMold = retained;
    otherMold.moldId = L"M2";

    // The rows point at the locals above, so the table must not outlive them. `qBefore` is passed
    // on its own beside the pointer; in this table it is true exactly where `before` is given.
    struct TqExposureRule {
        const wchar_t* label;
        const TzExposureExcess* after;
        const TzExposureExcess* before;
        bool qBefore;
        bool qSourceRule;
        const TzExposureExcess* source;
        bool qCreates;
    };
    // Two rows show the range. The first brings 14 minutes to cycle 3 from a certified source with
    // the same 14 minutes, which creates nothing. The last brings 45 minutes against a source of
    // 14, which does. The fourth row has equal excesses before and after but asks for the source
    // rule without a source, and so still counts as created; the fifth differs in dropping that
    // rule and passes.
    const TqExposureRule rules[] = {
        {L"equal certified incoming excess", &incoming, nullptr, false, true, &s, false},
        {L"missing source does not exempt", &incoming, nullptr, false, true, nullptr, true},
        {L"uncertified source does not exempt", &incoming, nullptr, false, true, &uncertified, true},
        {L"new job copy on unchanged key", &s, &s, true, true, nullptr, true},
        {L"unchanged retained source", &s, &s, true, false, nullptr, false},
        {L"retained same mold refuses despite source exemption", &retained, &s, true, true, &worse, true},
        {L"retained other mold refuses", &otherMold, &s, true, false, nullptr, true},
        {L"worse incoming refuses", &otherMold, nullptr, false, true, &s, true},
    };
    for (const TqExposureRule& rule : rules) {
        oExpectBool(rule.label, qCreatedExposure(*rule.after, rule.before, rule.qBefore, rule.qSourceRule, rule.source),
                    rule.qCreates, errors);
    }
}

// A four-cycle run of M1 from X/A cycle 1 split over two assignments on arm B, two cycles on
// each date: its source cycles must run on without a gap across the dates.
void oCheckMoveMapping(TqCliErrorList& errors) {
    // The cycle count of the move must match the segments below, 2 + 2 = 4. The places expected
    // further down follow from the segments, while the move supplies the source, the mold and the
    // length of the run.
    TzAssignmentMove move;
    move.sourceDate = L"2026-09-07";
    move.sourceMachineId = L"X";
    move.sourceArmId = L"A";
    move.moldId = L"M1";
    move.sourceBeginCycleIndex = 1;
    move.targetBeginCycleIndex = 0;
    move.cycleCount = 4;
    move.copyCount = 1;
    const std::vector<TzJobAssignment> segments = {{L"2026-09-07", L"X", L"B", L"", L"", 7, 2, 1},
                                                   {L"2026-09-08", L"X", L"B", L"", L"", 1, 2, 1}};
    const TzExposureMapping mapping = gExposureMoveMapping(move, segments);
    // The size is checked besides the four lookups, since an extra entry would not show in them.
    oExpectInt(L"one incoming use per cycle", static_cast<std::int64_t>(mapping.size()), 4, errors);
    struct TqMappedPlace {
        const wchar_t* date;
        std::int32_t cycleIndex;
        std::int32_t sourceCycleIndex;
    };
    // The source cycle is the run's first cycle plus the offset within the whole run: cycle 1 of
    // 2026-09-08 is the third place, so it takes 1 + 2 = 3. Counting afresh on each segment would
    // give 1 there.
    const TqMappedPlace places[] = {
        {L"2026-09-07", 7, 1}, {L"2026-09-07", 8, 2}, {L"2026-09-08", 1, 3}, {L"2026-09-08", 2, 4}};
    for (const TqMappedPlace& place : places) {
        const TzEditPosition target{place.date, L"X", L"B", place.cycleIndex, L"M1"};
        const std::optional<TzEditPosition>& source = gTimelineTestAt(mapping, target);
        // The expected sources are 1 to 4, so -1 turns a place without a source into an ordinary
        // failure instead of reading an empty optional.
        oExpectInt(L"continuous source offsets across segments", source ? source->cycleIndex : -1,
                   place.sourceCycleIndex, errors);
    }
}

void oPreviewTestExposureSection(TqCliScheduleTestResult& record) {
    oCheckExposureRules(record.errors);
    oCheckMoveMapping(record.errors);
}

std::filesystem::path gPreviewTestCasePath(const char* fileName) {
    return std::filesystem::path(gUtf8FromWide(gDefaultScheduleCasesPath())) / fileName;
}

// Adds a second machine day to the case, strips the plan down to the run to be moved, and then
// sends three cycles to arm B from cycle 7 on, so that they fill cycles 7 and 8 and spill into the
// next date.
void oPreviewTestTwoDateSection(TqCliScheduleTestResult& record) {
    TqCliErrorList& errors = record.errors;
    const std::vector<TqCliScheduleCase> cases =
        gScheduleCasesFromPath(gWideFromUtf8(gPreviewTestCasePath("k1b3_lock_clock.json").string()));
    // Taken as a copy, because both the problem and the plan are changed before the plan is
    // reopened.
    TqCliScheduleCase lockClock = gTimelineTestAt(cases, 0);
    TzProblem& problem = lockClock.problem;
    // The last date has to move together with the machine day added below, or the run would have a
    // day that lies past the end of the problem.
    problem.lastDate = L"2026-09-08";
    TzMachineDayConfig nextDay = gTimelineTestAt(problem.machineDayConfigs, 0);
    nextDay.date = L"2026-09-08";
    // The new day is a copy of the first one, whose opening states would otherwise be repeated on
    // the second date.
    nextDay.carrierOpeningStates.clear();
    problem.machineDayConfigs.push_back(std::move(nextDay));

    TzStoredPlan& plan = lockClock.plan;
    // Keeps arm A's cycles up to 3, the very run that is moved. The filter looks at arm and cycle
    // alone, not at date or machine, and leaves arm B without a stored load.
    std::erase_if(plan.loads,
                  [](const TzStoredPlanLoadEntry& load) { return load.armId != L"A" || load.cycleIndex > 3; });
    const TzResult reopened = gLoadScheduleFromStoredPlan(problem, plan, false, problem.productionLog);
    oExpectBool(L"two-date stored accepted", reopened.qStoredPlanRejected, false, errors);
    if (reopened.factoryScheduleCands.empty()) return;
    // Refers into `reopened`, which must stay alive and unchanged until the parity check is done.
    const TzFactoryScheduleCand& candidate = reopened.factoryScheduleCands.front();

    TqServeScheduleOperation operation;
    operation.type = TqServeScheduleOperationType::RunMove;
    operation.move.sourceDate = L"2026-09-07";
    operation.move.sourceMachineId = L"X";
    operation.move.sourceArmId = L"A";
    operation.move.sourceBeginCycleIndex = 1;
    operation.move.targetDate = L"2026-09-07";
    operation.move.targetMachineId = L"X";
    operation.move.targetArmId = L"B";
    operation.move.targetBeginCycleIndex = 7;
    operation.move.moldId = L"M1";
    operation.move.cycleCount = 3;
    operation.move.copyCount = 1;
    TzFactoryScheduleCand previewed;
    const TzScheduleEditResult preview =
        gServePreviewScheduleOperation(candidate, problem, operation, previewed, false);
    oExpectBool(L"two-date move accepted", preview.accepted, true, errors);
    // Several timings of one date collapse in the set, so this compares dates and not the number
    // of machine days, which is checked below.
    std::set<std::wstring> dates;
    for (const TzScheduleEditTiming& timing : preview.timing) dates.insert(timing.date);
    oExpectBool(L"both target dates affected", dates == std::set<std::wstring>{L"2026-09-07", L"2026-09-08"}, true,
                errors);

    std::int64_t machineDays = 0;
    std::int64_t cycles = 0;
    std::int64_t refused = 0;
    // The counters start at zero because the check adds to them. Null leaves out the comparison
    // with `previewed`, so here the answers and the timing are what is compared.
    oCheckPreviewParity(problem, candidate, operation, false, preview, record, machineDays, cycles, refused, nullptr);
    oExpectInt(L"two-date compared machine-days", machineDays, 2, errors);
    // 48 cycles over two machine days, 24 a day. The exact count guards against a parity check
    // that passes because it compared too little.
    oExpectInt(L"two-date compared cycles", cycles, 48, errors);
    record.previewParity = L"compared " + std::to_wstring(machineDays) + L" machine-days, " + std::to_wstring(cycles) +
                           L" cycles; skips=" + std::to_wstring(refused);
}

void oPreviewTestSampleDispatchSection(TqCliScheduleTestResult& record) { oCheckSampleDispatchCutoffs(record); }

// Takes the message of the first reason with this code. Without such a reason the text is empty,
// which lets the caller test for silence by comparing with an empty text.
std::wstring gMinimumSpacingSentence(const TzScheduleEditResult& answer) {
    const auto reason = std::find_if(answer.reasons.begin(), answer.reasons.end(),
                                     [](const TzDiagnostic& r) { return r.code == L"EDIT_LAYOUT_MINIMUM_SPACING"; });
    return reason == answer.reasons.end() ? std::wstring() : reason->message.gText();
}

// TQ-2/A cycle 1 of 2026-09-07 for one product of a blank-week mold ("DEMO-M01" makes DEMO-P01).
TzJobAssignment gBlankWeekAssignment(const std::wstring& moldId) {
    // The mold's number starts at index 6, after "DEMO-M": "DEMO-M03" gives "03" and so
    // "DEMO-P03". A name shorter than six characters makes substr throw.
    return {L"2026-09-07", L"TQ-2", L"A", L"DEMO-P" + moldId.substr(6), moldId, 1, 1, 1};
}

void oPreviewTestMinimumClearanceSection(TqCliScheduleTestResult& record) {
    TqCliErrorList& errors = record.errors;
    const std::filesystem::path path = gPreviewTestSamplePath();
    if (!std::filesystem::exists(path)) {
        errors.push_back(L"missing case file: " + gWideFromUtf8(path.string()));
        return;
    }
    const std::vector<TqCliScheduleCase> cases = gScheduleCasesFromPath(gWideFromUtf8(path.string()));
    TzProblem problem = gTimelineTestAt(cases, 0).problem;
    // Both clearances are in micrometres, so 120000 is the 120 mm and 3000000 the 3000 mm of the
    // sentence expected below. They are set before the week is opened, so that the candidate and
    // the later checks rest on the same problem.
    problem.moldToMoldClearance.minAllowedUm = 120000;
    problem.moldToMoldClearance.targetUm = 3000000;

    const TzResult blank = gEmptyScheduleResult(problem);
    oExpectBool(L"the blank week opens", blank.factoryScheduleCands.empty(), false, errors);
    if (blank.factoryScheduleCands.empty()) return;
    TzFactoryScheduleCand candidate = blank.factoryScheduleCands.front();

    // The two molds must be in the cycle before the third is asked for, since they are what leaves
    // it too little room for the target. Each is checked before it is applied, while its own place
    // is still free.
    const std::pair<const wchar_t*, const wchar_t*> pairs[] = {{L"JOB-0001", L"DEMO-M01"}, {L"JOB-0002", L"DEMO-M02"}};
    for (const auto& [job, mold] : pairs) {
        const TzJobAssignment assignment = gBlankWeekAssignment(mold);
        const TzScheduleEditResult check = gCheckJobAssignment(candidate, problem, assignment, false);
        oExpectBool(std::wstring(job) + L" fits at the target clearance",
                    check.accepted && check.fitSignal == TzFitSignal::Green, true, errors);
        oExpectText(std::wstring(job) + L" says nothing of the clearance", gMinimumSpacingSentence(check), L"", errors);
        oExpectBool(std::wstring(job) + L" applied",
                    gApplyJobAssignment(candidate, problem, assignment, false).accepted, true, errors);
    }

    const TzJobAssignment third = gBlankWeekAssignment(L"DEMO-M03");
    // The third mold is checked and previewed but not applied, so both calls start from the same
    // candidate.
    const TzScheduleEditResult check = gCheckJobAssignment(candidate, problem, third, false);
    oExpectBool(L"the third mold is accepted yellow", check.accepted && check.fitSignal == TzFitSignal::Yellow, true,
                errors);
    oExpectText(L"the check's sentence", gMinimumSpacingSentence(check),
                L"The molds fit only at the minimum mold clearance of 120 mm, not at the target of 3000 mm.", errors);
    TzFactoryScheduleCand previewed;
    // Held against the check's sentence, not the literal. Two empty sentences would agree here,
    // which is why the literal comparison above is needed as well.
    oExpectText(L"the preview's sentence",
                gMinimumSpacingSentence(gPreviewJobAssignment(candidate, problem, third, previewed, false)),
                gMinimumSpacingSentence(check), errors);
}

}  // namespace

std::vector<TqCliScheduleTestResult> gSchedulePreviewTests() {
    static const std::vector<TqScheduleRecordSection> sections = {
        {L"K1b-4 incoming and retained exposure comparisons", oPreviewTestExposureSection},
        {L"K1b-3 move target across two dates: preview equals clock", oPreviewTestTwoDateSection},
        {L"K1b-3 sample dispatch cutoffs and one TQ-4 assignment preview cost", oPreviewTestSampleDispatchSection},
        {L"HP-4 a fit only at the minimum mold clearance says so: the third mold on TQ-2/A cycle 1 of the sample's "
         L"blank week at a 3000 mm target",
         oPreviewTestMinimumClearanceSection},
    };
    return gRunScheduleRecordSections(L"", sections);
}

}  // namespace zarncli
