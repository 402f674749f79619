// Mounted copies, stations and active shots carried into a date and reconciled with the
// production log's sightings and the machine days' opening observations.
#include "scheduler/timing/carried_openings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace carried_openings_test {
namespace {

const std::wstring kDate = L"2026-09-09";

TzMoldCopiesLine gLine(const wchar_t* machineId, const wchar_t* armId, const wchar_t* event, const wchar_t* date,
                       std::vector<TzMoldCopy> copies) {
    return {machineId, armId, event, date, std::move(copies)};
}

// Gives the ids in their stored order, so the tests pin the order as well as the set. A carrier
// with no entry and one with no copies both give an empty list, and a test that must tell them
// apart has to look at carriers itself.
std::vector<std::wstring> gMounted(const TzCarriedOpenings& openings, const wchar_t* machineId, const wchar_t* armId) {
    std::vector<std::wstring> ids;
    const auto found = openings.carriers.find({machineId, armId});
    if (found == openings.carriers.end()) return ids;
    for (const TzMoldCopy& copy : found->second.mountedCopies) ids.push_back(copy.instanceId);
    return ids;
}

// Arms and observations are given separately, so an arm can be left without an observation. The
// date is kDate until a test overwrites it.
TzMachineDayConfig gConfig(const wchar_t* machineId, std::vector<std::wstring> armIds,
                           std::vector<TzCarrierOpeningState> observations) {
    TzMachineDayConfig config;
    config.date = kDate;
    config.machineId = machineId;
    for (const std::wstring& armId : armIds) {
        TzMachineArm arm;
        arm.armId = armId;
        config.arms.push_back(arm);
    }
    config.carrierOpeningStates = std::move(observations);
    return config;
}

TEST(CarriedOpenings, MoldCopiesLines) {
    // onM1B and onM2A are what the two carriers hold after the last line. references and messages
    // run in step, one pair for each disagreement.
    struct Case {
        const char* name;
        std::vector<TzMoldCopiesLine> lines;
        std::vector<std::wstring> onM1B;
        std::vector<std::wstring> onM2A;
        std::vector<std::wstring> references;  // of the disagreements, in the order added
        std::vector<std::wstring> messages;
    };
    // A seen line sets the whole list, so its order wins even when the set is unchanged, and a
    // note is added only when a known set differs. A mounted line adds: in the last case C1 is
    // already there and keeps its place, and C3 goes after it although the line names C3 first.
    // The takenOff line before it names C2, which sits on M2|A and stays there. When a copy moves,
    // the reference names the carrier that lost it and the message the one that has it now.
    const std::vector<Case> cases = {
        {"seen replaces an unknown set quietly",
         {gLine(L"M1", L"B", L"seen", L"d", {{L"C2", L"MB"}, {L"C1", L"MA"}})},
         {L"C2", L"C1"},
         {},
         {},
         {}},
        {"seen with the same copies in another order",
         {gLine(L"M1", L"B", L"seen", L"d", {{L"C1", L"MA"}, {L"C2", L"MB"}}),
          gLine(L"M1", L"B", L"seen", L"d", {{L"C2", L"MB"}, {L"C1", L"MA"}})},
         {L"C2", L"C1"},
         {},
         {},
         {}},
        {"seen with another set",
         {gLine(L"M1", L"B", L"seen", L"d", {{L"C1", L"MA"}}),
          gLine(L"M1", L"B", L"seen", L"d", {{L"C1", L"MA"}, {L"C3", L"MA"}})},
         {L"C1", L"C3"},
         {},
         {L"|M1|B|mountedMoldInstanceIds"},
         {L"The observed mounted set replaces the carried set."}},
        {"a copy seen elsewhere leaves its carrier",
         {gLine(L"M1", L"B", L"seen", L"d", {{L"C1", L"MA"}, {L"C2", L"MB"}}),
          gLine(L"M2", L"A", L"mounted", L"d", {{L"C1", L"MA"}})},
         {L"C2"},
         {L"C1"},
         {L"|M1|B|mountedMoldInstanceIds"},
         {L"Copy C1 is now observed on M2|A."}},
        {"taken off its own carrier only, unknown copies ignored",
         {gLine(L"M1", L"B", L"seen", L"d", {{L"C1", L"MA"}}), gLine(L"M2", L"A", L"seen", L"d", {{L"C2", L"MB"}}),
          gLine(L"M1", L"B", L"takenOff", L"d", {{L"C2", L"MB"}, {L"C9", L"MZ"}}),
          gLine(L"M1", L"B", L"mounted", L"d", {{L"C3", L"MC"}, {L"C1", L"MA"}})},
         {L"C1", L"C3"},
         {L"C2"},
         {},
         {}},
    };
    // C9 from the last case is left out, so the index also meets an id that the manager does not
    // hold.
    TzProblem problem;  // knows C1 to C3
    for (const wchar_t* id : {L"C1", L"C2", L"C3"}) {
        TqMold copy;
        copy.name = L"M";
        copy.instanceId = id;
        problem.factory.moldManager.oAdd(copy);
    }
    const TqMoldManager& manager = problem.factory.moldManager;
    for (const Case& c : cases) {
        TzCarriedOpenings openings;
        // The plain path, without an index, gives the openings that the indexed path has to match.
        for (const TzMoldCopiesLine& line : c.lines) oApplyMoldCopiesLine(openings, line);
        // The same lines with the index of the copies kept beside the openings: the same
        // openings, and an index that holds what one made of them afresh would.
        TzCarriedOpenings indexed;
        TzMountedCopyIndex copies;
        // The index starts empty beside empty openings and is updated line by line. The two must
        // go through the same lines together, since each update builds on the state the line
        // before left in both.
        for (const TzMoldCopiesLine& line : c.lines) oApplyMoldCopiesLine(indexed, line, &copies, &manager);
        EXPECT_EQ(indexed, openings) << c.name;
        TzMountedCopyIndex afresh;
        // Built from openings, not from indexed; the comparison above has shown the two to be
        // equal, so this is a fair reference for the running index.
        afresh.oBuild(openings, manager);
        EXPECT_EQ(copies.holders, afresh.holders) << c.name;
        EXPECT_EQ(copies.unknownListings, afresh.unknownListings) << c.name;
        EXPECT_EQ(gMounted(openings, L"M1", L"B"), c.onM1B) << c.name;
        EXPECT_EQ(gMounted(openings, L"M2", L"A"), c.onM2A) << c.name;
        std::vector<std::wstring> references;
        std::vector<std::wstring> messages;
        // A disagreement is reported as a note and does not stop the line from being applied. The
        // code and severity are the same for a replaced set and for a moved copy, so only
        // reference and message tell them apart.
        for (const TzTimingDiagnostic& diagnostic : openings.diagnostics) {
            EXPECT_EQ(diagnostic.code, L"TIMELINE_OPENING_DISAGREES");
            EXPECT_EQ(diagnostic.severity, TzTimingDiagnosticSeverity::Note);
            references.push_back(diagnostic.reference);
            messages.push_back(diagnostic.message);
        }
        EXPECT_EQ(references, c.references) << c.name;
        EXPECT_EQ(messages, c.messages) << c.name;
    }
}

// Losing a copy to another carrier ends what was known of the shot: the station, the known flag
// and the permission to continue all go, because they described a carrier with that copy on it.
TEST(CarriedOpenings, ACopyTakenFromAnActiveShotDropsItsStation) {
    TzCarriedOpenings openings;
    TzCarriedOpening& busy = openings.carriers[{L"M1", L"B"}];
    busy.mountedCopies = {{L"C1", L"MA"}};
    busy.stationId = L"HEAT";
    busy.activeShotKnown = true;
    busy.activeShotId = L"shot";
    busy.continuationAvailable = true;
    oApplyMoldCopiesLine(openings, gLine(L"M2", L"A", L"seen", L"d", {{L"C1", L"MA"}}));
    const TzCarriedOpening& after = openings.carriers.at({L"M1", L"B"});
    EXPECT_TRUE(after.mountedCopies.empty());
    EXPECT_EQ(after.stationId, L"");
    EXPECT_FALSE(after.activeShotKnown);
    EXPECT_FALSE(after.continuationAvailable);
    // The id itself is left in place, so a reader has to check activeShotKnown before using
    // activeShotId.
    EXPECT_EQ(after.activeShotId, L"shot");
}

TEST(CarriedOpenings, OpeningsFromTheLinesAlone) {
    TzProblem problem;
    problem.moldCopyLocations.moldCopiesLines = {
        gLine(L"M1", L"A", L"seen", L"2026-09-08", {{L"C1", L"MA"}}),
        gLine(L"M1", L"A", L"seen", L"2026-09-09", {{L"C2", L"MA"}}),  // disagrees, but the finding is dropped
        gLine(L"M1", L"A", L"seen", L"", {{L"C3", L"MA"}}),            // undated: never applied
    };
    // The last argument leaves out lines of the asked date itself. With true, the lines up to
    // 2026-09-08 count and C1 is mounted; with false, the line of 2026-09-09 counts as well and C2
    // replaces it.
    const TzCarriedOpenings before = gMoldCopyOpenings(problem, kDate, true);
    EXPECT_EQ(gMounted(before, L"M1", L"A"), std::vector<std::wstring>{L"C1"});
    const TzCarriedOpenings through = gMoldCopyOpenings(problem, kDate, false);
    EXPECT_EQ(gMounted(through, L"M1", L"A"), std::vector<std::wstring>{L"C2"});
    EXPECT_TRUE(through.diagnostics.empty());
    EXPECT_EQ(through.date, L"");
    // Ids are sorted and repeats are kept: b is listed under two molds and comes out twice.
    EXPECT_EQ(gSortedCopyIds({{L"b", L"M"}, {L"a", L"M"}, {L"b", L"N"}}),
              (std::vector<std::wstring>{L"a", L"b", L"b"}));
}

// Where the folds of the lines up to each date put every copy, the first carrier in key order
// that lists it, as a start-by walk reads them.
std::map<std::wstring, TzCarrierKey> gFoldedCarriers(const TzProblem& problem, const std::wstring& date) {
    std::map<std::wstring, TzCarrierKey> carriers;
    // emplace leaves an existing entry alone, which is what makes the first carrier win when two
    // list the same copy. The false lets lines of the asked date count.
    for (const auto& [key, opening] : gMoldCopyOpenings(problem, date, false).carriers)
        for (const TzMoldCopy& copy : opening.mountedCopies) carriers.emplace(copy.instanceId, key);
    return carriers;
}

// The stretches are worked out once for a problem and then asked for many dates, while the fold is
// made anew for each date. The slow fold is the reference, and random lines bring up overlaps that
// hand-written cases would miss.
TEST(CarriedOpenings, MountedStretchesAreTheFoldsOfEveryDate) {
    // Lines of random events over a few carriers, copies and dates, the dates out of order as
    // lines of machines with other day starts come, some undated.
    const std::vector<std::wstring> dates{L"", L"2026-09-01", L"2026-09-02", L"2026-09-03", L"2026-09-05"};
    // Besides the dates of the lines, this asks for a day before the first, where no line has been
    // applied yet, the gap on 2026-09-04, which has to carry 2026-09-03 forward, and a day after
    // the last.
    const std::vector<std::wstring> asked{L"2026-08-31", L"2026-09-01", L"2026-09-02", L"2026-09-03",
                                          L"2026-09-04", L"2026-09-05", L"2026-09-06"};
    const std::vector<std::wstring> copies{L"C1", L"C2", L"C3", L"C4"};
    const std::vector<std::wstring> events{L"seen", L"mounted", L"takenOff"};
    std::mt19937 random(7);
    // n must not be zero, as it is the divisor. The results lie in 0 to n - 1.
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    for (int trial = 0; trial < 400; ++trial) {
        SCOPED_TRACE(trial);
        TzProblem problem;
        const std::size_t lineCount = 1 + pick(12);
        for (std::size_t k = 0; k < lineCount; ++k) {
            // A copy goes in at most once, with a chance of one in three, so no line repeats a
            // copy; for a repeat gMountedStretches gives no value and the assertion below would
            // fail. A line may also list nothing.
            std::vector<TzMoldCopy> listed;
            for (const std::wstring& copy : copies)
                if (pick(3) == 0) listed.push_back({copy, L"M"});
            std::shuffle(listed.begin(), listed.end(), random);
            // The values in a braced list are evaluated from left to right, so the draws are made
            // in a fixed order. Written as function arguments their order would be open.
            problem.moldCopyLocations.moldCopiesLines.push_back(
                {pick(2) == 0 ? L"M1" : L"M2", pick(2) == 0 ? L"A" : L"B", events[pick(events.size())],
                 dates[pick(dates.size())], std::move(listed)});
        }
        // The result is dereferenced below, so a missing value has to end the test here.
        const std::optional<TzMountedStretches> stretches = gMountedStretches(problem);
        ASSERT_TRUE(stretches.has_value());
        for (const std::wstring& date : asked) {
            // The narrowing copy is good enough for these dates because they are plain ASCII.
            SCOPED_TRACE(std::string(date.begin(), date.end()));
            const std::map<std::wstring, TzCarrierKey> folded = gFoldedCarriers(problem, date);
            for (const std::wstring& copy : copies) {
                const auto fold = folded.find(copy);
                const TzCarrierKey* carrier = gMountedCarrier(*stretches, copy, date);
                // Null means that the copy is on no carrier at that date. Both sides must agree on
                // this first, because fold->second may only be read when the copy was found.
                ASSERT_EQ(carrier != nullptr, fold != folded.end()) << std::string(copy.begin(), copy.end());
                if (carrier != nullptr) {
                    EXPECT_EQ(*carrier, fold->second);
                }
            }
        }
    }
}

// No value is a refusal, not an empty answer: a caller has to fall back on folding the lines date
// by date.
TEST(CarriedOpenings, MountedStretchesLeaveLinesThatOnlyAFoldTells) {
    TzProblem problem;
    problem.moldCopyLocations.moldCopiesLines = {gLine(L"M1", L"A", L"seen", L"2026-09-01", {{L"C1", L"M"}})};
    EXPECT_TRUE(gMountedStretches(problem).has_value());
    // One line that lists C1 twice is enough for the refusal, even though the line before it is
    // plain.
    problem.moldCopyLocations.moldCopiesLines.push_back(
        gLine(L"M1", L"A", L"seen", L"2026-09-02", {{L"C1", L"M"}, {L"C1", L"M"}}));
    EXPECT_FALSE(gMountedStretches(problem).has_value());
    // This replaces the line with the repeat, so the unfamiliar event is now the sole reason for
    // the refusal.
    problem.moldCopyLocations.moldCopiesLines.back() = gLine(L"M1", L"A", L"moved", L"2026-09-02", {{L"C1", L"M"}});
    EXPECT_FALSE(gMountedStretches(problem).has_value());
    // Undated lines are never applied, whatever they hold.
    problem.moldCopyLocations.moldCopiesLines.back().date.clear();
    EXPECT_TRUE(gMountedStretches(problem).has_value());
}

TEST(CarriedOpenings, ReconcilingADate) {
    using S = TzOpeningShotState;
    TzProblem problem;
    // M1 has four arms but observations for A, B and C only; D is there for the mold copies line,
    // and M2 has an arm with no observation.
    problem.machineDayConfigs = {
        gConfig(
            L"M1", {L"A", L"B", L"C", L"D"},
            {{L"A", L"HEAT", S::ReadyForService}, {L"B", L"COOL", S::NoActiveShot}, {L"C", L"LOAD", S::NoActiveShot}}),
        gConfig(L"M2", {L"A"}, {}),
    };
    // Appending a vector's own element is allowed: push_back has to work even when the storage
    // grows.
    problem.machineDayConfigs.push_back(problem.machineDayConfigs[0]);  // a pair given twice is visited twice
    problem.machineDayConfigs.back().date = L"2026-09-10";              // ... unless it is of another date
    // Only the line of the asked date reaches D, which must end with C1; C7 belongs to the next
    // day.
    problem.moldCopyLocations.moldCopiesLines = {
        gLine(L"M1", L"D", L"seen", kDate.c_str(), {{L"C1", L"MA"}}),
        gLine(L"M1", L"D", L"seen", L"2026-09-10", {{L"C7", L"MA"}}),
    };

    TzCarriedOpenings carried;
    // The earlier finding must not come through: the expected list at the end holds just those of
    // this date.
    carried.diagnostics = {{L"OLD", L"m", L"r", TzTimingDiagnosticSeverity::Note}};
    // The observation says HEAT and a shot ready for service. The station differs from COOL and
    // gives a note; the shot state gives none, because none was known to disagree with.
    TzCarriedOpening& a = carried.carriers[{L"M1", L"A"}];  // carried station differs, shot state unknown
    a.stationId = L"COOL";
    a.continuationAvailable = true;
    // Both sides say COOL, so the one note is about the shot. The observation wins and the carried
    // id is cleared.
    TzCarriedOpening& b = carried.carriers[{L"M1", L"B"}];  // a shot carried, the observation says none
    b.stationId = L"COOL";
    b.activeShotKnown = true;
    b.activeShotId = L"shot-b";
    b.continuationAvailable = true;
    // Station and shot both differ from the observation, yet no note follows, because
    // continuationAvailable was never set. The observed LOAD is simply taken.
    TzCarriedOpening& c = carried.carriers[{L"M1", L"C"}];  // may not continue: nothing to disagree with
    c.stationId = L"HEAT";
    c.activeShotKnown = true;
    c.activeShotId = L"shot-c";
    TzCarriedOpening& m2 = carried.carriers[{L"M2", L"A"}];  // not observed, not continued
    m2.stationId = L"HEAT";
    m2.activeShotKnown = true;
    // This observation came in with the carried state. It must be gone afterwards, or it would
    // pass for one made on kDate.
    m2.observedOpening = TzCarrierOpeningState{L"A", L"HEAT", S::ReadyForService};

    const TzCarriedOpenings openings = gReconcileTimelineOpenings(problem, kDate, carried);
    EXPECT_EQ(openings.date, kDate);

    const TzCarriedOpening& openedA = openings.carriers.at({L"M1", L"A"});
    // A shot known only from an observation gets an id made from the date, machine and arm, so it
    // is the same whenever the date is reconciled again.
    EXPECT_EQ(openedA.activeShotId, L"observed|2026-09-09|M1|A");
    EXPECT_EQ(openedA.stationId, L"HEAT");
    EXPECT_TRUE(openedA.activeShotKnown && openedA.continuationAvailable);
    EXPECT_EQ(openedA.sourceDate, kDate);
    EXPECT_EQ(openedA.observedOpening->openingShotState, S::ReadyForService);
    EXPECT_EQ(openings.carriers.at({L"M1", L"B"}).activeShotId, L"");
    EXPECT_EQ(openings.carriers.at({L"M1", L"C"}).stationId, L"LOAD");
    EXPECT_EQ(gMounted(openings, L"M1", L"D"), std::vector<std::wstring>{L"C1"});

    // With neither an observation nor leave to continue, nothing of the carried shot survives.
    const TzCarriedOpening& openedM2 = openings.carriers.at({L"M2", L"A"});
    EXPECT_EQ(openedM2.stationId, L"");
    EXPECT_FALSE(openedM2.activeShotKnown);
    EXPECT_FALSE(openedM2.observedOpening.has_value());

    std::vector<std::pair<std::wstring, std::wstring>> found;
    for (const TzTimingDiagnostic& diagnostic : openings.diagnostics)
        found.emplace_back(diagnostic.reference, diagnostic.message);
    // One note for A and one for B, in arm order. C, D and M2 add none.
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"2026-09-09|M1|A|stationId", L"The observed position replaces the carried position."},
        {L"2026-09-09|M1|B|openingShotState", L"The observation disagrees about whether a shot is active."},
    };
    EXPECT_EQ(found, expected);
}

// The same arm is observed at HEAT, COOL and HEAT again. The position changes twice, and both
// changes give the same reference and words, so one note has to stand for both.
TEST(CarriedOpenings, IdenticalDisagreementsAreReportedOnce) {
    TzProblem problem;
    problem.machineDayConfigs = {gConfig(L"M1", {L"A"}, {{L"A", L"HEAT", TzOpeningShotState::NoActiveShot}})};
    problem.machineDayConfigs.push_back(gConfig(L"M1", {L"A"}, {{L"A", L"COOL", TzOpeningShotState::NoActiveShot}}));
    problem.machineDayConfigs.push_back(gConfig(L"M1", {L"A"}, {{L"A", L"HEAT", TzOpeningShotState::NoActiveShot}}));
    const TzCarriedOpenings openings = gReconcileTimelineOpenings(problem, kDate, {});
    ASSERT_EQ(openings.diagnostics.size(), 1u);
    EXPECT_EQ(openings.diagnostics[0].reference, L"2026-09-09|M1|A|stationId");
    // The configs are applied in order, so the last observation decides the station.
    EXPECT_EQ(openings.carriers.at({L"M1", L"A"}).stationId, L"HEAT");
}

}  // namespace
}  // namespace carried_openings_test
