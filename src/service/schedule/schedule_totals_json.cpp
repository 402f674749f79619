#include "service/schedule/schedule_totals_json.h"

#include "service/schedule/schedule_json_text.h"

namespace zarncli {

std::string gServeScheduleScoreJson(const TzScore& score) {
    std::string out = "{";
    oAppendJsonIntegerMembers(out, {{"\"scoreValue\":", score.scoreValue},
                                    {",\"moldChangeoverCount\":", score.moldChangeoverCount},
                                    {",\"setupPersistenceCount\":", score.setupPersistenceCount}});
    out += '}';
    return out;
}

std::string gServeScheduleSummaryJson(const TzResultSummary& summary) {
    std::string out = "{";
    oAppendJsonIntegerMembers(out, {{"\"jobCount\":", summary.jobCount},
                                    {",\"targetToMakeGoodQty\":", summary.targetToMakeGoodQty},
                                    {",\"plannedGoodQty\":", summary.plannedGoodQty},
                                    {",\"plannedStartsQty\":", summary.plannedStartsQty},
                                    {",\"fromStockGoodQty\":", summary.fromStockGoodQty},
                                    {",\"notPlacedGoodQty\":", summary.notPlacedGoodQty},
                                    {",\"surplusGoodQty\":", summary.surplusGoodQty},
                                    {",\"unmetRequiredGoodQty\":", summary.unmetRequiredGoodQty},
                                    {",\"lateRequiredGoodQty\":", summary.lateRequiredGoodQty},
                                    {",\"lateRequiredPieceDays\":", summary.lateRequiredPieceDays},
                                    {",\"wantedShortGoodQty\":", summary.wantedShortGoodQty},
                                    {",\"openedMachineDayCount\":", summary.openedMachineDayCount},
                                    {",\"sharingRuleWarningCount\":", summary.sharingRuleWarningCount}});
    out += '}';
    return out;
}

}  // namespace zarncli
