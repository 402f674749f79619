// The stored loads, plans and case files the plan-follows-facts sections share.
#include <system_error>
#include <vector>

#include "devtools/layout_cases.h"
#include "foundation/utf8.h"
#include "selfcheck/schedule/facts/plan_facts_sections.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"

namespace zarncli {

// Builds a load for the fixture's one day and machine; the arm and cycle are stored as given,
// without a range check.
TzStoredPlanLoadEntry gPlanFactsLoad(const std::wstring& armId, std::int32_t cycleIndex,
                                     std::initializer_list<const wchar_t*> moldIds) {
    TzStoredPlanLoadEntry load;
    load.date = L"2026-06-25";
    load.machineId = L"TQ-1";
    load.armId = armId;
    load.cycleIndex = cycleIndex;
    for (const wchar_t* moldId : moldIds) {
        // One copy per listed mold, so a mold listed twice gives two entries.
        load.molds.push_back({moldId, 1, {}, false});
        // The product id and the 2 pieces repeat what the problem builders write as "P-" plus mold
        // and partsPerCycle 2; change them together.
        load.products.push_back({std::wstring(L"P-") + moldId, moldId, 2});
    }
    return load;
}

TzStoredPlan gPlanFactsPlan(std::initializer_list<TzStoredPlanLoadEntry> loads) {
    TzStoredPlan plan;
    // The plan spans exactly the day gPlanFactsLoad stamps on its loads.
    plan.firstDate = plan.lastDate = L"2026-06-25";
    plan.loads = loads;
    return plan;
}

bool qPlanFactsReadCase(const std::filesystem::path& path, TqCliScheduleCase& scheduleCase, TqCliErrorList& errors) {
    std::error_code error;
    // The error_code overload reports file system errors without throwing. Only a missing path is
    // handled here; other states go on to the case reader.
    if (std::filesystem::status(path, error).type() == std::filesystem::file_type::not_found) {
        errors.push_back(L"missing case file: " + gWideFromUtf8(path.string()));
        return false;
    }
    const std::vector<TqCliScheduleCase> cases = gScheduleCasesFromPath(gWideFromUtf8(path.string()));
    // Copies the first case out, since the list is local. On the false return scheduleCase is left
    // untouched.
    scheduleCase = gTimelineTestAt(cases, 0);
    return true;
}

std::filesystem::path gPlanFactsCaseFolder() { return std::filesystem::path(gUtf8FromWide(gDefaultScheduleCasesPath())); }

// A sibling of the case folder: for "a/b" this is "a/desktop".
std::filesystem::path gPlanFactsDesktopFolder() { return gPlanFactsCaseFolder().parent_path() / "desktop"; }

}  // namespace zarncli
