#pragma once
// The whole input of one scheduling task: the plan window, the factory (every physical mold
// copy, the arm catalogue, the machines), what each machine can do on each date, the process
// topologies and cycle recipes, the demand with the jobs netted from it, the production log
// with the facts resolved from it, the rule profiles and objective rates, and the issues found
// while reading. The document reader builds it; every later stage reads it by constant
// reference. Also the lookup of a machine day by date and machine, and the names a
// machine-day object may carry.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "factory/factory.h"
#include "layout_state/solver_settings.h"
#include "scheduler/plans/copy_facts.h"
#include "scheduler/problem/demand_records.h"
#include "scheduler/problem/diagnostics.h"
#include "scheduler/problem/process_records.h"
#include "scheduler/problem/production_log_records.h"
#include "scheduler/problem/sharing_records.h"

// Declared minutes to move a mold between machines.
struct TzMoldTransferMinutes {
    std::int32_t defaultMinutes = 0;
    TzTimingBasis basis = TzTimingBasis::None;

    bool operator==(const TzMoldTransferMinutes&) const = default;
};

// The weights of the schedule objective.
struct TzObjectiveRates {
    std::int64_t unmetRequiredGoodQty = 600;
    std::int64_t lateRequiredPieceDays = 10;
    std::int64_t wantedShortGoodQty = 5;
    std::int64_t openedMachineDayCount = 4;
    std::int64_t moldChangeoverCount = 1;

    bool operator==(const TzObjectiveRates&) const = default;
};

// The machine-day window that manual edits assume, minutes of the day.
struct TzEditPolicy {
    std::int32_t machineDayStartMinute = 480;
    std::int32_t machineDayEndMinute = 1200;

    bool operator==(const TzEditPolicy&) const = default;
};

// Two molds that have shared an arm before; an empty machine id holds on every machine.
struct TzHistoricalCompatibilityPair {
    std::wstring moldIdA;
    std::wstring moldIdB;
    std::wstring machineId;
    std::int32_t sampleCount = 0;
    std::wstring firstObservedDate;
    std::wstring lastObservedDate;
    std::wstring sourceRef;

    bool operator==(const TzHistoricalCompatibilityPair&) const = default;
};

// (machine id, lesser mold id, greater mold id).
using TzHistoricalPairKey = std::tuple<std::wstring, std::wstring, std::wstring>;

struct TzProblem {
    std::wstring schema;
    std::wstring firstDate;
    std::wstring lastDate;
    std::int32_t moldTransferLagSlots = 1;
    std::optional<TzMoldTransferMinutes> moldTransferMinutes;
    TqClearanceConstraint moldToMoldClearance;
    TqLayoutRuleProfile layoutRuleProfile;
    TqLayoutSearchProfile layoutSearchProfile;
    TzScheduleRuleProfile scheduleRuleProfile;
    TzObjectiveRates objectiveRates;
    TzEditPolicy editPolicy;
    TqFactory factory;
    std::vector<TzMachineTopology> machineTopologies;
    std::vector<TzMachineDayConfig> machineDayConfigs;
    std::vector<TzMoldCycleRecipe> moldCycleRecipes;
    std::vector<TzMachineMoldCycleOverride> machineMoldCycleOverrides;
    std::vector<TzHistoricalCompatibilityPair> historicalCompatibilityPairs;
    std::vector<TzJob> jobs;
    bool qYieldStated = false;
    bool qJobMachinesStated = false;
    std::vector<TzNettingProduct> products;
    std::vector<TzNettingOrder> orders;
    TzNettingRecord netting;
    std::vector<TzProductionLogLine> productionLog;
    TzCyclesLinesByPosition cyclesLinesByPosition;
    TzStoppedPositions stoppedPositions;
    TzMoldCopyLocations moldCopyLocations;
    std::vector<TzAttributeOwner> moldAttributeOwners;
    std::vector<TzAttributeOwner> machineAttributeOwners;
    std::vector<TzAttributeOwner> resolvedMoldAttributeOwners;
    std::vector<TzAttributeOwner> resolvedMachineAttributeOwners;
    std::map<TzHistoricalPairKey, std::int32_t> historicalPairIndex;
    std::vector<TzDiagnostic> declarationIssues;

    // The defaults of a problem that states nothing: the scheduler's own layout search
    // profile and schedule rule profile with the neutral sharing rules.
    TzProblem();
};

// The first configuration with exactly this date and machine id, or null. Valid while the
// problem is unchanged.
const TzMachineDayConfig* gMachineDayConfig(const TzProblem& problem, const std::wstring& date,
                                            const std::wstring& machineId);

// The twelve member names a machine-day object may carry.
extern const std::vector<std::string_view> kMachineDayMembers;
bool qMachineDayMember(std::string_view key);

namespace zarncli {

// Appends a declaration issue: a finding that does not stop the reading.
void oAddSchedulerDeclarationIssue(std::vector<TzDiagnostic>& issues, std::wstring_view code, std::wstring_view message,
                                   std::wstring_view reference);

}  // namespace zarncli
