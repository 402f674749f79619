// Carrier opening checks: installed carriers, observed carriers and stations, mounted copies and
// the process rules of the open load.
#include "scheduler/problem/validate_carrier_openings.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/diagnostic_pairs.h"

namespace validate_carrier_openings_test {
namespace {

// Starts from a small problem that passes, applies one change per case and checks that
// qValidateCarrierOpenings reports exactly the expected codes and references. Fixture builds that
// problem and oObserve adds an opening state to one of its days, while gFound reduces the findings
// to comparable pairs. The validator's return value must be true exactly when nothing is expected.
// Changes edit the problem in place, so each case gets its own Fixture. This date ties the machine
// days to the copy log and opens the references.
const std::wstring kDate = L"2024-03-04";

TzStationInstance gStation(const wchar_t* stationId, TzStationCapability capability, std::int32_t capacity) {
    TzStationInstance station;
    station.stationId = stationId;
    station.capabilities = {capability};
    station.maximumResidentCarriers = capacity;
    return station;
}

// Machine M1 with carriers A1 to A3 and stations S (heat, two residents), L (load) and U
// (unload), copy c1 of mold MA seen on A1; machine M2 has arm X and no topology.
struct Fixture {
    // Public so that cases can edit it directly; its parts refer to each other by id text, so a
    // renamed id must change everywhere.
    TzProblem problem;
    Fixture() {
        TqMachine machine;
        machine.machineId = L"M1";
        problem.factory.machineManager.oAdd(machine);
        TqMold mold;
        mold.name = L"MA";
        // The instance id names the physical copy and the name its mold; the log line below lists
        // them in that same order, c1 then MA.
        mold.instanceId = L"c1";
        problem.factory.moldManager.oSetMolds({mold});
        // The order fixes the day indexes that oObserve takes: 0 is M1's day, 1 is M2's.
        for (const auto& [machineId, arms] : {std::pair{L"M1", std::vector<std::wstring>{L"A1", L"A2", L"A3"}},
                                              std::pair{L"M2", std::vector<std::wstring>{L"X"}}}) {
            TzMachineDayConfig config;
            config.date = kDate;
            config.machineId = machineId;
            for (const std::wstring& armId : arms) {
                TzMachineArm arm;
                arm.armId = armId;
                config.arms.push_back(arm);
            }
            problem.machineDayConfigs.push_back(config);
        }
        TzMachineTopology topology;
        topology.machineId = L"M1";
        // These carriers equal the arms of M1's day. Dropping an arm from the day therefore yields
        // a missing-arm finding.
        topology.carrierIds = {L"A1", L"A2", L"A3"};
        topology.stationInstances = {gStation(L"S", TzStationCapability::Heat, 2),
                                     gStation(L"L", TzStationCapability::Load, 5),
                                     gStation(L"U", TzStationCapability::Unload, 5)};
        problem.machineTopologies.push_back(topology);
        // This single line is what puts a load on A1; A2 and A3 have no copies, so a shot observed
        // on them lacks its molds.
        TzMoldCopiesLine line;
        line.machineId = L"M1";
        line.armId = L"A1";
        line.event = L"seen";
        line.date = kDate;
        line.copies = {{L"c1", L"MA"}};
        problem.moldCopyLocations.moldCopiesLines.push_back(line);
    }
    // The day is a position in machineDayConfigs, so inserting a day in front shifts the indexes
    // of those behind it.
    void oObserve(std::size_t day, const wchar_t* carrierId, const wchar_t* stationId, TzOpeningShotState state) {
        problem.machineDayConfigs[day].carrierOpeningStates.push_back({carrierId, stationId, state});
    }
};

// Findings about M1 are referenced as date, machine, carrier; cases append the carrier.
const std::wstring kRef = kDate + L"|M1|";

TEST(ValidateCarrierOpenings, CarriersStationsAndShots) {
    using S = TzOpeningShotState;
    // An empty found list also means that the validator must return true.
    struct Case {
        const char* name;
        std::function<void(Fixture&)> change;
        TzFound found;
    };
    const std::vector<Case> cases = {
        {"clean", [](Fixture&) {}, {}},
        {"arm missing, available or not",
         [](Fixture& f) { f.problem.machineDayConfigs[0].arms.pop_back(); },
         {{L"MACHINE_DAY_ARM_MISSING", kRef + L"A3"}}},
        {"no topology",
         [](Fixture& f) {
             // X is an arm of M2's day, yet without a topology neither it nor station S can be
             // resolved. The missing topology is reported once, at X; Y adds only its unknown
             // carrier, as it names no station.
             f.oObserve(1, L"X", L"S", S::NoActiveShot);
             f.oObserve(1, L"Y", L"", S::NoActiveShot);
         },
         {{L"OPENING_TOPOLOGY_MISSING", kDate + L"|M2|X"},
          {L"OPENING_CARRIER_UNKNOWN", kDate + L"|M2|X"},
          {L"OPENING_STATION_UNKNOWN", kDate + L"|M2|X"},
          {L"OPENING_CARRIER_UNKNOWN", kDate + L"|M2|Y"}}},
        {"no station and a repeat",
         [](Fixture& f) {
             // The first entry fails for its empty station. The second names a valid station and
             // fails only because A1 was already observed.
             f.oObserve(0, L"A1", L"", S::NoActiveShot);
             f.oObserve(0, L"A1", L"L", S::NoActiveShot);
         },
         {{L"OPENING_STATION_UNKNOWN", kRef + L"A1"}, {L"OPENING_CARRIER_DUPLICATE", kRef + L"A1"}}},
        {"capacity",
         [](Fixture& f) {
             // S takes two residents, so A1 and A2 fit and the finding falls on the third, A3.
             for (const wchar_t* carrierId : {L"A1", L"A2", L"A3"}) f.oObserve(0, carrierId, L"S", S::NoActiveShot);
         },
         {{L"OPENING_STATION_CAPACITY", kRef + L"A3"}}},
        {"station work away from heat",
         [](Fixture& f) { f.oObserve(0, L"A1", L"L", S::ReadyForStationWork); },
         {{L"OPENING_SHOT_STATION_MISMATCH", kRef + L"A1"}}},
        {"service at unload without demolding route",
         [](Fixture& f) { f.oObserve(0, L"A1", L"U", S::ReadyForService); },
         {}},
        {"service off the demolding route",
         [](Fixture& f) {
             // Once a demolding route exists its steps decide: only S is on it, so the same U that
             // passed above is refused.
             TzProcessRouteRule rule;
             rule.phase = TzCyclePhase::Demolding;
             rule.steps = {{L"S", 1000}};
             f.problem.machineTopologies[0].processRouteRules.push_back(rule);
             f.oObserve(0, L"A1", L"U", S::ReadyForService);
             // A2 has no copies, but without an active shot none are needed, so this entry adds no
             // finding.
             f.oObserve(0, L"A2", L"S", S::NoActiveShot);
         },
         {{L"OPENING_SHOT_STATION_MISMATCH", kRef + L"A1"}}},
        {"shot without copies",
         [](Fixture& f) { f.oObserve(0, L"A2", L"U", S::ReadyForService); },
         {{L"OPENING_SHOT_MOLDS_MISSING", kRef + L"A2"}}},
        {"copies mounted after the day do not count",
         [](Fixture& f) {
             // The log line now lies one day after the observed day. S is a heat station, so the
             // missing molds are the only finding.
             f.problem.moldCopyLocations.moldCopiesLines[0].date = L"2024-03-05";
             f.oObserve(0, L"A1", L"S", S::ReadyForStationWork);
         },
         {{L"OPENING_SHOT_MOLDS_MISSING", kRef + L"A1"}}},
        {"each date reads the log up to itself, in any order of the days",
         [](Fixture& f) {
             // c1 is taken off A1 on the next date; that date is listed before and after the first.
             const std::wstring next = L"2024-03-05";
             TzMoldCopiesLine off = f.problem.moldCopyLocations.moldCopiesLines[0];
             off.event = L"takenOff";
             off.date = next;
             f.problem.moldCopyLocations.moldCopiesLines.push_back(off);
             // Copied before any observation is added, so both later days start without opening
             // states.
             TzMachineDayConfig later = f.problem.machineDayConfigs[0];
             later.date = next;
             // After this insert and the append, index 0 is the later date, 1 the first date, 2
             // M2's day and 3 the later date again.
             f.problem.machineDayConfigs.insert(f.problem.machineDayConfigs.begin(), later);
             f.problem.machineDayConfigs.push_back(later);
             // On the first date c1 is still on A1, so day 1 passes. Days 0 and 3 include the
             // takenOff line of their own date and are both reported, with equal references.
             for (const std::size_t day : {0u, 1u, 3u}) f.oObserve(day, L"A1", L"U", S::ReadyForService);
         },
         {{L"OPENING_SHOT_MOLDS_MISSING", L"2024-03-05|M1|A1"}, {L"OPENING_SHOT_MOLDS_MISSING", L"2024-03-05|M1|A1"}}},
    };
    for (const Case& c : cases) {
        Fixture fixture;
        c.change(fixture);
        std::vector<TzDiagnostic> diagnostics;
        EXPECT_EQ(qValidateCarrierOpenings(fixture.problem, diagnostics), c.found.empty()) << c.name;
        EXPECT_EQ(gFound(diagnostics), c.found) << c.name;
    }
}

TEST(ValidateCarrierOpenings, MessagesNameTheDayAndTheShot) {
    Fixture fixture;
    fixture.problem.machineDayConfigs[0].arms.pop_back();
    fixture.oObserve(0, L"A1", L"U", TzOpeningShotState::ReadyForStationWork);
    std::vector<TzDiagnostic> diagnostics;
    EXPECT_FALSE(qValidateCarrierOpenings(fixture.problem, diagnostics));
    // The assertion stops the test before the indexed reads below; the arm finding comes ahead of
    // the observation's.
    ASSERT_EQ(diagnostics.size(), 2u);
    EXPECT_EQ(diagnostics[0].message,
              L"M1 on 2024-03-04 lists no arm A3; untick the arm's Available box instead of removing its row.");
    EXPECT_EQ(diagnostics[1].message, L"Ready-for-station-work requires a thermal station.");
}

TEST(ValidateCarrierOpenings, ThermalAssessmentOfTheOpenLoad) {
    // The open load of A1 is copy c1 of mold MA; A2 holds c2 of the forbidden mold MB but opens
    // without a shot, so its load is never judged.
    const TzDurationWindow kFits{20, 25, 30, TzTimingBasis::Measured};
    // The minimum of 35 lies above the maximum of 30, so no heating time satisfies it.
    const TzDurationWindow kDisjoint{35, 40, 30, TzTimingBasis::Measured};
    struct Case {
        const char* name;
        TzProcessStanding standing;
        TzDurationWindow heating;
        TzFound found;
        const wchar_t* message;
    };
    const std::vector<Case> cases = {
        {"a note does not refuse", TzProcessStanding::Unknown, kFits, {}, L""},
        {"approved and fitting", TzProcessStanding::Approved, kFits, {}, L""},
        {"forbidden",
         TzProcessStanding::Forbidden,
         kFits,
         {{L"process_window_conflict", kRef + L"A1"}},
         L"forbidden on M1: MA"},
        {"the first error wins: windows before standing",
         TzProcessStanding::Forbidden,
         kDisjoint,
         {{L"process_window_conflict", kRef + L"A1"}},
         L"heating: MA allows at most 30 min, MA needs at least 35 min"},
    };
    for (const Case& c : cases) {
        Fixture fixture;
        TqMold copy;
        copy.name = L"MB";
        copy.instanceId = L"c2";
        // The mold list is taken out, extended and set again, so MA stays beside the new copy.
        std::vector<TqMold> molds = fixture.problem.factory.moldManager.gMolds();
        molds.push_back(copy);
        fixture.problem.factory.moldManager.oSetMolds(molds);
        // Copying A1's line keeps machine, event and date; only the arm and the copy change.
        TzMoldCopiesLine line = fixture.problem.moldCopyLocations.moldCopiesLines[0];
        line.armId = L"A2";
        line.copies = {{L"c2", L"MB"}};
        fixture.problem.moldCopyLocations.moldCopiesLines.push_back(line);
        TzMoldCycleRecipe recipe;
        recipe.moldId = L"MA";
        recipe.standing = c.standing;
        recipe.cycleTimes.heating = c.heating;
        // Cooling always fits, which leaves heating and standing as the causes of a finding.
        recipe.cycleTimes.cooling = kFits;
        fixture.problem.moldCycleRecipes.push_back(recipe);
        recipe.moldId = L"MB";
        // MB is forbidden in each case, the clean ones included, so judging A2's load would break
        // them.
        recipe.standing = TzProcessStanding::Forbidden;
        fixture.problem.moldCycleRecipes.push_back(recipe);
        fixture.oObserve(0, L"A1", L"S", TzOpeningShotState::ReadyForStationWork);
        // S takes two residents, so both carriers there cause no capacity finding.
        fixture.oObserve(0, L"A2", L"S", TzOpeningShotState::NoActiveShot);
        std::vector<TzDiagnostic> diagnostics;
        EXPECT_EQ(qValidateCarrierOpenings(fixture.problem, diagnostics), c.found.empty()) << c.name;
        EXPECT_EQ(gFound(diagnostics), c.found) << c.name;
        // The clean cases have no last finding to read.
        if (!c.found.empty()) {
            EXPECT_EQ(diagnostics.back().message, c.message) << c.name;
        }
    }
}

}  // namespace
}  // namespace validate_carrier_openings_test
