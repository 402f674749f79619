/*
 * Solves two small problems and checks that the chosen plan and the start-by report of the same
 * problem agree. The problem text is read once, and the parsed problem goes to the solver, to the
 * quantity accounting of the chosen plan and to the start-by report. The plan must make the whole
 * order on time; its starts are then added up by date and held against the daily peak the report
 * claims. Both problems have one product, one mold and one order, which is why the probe reads
 * only the first entry of each list.
 */
#include <cstdint>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "scheduler/demand/quantity_state.h"
#include "scheduler/demand/start_by_days.h"
#include "scheduler/problem/problem_reader.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/start_by/start_by_sections.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"

namespace zarncli {
namespace {

// Order PARTIAL-CAPACITY-JOB wants 35 starts by 2026-08-13 from twenty copies of a 625 x 500 mm
// mold, more than one load of the 2600 mm arm carries: the load the layout refuses whole must
// be salvaged as a partial plate, over the two days.
constexpr const char* kSalvageRefusedPlateProblem = R"({
  "schema": "zarn.scheduler.problem.v2",
  "basePlan": "automatic",
  "plan": {
    "schema": "zarn.schedule.plan.v3",
    "firstDate": "2026-08-12",
    "lastDate": "2026-08-13",
    "loads": []
  },
  "moldTransferLagSlots": 1,
  "moldToMoldClearance": {
    "minMm": 0,
    "targetMm": 0
  },
  "layoutSearchProfile": {
    "mode": "fast",
    "maxSequenceVariants": 1,
    "timeBudgetMs": 25,
    "qUsePolarRings": true,
    "qDeterministic": true,
    "qLoadOnly": true
  },
  "machineDayConfigs": [
    {
      "date": "2026-08-12",
      "machineId": "PARTIAL-CAPACITY-MACHINE",
      "qAvailable": true,
      "cycleSlotCount": 1,
      "arms": [
        {
          "armType": "Straight",
          "straightSpiderDiameterMm": 2600,
          "spiderDiameterMm": 2600,
          "rotationEnvelopeDiameterMm": 2600,
          "centerDeadHeightMm": 210,
          "armId": "A1",
          "armIndex": 0,
          "qAvailable": true
        }
      ]
    },
    {
      "date": "2026-08-13",
      "machineId": "PARTIAL-CAPACITY-MACHINE",
      "qAvailable": true,
      "cycleSlotCount": 1,
      "arms": [
        {
          "armType": "Straight",
          "straightSpiderDiameterMm": 2600,
          "spiderDiameterMm": 2600,
          "rotationEnvelopeDiameterMm": 2600,
          "centerDeadHeightMm": 210,
          "armId": "A1",
          "armIndex": 0,
          "qAvailable": true
        }
      ]
    }
  ],
  "molds": [
    {
      "heightMm": 350,
      "weightKg": 50,
      "footprintXMm": 625,
      "footprintZMm": 500,
      "moldId": "PARTIAL-CAPACITY-MOLD",
      "moldInstanceIds": ["PARTIAL-CAPACITY-MOLD-1", "PARTIAL-CAPACITY-MOLD-2", "PARTIAL-CAPACITY-MOLD-3", "PARTIAL-CAPACITY-MOLD-4", "PARTIAL-CAPACITY-MOLD-5", "PARTIAL-CAPACITY-MOLD-6", "PARTIAL-CAPACITY-MOLD-7", "PARTIAL-CAPACITY-MOLD-8", "PARTIAL-CAPACITY-MOLD-9", "PARTIAL-CAPACITY-MOLD-10", "PARTIAL-CAPACITY-MOLD-11", "PARTIAL-CAPACITY-MOLD-12", "PARTIAL-CAPACITY-MOLD-13", "PARTIAL-CAPACITY-MOLD-14", "PARTIAL-CAPACITY-MOLD-15", "PARTIAL-CAPACITY-MOLD-16", "PARTIAL-CAPACITY-MOLD-17", "PARTIAL-CAPACITY-MOLD-18", "PARTIAL-CAPACITY-MOLD-19", "PARTIAL-CAPACITY-MOLD-20"]
    }
  ],
  "netting": {
    "orders": [
      {
        "orderId": "PARTIAL-CAPACITY-JOB",
        "number": "PARTIAL-CAPACITY-JOB",
        "productId": "PARTIAL-CAPACITY-PRODUCT",
        "orderedQty": 35,
        "dueDate": "2026-08-13",
        "priority": 100
      }
    ]
  },
  "products": [
    {
      "productId": "PARTIAL-CAPACITY-PRODUCT",
      "name": "PARTIAL-CAPACITY-PRODUCT",
      "heldSince": "2026-08-11",
      "moldId": "PARTIAL-CAPACITY-MOLD"
    }
  ]
})";

// Ten starts on the one day from eleven round 900 mm copies, with the time to look past the
// first partial placement the layout finds.
constexpr const char* kSalvageBeyondWitnessProblem = R"({
  "schema": "zarn.scheduler.problem.v2",
  "basePlan": "automatic",
  "plan": {
    "schema": "zarn.schedule.plan.v3",
    "firstDate": "2026-08-12",
    "lastDate": "2026-08-12",
    "loads": []
  },
  "moldTransferLagSlots": 1,
  "moldToMoldClearance": {
    "minMm": 0,
    "targetMm": 0
  },
  "layoutSearchProfile": {
    "mode": "fast",
    "maxSequenceVariants": 1,
    "timeBudgetMs": 10000,
    "qUsePolarRings": true,
    "qDeterministic": true,
    "qLoadOnly": true
  },
  "machineDayConfigs": [
    {
      "date": "2026-08-12",
      "machineId": "PARTIAL-CAPACITY-MACHINE",
      "qAvailable": true,
      "cycleSlotCount": 1,
      "arms": [
        {
          "armId": "A1",
          "armType": "Straight",
          "qAvailable": true,
          "straightSpiderDiameterMm": 2600,
          "spiderDiameterMm": 2600,
          "rotationEnvelopeDiameterMm": 2600,
          "centerDeadHeightMm": 0
        }
      ]
    }
  ],
  "molds": [
    {
      "moldId": "PARTIAL-CAPACITY-MOLD",
      "footprintShape": "circle",
      "diameterMm": 900,
      "heightMm": 100,
      "weightKg": 50,
      "moldInstanceIds": [
        "PARTIAL-CAPACITY-MOLD-1",
        "PARTIAL-CAPACITY-MOLD-2",
        "PARTIAL-CAPACITY-MOLD-3",
        "PARTIAL-CAPACITY-MOLD-4",
        "PARTIAL-CAPACITY-MOLD-5",
        "PARTIAL-CAPACITY-MOLD-6",
        "PARTIAL-CAPACITY-MOLD-7",
        "PARTIAL-CAPACITY-MOLD-8",
        "PARTIAL-CAPACITY-MOLD-9",
        "PARTIAL-CAPACITY-MOLD-10",
        "PARTIAL-CAPACITY-MOLD-11"
      ]
    }
  ],
  "netting": {
    "orders": [
      {
        "orderId": "PARTIAL-CAPACITY-JOB",
        "number": "PARTIAL-CAPACITY-JOB",
        "productId": "PARTIAL-CAPACITY-PRODUCT",
        "orderedQty": 10,
        "dueDate": "2026-08-12",
        "priority": 100
      }
    ]
  },
  "products": [
    {
      "productId": "PARTIAL-CAPACITY-PRODUCT",
      "name": "PARTIAL-CAPACITY-PRODUCT",
      "heldSince": "2026-08-11",
      "moldId": "PARTIAL-CAPACITY-MOLD"
    }
  ]
})";

// The starts of the order's product and mold that the candidate makes on each date.
std::map<std::wstring, std::int64_t> gDailyStartsOfJob(const TzFactoryScheduleCand& plan, const TzJob& job) {
    // Keyed by the date text, and YYYY-MM-DD sorts as text in calendar order, so the caller walks
    // the days from first to last. A date without matching starts gets no entry.
    std::map<std::wstring, std::int64_t> daily;
    for (const TzMachineDay& day : plan.machineDays) {
        for (const TzCycleSlot& slot : day.cycleSlots) {
            for (const TzArmLoad& load : slot.armLoads) {
                for (const TzProductStarts& starts : load.products) {
                    // Product and mold must both match, since a load lists its starts by that
                    // pair. Matches add up over slots and arms: two loads of 8 and 7 on one date
                    // give 15.
                    if (starts.productId == job.productId && starts.moldId == job.moldId)
                        daily[day.date] += starts.startsQty;
                }
            }
        }
    }
    return daily;
}

// The probe: the solve finishes with a plan, the plan credits every start on time, and the
// start-by report of the same problem covers what the plan makes on each day.
void oRunSalvageProbe(const char* problemText, TqCliErrorList& errors) {
    // The parsed problem is kept unchanged for all the steps below, so plan, accounts and report
    // speak of the same input.
    const TzProblem problem = gSchedulerProblemFromJsonText(problemText);
    const TzResult solved = gSolveSchedule(problem, nullptr);
    // A failed check does not stop the probe: a result code other than Ok is noted, and a plan
    // that came with it is still examined.
    oExpectBool(L"salvage probe finishes on time", solved.resultCode == TzResultCode::Ok, true, errors);
    oExpectBool(L"salvage probe selects a plan", !solved.factoryScheduleCands.empty(), true, errors);
    // Taking the front of an empty vector is undefined, so the probe ends here after the failed
    // check above has been noted.
    if (solved.factoryScheduleCands.empty()) return;
    // A reference into the solver's result, which has to stay alive until the last use of the
    // plan.
    const TzFactoryScheduleCand& plan = solved.factoryScheduleCands.front();

    // The accounts are worked out again from the plan's machine days, so the checks below do not
    // rest on totals the solver reports itself. The map needs a name of its own because the
    // references below point into it.
    const TzProductQuantityMap quantities = gQuantityState(problem, plan.machineDays, {});
    const TzProductQuantity& quantity = *gTimelineTestAt(quantities, gTimelineTestAt(problem.products, 0).productId);
    const TzJobAccount& account = gTimelineTestAt(quantity.accounts, 0);
    // An equality, so crediting more than the target fails as well as crediting less. For the two
    // problems the orders ask for 35 and 10.
    oExpectInt(L"all starts credited", account.plannedGoodQty, account.targetToMakeGoodQty, errors);
    // Full credit alone would also accept pieces finished after the due date, so the late part,
    // required and wanted together, must be zero.
    oExpectInt(L"all credits on time", account.lateRequiredGoodQty + account.lateWantedGoodQty, 0, errors);

    const std::map<std::wstring, std::int64_t> daily = gDailyStartsOfJob(plan, gTimelineTestAt(problem.jobs, 0));
    // Computed from the problem alone, without the plan, which is what makes the comparison with
    // the plan's daily starts meaningful.
    const std::vector<TzJobStartBy> reports = gJobStartByDays(problem);
    oExpectInt(L"one report", static_cast<std::int64_t>(reports.size()), 1, errors);
    // With no report this read throws, so the section ends here after the count check has noted
    // the failure.
    const TzJobStartBy& report = gTimelineTestAt(reports, 0);
    oExpectInt(L"finished order is not reported short", report.shortStartsQty, 0, errors);
    // A short order carries a first run date in place of a start-by date, so an order that can be
    // finished must have this one filled.
    oExpectBool(L"finished order has a start day", !report.startByDate.empty(), true, errors);
    for (const auto& [date, starts] : daily) {
        // The peak is one figure for the whole report, not one per day, so it is a bound and not
        // an equal. If the plan made 20 on one day and 15 on the other, the peak would have to be
        // at least 20.
        oExpectBool(L"report covers chosen daily production", report.peakDailyStartsQty >= starts, true, errors);
        // Written inside the loop after the check, so the figures of a failing day are printed
        // too.
        std::wcout << L"    " << date << L" generated " << starts << L'\n';
    }
    // Both date fields are printed because a report may leave one of them empty, and the flag is
    // turned into 1 or 0 so that the text does not depend on the stream's boolalpha setting.
    std::wcout << L"    report: planned=" << report.plannedStartsQty << L" start=" << report.startByDate << L" first="
               << report.firstRunDate << L" short=" << report.shortStartsQty << L" peak=" << report.peakDailyStartsQty
               << L" assumed=" << (report.qFitAssumed ? 1 : 0) << L'\n';
}

}  // namespace

// Twenty copies and one slot a day allow at most 20 starts a day at one part per cycle, so 35
// starts leave at least 15 for either day. Neither day can be left out, and both need a large
// load.
void oStartBySalvageRefusedPlate(TqCliErrorList& errors) { oRunSalvageProbe(kSalvageRefusedPlateProblem, errors); }

// One slot on one day means a single arm load must hold ten of the eleven copies; a smaller
// partial load leaves the order short and fails the credit check.
void oStartBySalvageBeyondWitness(TqCliErrorList& errors) { oRunSalvageProbe(kSalvageBeyondWitnessProblem, errors); }

}  // namespace zarncli
