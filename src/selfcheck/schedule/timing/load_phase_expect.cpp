/*
 * Recomputes load phase requirements and compares them with expected items, turns a list of
 * mounted copies into service input, and compares finished service work. The first two jobs use
 * the same resolver: one takes the mold quantities from the expectation text, the other counts
 * them from the copies. Lists are compared by position up to the shorter length after their counts
 * have been compared, so a length difference yields its own line and the common front is still
 * examined.
 */
#include "selfcheck/schedule/timing/load_phase_expect.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "devtools/schedule_requests.h"
#include "devtools/timing_checks.h"
#include "factory/case_factory.h"
#include "foundation/json_scanners.h"
#include "scheduler/problem/validate_topologies.h"
#include "scheduler/timing/phase_requirements.h"
#include "selfcheck/schedule/timing/timing_expect.h"

namespace zarncli {
namespace {

// Returns a pointer into the problem, which must outlive its use. With several topologies for a
// machine the first in list order wins, and no match gives null.
const TzMachineTopology* gFirstTopologyOf(const TzProblem& problem, const std::wstring& machineId) {
    for (const TzMachineTopology& topology : problem.machineTopologies)
        if (topology.machineId == machineId) return &topology;
    return nullptr;
}

void oExpectThermalPhase(const TzThermalPhaseRequirement& actual, std::string_view itemText, TqCliErrorList& errors) {
    oExpectTimingText("phase", gCyclePhaseName(actual.phase), itemText, errors);
    oExpectTimingBool("targetKnown", actual.targetKnown, itemText, errors);
    oExpectTimingInt("targetMinutes", actual.targetMinutes, itemText, errors);
    oExpectTimingInt("minimumMinutes", actual.minimumMinutes, itemText, errors);
    oExpectTimingInt("maximumMinutes", actual.maximumMinutes, itemText, errors);
    oExpectTimingText("basis", gTimingBasisText(actual.basis), itemText, errors);
    // Read as required, so an item without sources throws after the differences of the members
    // above have been recorded.
    const std::vector<std::string> sources = gJsonObjectTexts(gJsonScopeText(itemText, "sources", '[', ']', true));
    oExpectInt(L"phase source count", static_cast<std::int64_t>(actual.sources.size()),
               static_cast<std::int64_t>(sources.size()), errors);
    for (std::size_t i = 0; i < std::min(actual.sources.size(), sources.size()); ++i) {
        oExpectTimingText("moldId", actual.sources[i].moldId, sources[i], errors);
        // The window is cut out of the source's text first, so its members are read from that
        // object and not from the text around it.
        oExpectTimingWindow(actual.sources[i].window, gJsonScopeText(sources[i], "window", '{', '}', true), errors);
    }
}

}  // namespace

void oExpectLoadPhaseRequirements(const TzProblem& problem, std::string_view expectText, TqCliErrorList& errors) {
    // An absent array gives no items, and the case then makes no claim about load phases.
    const std::string block = gJsonScopeText(expectText, "loadPhaseRequirements", '[', ']', false);
    for (const std::string& item : gJsonObjectTexts(block)) {
        const std::wstring machineId = gOptionalJsonString(item, "machineId", std::wstring());
        const TzMachineTopology* topology = gFirstTopologyOf(problem, machineId);
        // The resolver is given the dereferenced topology, so a null one has to end the item here;
        // later items are still compared.
        if (topology == nullptr) {
            errors.push_back(L"loadPhaseRequirements: missing input topology");
            continue;
        }
        const std::vector<TzMoldQty> molds = gSchedulerMoldQtysFromJson(item, "moldQtys");
        const std::wstring date = gTimingTestDate(problem, machineId, gOptionalJsonString(item, "date", std::wstring()));
        const TzLoadPhaseRequirements requirements =
            gResolveLoadPhaseRequirements(problem, *topology, machineId, molds, date);
        oExpectTimingText("status", gTimingTestStatusKey(requirements.status), item, errors);
        oExpectTimingDiagnostics(requirements.diagnostics, item, errors);
        const std::vector<std::string> phases = gJsonObjectTexts(gJsonScopeText(item, "thermalPhases", '[', ']', true));
        oExpectInt(L"thermal phase count", static_cast<std::int64_t>(requirements.thermalPhases.size()),
                   static_cast<std::int64_t>(phases.size()), errors);
        for (std::size_t i = 0; i < std::min(requirements.thermalPhases.size(), phases.size()); ++i)
            oExpectThermalPhase(requirements.thermalPhases[i], phases[i], errors);
    }
}

// Requirements belong to the load as a whole, so the copies are counted per mold, the load is
// resolved once, and each copy then receives the result of its mold. Copies A1, A2 and B1 become
// the quantities A=2 and B=1 and yield three entries, the first two with the same times and
// phases.
TzServiceShot gTimingTestServiceShot(const TzProblem& problem, const TzMachineTopology& topology,
                                     const std::vector<TzMoldCopy>& copies, const std::wstring& date) {
    std::map<std::wstring, std::int32_t> copiesPerMold;
    // The map starts each count at zero and is ordered by mold id, so the quantities reach the
    // resolver in the same order however the copies are arranged.
    for (const TzMoldCopy& copy : copies) ++copiesPerMold[copy.moldId.gText()];
    std::vector<TzMoldQty> molds;
    for (const auto& [moldId, count] : copiesPerMold) molds.push_back({moldId, count, {}, false});
    const TzLoadPhaseRequirements requirements =
        gResolveLoadPhaseRequirements(problem, topology, topology.machineId, molds, date);

    TzServiceShot shot;
    shot.copies.reserve(copies.size());
    for (const TzMoldCopy& copy : copies) {
        const auto profile = std::find_if(requirements.moldProfiles.begin(), requirements.moldProfiles.end(),
                                          [&](const TzMoldPhaseProfile& p) { return p.moldId == copy.moldId.gText(); });
        // Every mold of the load has its profile; a missing one is a fault of the resolution.
        if (profile == requirements.moldProfiles.end())
            throw std::logic_error("service shot: no phase profile for mold of copy");
        shot.copies.push_back({copy.instanceId, copy.moldId, profile->cycleTimes, profile->servicePhases});
    }
    return shot;
}

// Items are matched by position, not by instance id, so the same work in another order counts as a
// difference. Whether the total is known is compared apart from its minutes, and the same holds
// for each item's target.
void oExpectServiceWork(const TzServiceWork& work, std::string_view itemText, TqCliErrorList& errors) {
    oExpectTimingBool("totalKnown", work.totalKnown, itemText, errors);
    oExpectTimingInt("totalMinutes", work.totalMinutes, itemText, errors);
    oExpectTimingText("status", gTimingTestStatusKey(work.status), itemText, errors);
    oExpectTimingDiagnostics(work.diagnostics, itemText, errors);
    const std::vector<std::string> items = gJsonObjectTexts(gJsonScopeText(itemText, "items", '[', ']', true));
    oExpectInt(L"service item count", static_cast<std::int64_t>(work.items.size()),
               static_cast<std::int64_t>(items.size()), errors);
    for (std::size_t i = 0; i < std::min(work.items.size(), items.size()); ++i) {
        const TzServiceItem& item = work.items[i];
        oExpectTimingText("instanceId", item.instanceId.gText(), items[i], errors);
        oExpectTimingText("moldId", item.moldId.gText(), items[i], errors);
        oExpectTimingText("phase", gCyclePhaseName(item.phase), items[i], errors);
        oExpectTimingBool("targetKnown", item.targetKnown, items[i], errors);
        oExpectTimingInt("minutes", item.minutes, items[i], errors);
        oExpectTimingWindow(item.window, gJsonScopeText(items[i], "window", '{', '}', true), errors);
    }
}

}  // namespace zarncli
