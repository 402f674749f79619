#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/demand/start_by_days.h"
#include "selfcheck/schedule/fixtures/sharing_test_problem.h"
#include "selfcheck/schedule/quantity/quantity_fixtures.h"
#include "selfcheck/schedule/start_by/start_by_sections.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"

namespace zarncli {
namespace {

constexpr std::int64_t kSaturatedStarts = 9007199254740991;

// The first arm of the first machine day loses its spider diameter: copies on it are assumed
// to fit, as many as there are.
void oUnmeasureFirstArm(TzProblem& problem) {
    gTimelineTestAt(gTimelineTestAt(problem.machineDayConfigs, 0).arms, 0).qLayoutCapable = false;
}

// A copy of the first machine day on another date with another number of cycle slots.
TzMachineDayConfig gOtherDay(const TzProblem& problem, const wchar_t* date, std::int32_t cycleSlotCount) {
    TzMachineDayConfig day = gTimelineTestAt(problem.machineDayConfigs, 0);
    day.date = date;
    day.cycleSlotCount = cycleSlotCount;
    return day;
}

const TzJobStartBy& gFirstReport(const std::vector<TzJobStartBy>& reports) { return gTimelineTestAt(reports, 0); }

// The labels of the checks of one saturation case, in the order they are made.
struct TzSaturationLabels {
    const wchar_t* reportCount;
    const wchar_t* peak;
    const wchar_t* planned;
    const wchar_t* shortfall;
    const wchar_t* start;
    const wchar_t* noFirstRun;
    const wchar_t* unmeasured;
};

constexpr TzSaturationLabels kOneDayLabels{L"one report", L"peak",         L"planned starts", L"shortfall",
                                           L"start",      L"no first run", L"unmeasured"};
constexpr TzSaturationLabels kTwoDayLabels{L"two-day report",    L"two-day peak",     L"two-day planned starts",
                                           L"two-day shortfall", L"both days needed", L"two-day no first run",
                                           L"two-day unmeasured"};

// One report, covered on 2026-06-25 with nothing short, at the expected peak, on an arm whose
// fit was assumed.
void oExpectSaturationReport(const std::vector<TzJobStartBy>& reports, const TzSaturationLabels& labels,
                             std::int64_t peak, std::int64_t planned, TqCliErrorList& errors) {
    oExpectInt(labels.reportCount, static_cast<std::int64_t>(reports.size()), 1, errors);
    const TzJobStartBy& report = gFirstReport(reports);
    oExpectInt(labels.peak, report.peakDailyStartsQty, peak, errors);
    oExpectInt(labels.planned, report.plannedStartsQty, planned, errors);
    oExpectInt(labels.shortfall, report.shortStartsQty, 0, errors);
    oExpectText(labels.start, report.startByDate, L"2026-06-25", errors);
    oExpectText(labels.noFirstRun, report.firstRunDate, L"", errors);
    oExpectBool(labels.unmeasured, report.qFitAssumed, true, errors);
}

}  // namespace

void oStartBySaturatesWideRates(TqCliErrorList& errors) {
    // 3 copies x 2147483647 slots x 2147483647 parts is far past 2^53 - 1; with 2 parts the
    // exact 12884901882 is past 32 bits but well inside it.
    for (const auto& [partsPerCycle, peak] :
         std::array<std::pair<int, std::int64_t>, 2>{{{2147483647, kSaturatedStarts}, {2, 12884901882}}}) {
        TzProblem problem = gQuantityTestProblem(1, -1, -1, partsPerCycle, 3, 2147483647);
        oUnmeasureFirstArm(problem);
        oExpectSaturationReport(gJobStartByDays(problem), kOneDayLabels, peak, 1, errors);
    }

    // The due day makes 5 x 2000000 x 1 = 10000000 of the 20000000 starts, so the walk goes
    // back to the saturated day before it.
    TzProblem problem = gQuantityTestProblem(20000000, -1, -1, 2000000, 5, 2147483647);
    oUnmeasureFirstArm(problem);
    problem.machineDayConfigs.push_back(gOtherDay(problem, L"2026-06-26", 1));
    problem.lastDate = L"2026-06-26";
    gTimelineTestAt(problem.jobs, 0).dueDate = L"2026-06-26";
    oExpectSaturationReport(gJobStartByDays(problem), kTwoDayLabels, kSaturatedStarts, 20000000, errors);
}

void oStartByDateShape(TqCliErrorList& errors) {
    TzProblem problem = gQuantityTestProblem(1, -1, -1, 1, 1, 1);
    TzMachineDayConfig& day = gTimelineTestAt(problem.machineDayConfigs, 0);
    TzJob& job = gTimelineTestAt(problem.jobs, 0);
    day.date = L"2026-02-30";
    job.dueDate = L"2026-02-30";
    oExpectText(L"calendar-invalid day counts", gFirstReport(gJobStartByDays(problem)).startByDate, L"2026-02-30",
                errors);
    job.dueDate = L"2026-2-30";
    oExpectInt(L"odd due date has no report", static_cast<std::int64_t>(gJobStartByDays(problem).size()), 0, errors);
    job.dueDate = L"2027-01-01";
    day.date = L"2026-2-30";
    oExpectInt(L"odd machine day withholds the problem", static_cast<std::int64_t>(gJobStartByDays(problem).size()), 0,
               errors);
}

void oStartByVisitedDaysOnly(TqCliErrorList& errors) {
    // The due day covers all 4 starts, so neither the day before it nor the day after it is
    // walked, whatever their 20 slots and unmeasured arm would add.
    for (const wchar_t* extraDate : {L"2026-06-24", L"2026-06-26"}) {
        TzProblem problem = gQuantityTestProblem(4, -1, -1, 1, 1, 4);
        TzMachineDayConfig extra = gOtherDay(problem, extraDate, 20);
        gTimelineTestAt(extra.arms, 0).qLayoutCapable = false;
        problem.machineDayConfigs.insert(problem.machineDayConfigs.begin(), extra);
        const std::vector<TzJobStartBy> reports = gJobStartByDays(problem);
        const TzJobStartBy& report = gFirstReport(reports);
        oExpectText(L"covered on due day", report.startByDate, L"2026-06-25", errors);
        oExpectInt(L"unvisited higher rate excluded", report.peakDailyStartsQty, 4, errors);
        oExpectBool(L"unvisited assumption excluded", report.qFitAssumed, false, errors);
    }
}

void oStartByWholeProblemValidation(TqCliErrorList& errors) {
    // The one product is "M1" while both orders, one of them well formed, name "P1".
    const TzProblem unknownProduct = gSharingTestProblem(
        R"([{"moldId":"M1","moldInstanceIds":["M1-1"],"partsPerCycle":1,"footprintXMm":300,"footprintZMm":300,)"
        R"("heightMm":300,"weightKg":40}])",
        "",
        R"([{"orderId":"J1","number":"J1","productId":"P1","orderedQty":4,"dueDate":"2026-06-25"},)"
        R"({"orderId":"missing","number":"missing","productId":"P1","orderedQty":4,"dueDate":"2026-06-25"}])",
        "", "", "M1");
    oExpectInt(L"unknown mold withholds every row", static_cast<std::int64_t>(gJobStartByDays(unknownProduct).size()),
               0, errors);

    TzProblem noHeight = gQuantityTestProblem(4, -1, -1, 1, 1, 12);
    TqMold* mold = noHeight.factory.moldManager.gMoldByMoldId(L"M1");
    if (mold == nullptr) throw std::out_of_range("mold M1 is missing");
    mold->heightUm = 0;
    oExpectInt(L"missing height withholds every row", static_cast<std::int64_t>(gJobStartByDays(noHeight).size()), 0,
               errors);
}

void oStartByDeclarationOrder(TqCliErrorList& errors) {
    TzProblem problem = gQuantityTestProblem(1, -1, -1, 1, 1, 12);
    TzJob& first = gTimelineTestAt(problem.jobs, 0);
    first.jobId = L"Z";
    first.targetToMakeGoodQty = 1;
    const std::array<std::pair<const wchar_t*, std::int32_t>, 3> declared{{{L"Z", 1}, {L"A", 2}, {L"M", 3}}};
    for (std::size_t i = 1; i < declared.size(); ++i) {
        TzJob copy = problem.jobs.front();
        copy.jobId = declared[i].first;
        copy.targetToMakeGoodQty = declared[i].second;
        problem.jobs.push_back(copy);
    }
    const std::vector<TzJobStartBy> reports = gJobStartByDays(problem);
    oExpectInt(L"each declaration reports", static_cast<std::int64_t>(reports.size()), 3, errors);
    for (std::size_t i = 0; i < reports.size() && i < declared.size(); ++i) {
        oExpectText(L"declaration id", reports[i].ownerId, declared[i].first, errors);
        oExpectInt(L"declaration target", reports[i].plannedStartsQty, declared[i].second, errors);
    }
}

}  // namespace zarncli
