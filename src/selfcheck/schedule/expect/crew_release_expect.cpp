/*
 * Compares the crew releases and selected loads a case states with those in a schedule candidate.
 * Releases are paired with their rows by position, whereas a selected load is looked up by date,
 * machine, arm and cycle. The two checks are independent and share only the error list.
 */
#include "selfcheck/schedule/expect/crew_release_expect.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "factory/case_factory.h"
#include "foundation/json_scanners.h"
#include "selfcheck/schedule/expect/timeline_expect_member.h"
#include "selfcheck/schedule/timing/timing_expect_primitives.h"

namespace zarncli {
namespace {

// The load on the row's arm in the row's cycle; when several days match, the last that has the
// cycle decides, and its slot without the arm finds none.
const TzArmLoad* gSelectedArmLoad(const TzFactoryScheduleCand& candidate, const std::wstring& date,
                                  const std::wstring& machineId, const std::wstring& armId, std::int32_t cycleIndex) {
    const TzArmLoad* found = nullptr;
    for (const TzMachineDay& day : candidate.machineDays) {
        if (day.date != date || day.machineId != machineId) continue;
        for (const TzCycleSlot& slot : day.cycleSlots) {
            if (slot.cycleIndex != cycleIndex) continue;
            // Drops a load found on an earlier matching day. If the first such day has the arm in
            // cycle 3 and a second has cycle 3 without it, the result is null.
            found = nullptr;
            for (const TzArmLoad& load : slot.armLoads) {
                if (load.armId == armId) {
                    found = &load;
                    break;
                }
            }
            // Ends the slot loop alone: the first slot with the cycle index settles this day, and
            // the search goes on to the next day.
            break;
        }
    }
    return found;
}

}  // namespace

void oExpectCrewReleases(std::string_view expectText, const TzFactoryScheduleCand& candidate, TqCliErrorList& errors) {
    const std::string member = gTimelineExpectMember(expectText, "crewReleases");
    // Without the member nothing is checked, not even the number of releases.
    if (member.empty()) return;
    const std::vector<std::string> rows = gJsonObjectTexts(gJsonScopeText(member, "crewReleases", '[', ']', true));
    const std::vector<TzCrewRelease>& releases = candidate.crewReleases;
    oExpectInt(L"persisted crew decision count", static_cast<std::int64_t>(releases.size()),
               static_cast<std::int64_t>(rows.size()), errors);
    // Stops at the shorter list, as the count is already compared above. Three rows against two
    // releases give a count finding, and the first two pairs are still compared. A release out of
    // order is therefore held against another release's row.
    for (std::size_t i = 0; i < rows.size() && i < releases.size(); ++i) {
        const std::string& row = rows[i];
        const TzCrewRelease& release = releases[i];
        oExpectTimingText("date", release.date, row, errors);
        oExpectTimingText("machineId", release.machineId, row, errors);
        oExpectTimingText("carrierId", release.carrierId, row, errors);
        oExpectTimingText("moldInstanceId", release.moldInstanceId, row, errors);
        std::int32_t afterCycle = 0;
        // The cycle is compared only when the row gives one that can be read, so the initial 0 is
        // never taken as an expectation.
        if (qJsonInt(row, "afterCycle", afterCycle)) oExpectInt(L"afterCycle", release.afterCycle, afterCycle, errors);
    }
}

void oExpectSelectedLoads(std::string_view expectText, const TzFactoryScheduleCand& candidate, TqCliErrorList& errors) {
    for (const std::string& row : gJsonObjectTexts(gJsonScopeText(expectText, "selectedLoads", '[', ']', false))) {
        const std::wstring machineId = gOptionalJsonString(row, "machineId", L"");
        const std::wstring armId = gOptionalJsonString(row, "armId", L"");
        const std::wstring date = gOptionalJsonString(row, "date", L"");
        std::int32_t cycleIndex = 0;
        qJsonInt(row, "cycleIndex", cycleIndex);
        const std::wstring moldId = gOptionalJsonString(row, "moldId", L"");
        const TzArmLoad* load = gSelectedArmLoad(candidate, date, machineId, armId, cycleIndex);
        // An empty moldId states that the arm carries no load in that cycle. Otherwise the load
        // must have exactly one mold entry, with that id: an entry of mold A with quantity 14
        // passes for A, while entries A and B fail. The quantity itself is not tested. The null
        // and size tests come first because front() needs a load with an entry.
        const bool qPass = moldId.empty() ? load == nullptr
                                          : load != nullptr && load->moldQtys.size() == 1 &&
                                                load->moldQtys.front().moldId == moldId;
        if (!qPass)
            oExpectBool(L"selected load " + machineId + L"|" + armId + L"|" + std::to_wstring(cycleIndex), false, true,
                        errors);
    }
}

}  // namespace zarncli
