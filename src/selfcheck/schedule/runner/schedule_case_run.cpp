#include "selfcheck/schedule/runner/schedule_case_run.h"

#include <string>

#include "devtools/expect_checks.h"

namespace zarncli {
namespace {

// A refused problem is held as an empty one, so the skips name machine days only when the
// reader in fact accepted a problem that the case expected it to refuse.
void oRunScheduleParseErrorCase(const TqCliScheduleCase& scheduleCase, TqCliScheduleTestResult& result) {
    result.shadowParity = L"excluded: malformed opening JSON; original parser refusal retained";
    result.oracleParity.status = L"skipped: malformed opening JSON; no schedule candidate";
    result.boundCheck = L"not applicable: malformed opening JSON; no schedule candidate";
    for (const TzMachineDayConfig& config : scheduleCase.problem.machineDayConfigs) {
        result.oracleParity.skips.push_back(config.date + L"|" + config.machineId + L": malformed opening JSON");
    }
    if (scheduleCase.parseError.find(scheduleCase.parseErrorContains) == std::wstring::npos) {
        result.errors.push_back(L"expected parser refusal containing " + scheduleCase.parseErrorContains + L", got " +
                                scheduleCase.parseError);
    }
}

}  // namespace

TqCliScheduleTestResult gRunScheduleTest(const TqCliScheduleCase& scheduleCase) {
    TqCliScheduleTestResult result;
    result.caseName = gCaseLabel(scheduleCase.name);
    if (!scheduleCase.expect.qExpectPresent) result.errors.push_back(L"missing expect object");
    if (!scheduleCase.parseErrorContains.empty()) {
        oRunScheduleParseErrorCase(scheduleCase, result);
        oFinishScheduleTestResult(result);
        return result;
    }
    result.errors.push_back(L"case run: steps 4-16 not built");
    oFinishScheduleTestResult(result);
    return result;
}

}  // namespace zarncli
