// The schedule result document and its candidate writers on hand-made results: the frame and
// member order, compact values, the separators of each list, nullable lengths, the names
// outside their tables, the members that appear only when they have something to say, and the
// owners and products of an invalid problem, of a valid one without candidates and of netting.
#include "devtools/schedule_result_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "devtools/schedule_candidate_json.h"
#include "foundation/utf8.h"
#include "scheduler/edits/arm_schedule_sequences.h"
#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/problem/problem_reader.h"
#include "service/schedule/schedule_owners_json.h"
#include "service/schedule/schedule_quantities_json.h"
#include "support/process_runner.h"
#include "support/scheduler_problem_documents.h"
#include "support/user_locale.h"

namespace zarncli {
namespace schedule_result_json_test {
namespace {

using Json = nlohmann::ordered_json;

// The writer prints to a wide stream, so its text is turned into UTF-8 here. The tests can then
// search it piece by piece, parse it or hand it to another process as bytes.
std::string gDocument(const TzResult& result, const TzProblem& problem) {
    std::wostringstream stream;
    oPrintJsonScheduleResult(stream, result, problem);
    return gUtf8FromWide(stream.str());
}

// std::getline drops the line break, and a break at the very end adds no empty last line. A text
// with and without its final newline therefore gives the same lines, and a caller that cares must
// look at the text itself.
std::vector<std::string> gLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The quantity and the instance ids are set independently and nothing ties their counts together.
// gCandidates uses this to state a quantity of 2 with no instances, which must be written as an
// empty list.
TzMoldQty gMoldQty(const wchar_t* moldId, std::int32_t qty, std::vector<std::wstring> instances) {
    TzMoldQty moldQty;
    moldQty.moldId = moldId;
    moldQty.qty = qty;
    moldQty.moldInstanceIds = std::move(instances);
    return moldQty;
}

// The one filled load, shared by the machine days, the arm schedule and the debug candidates. Its
// numbers all feed exact expectations: two M1 per cycle over two loaded cycles, for instance, give
// the assignment quantity 4 in ArmSchedulesCarryTheirViews.
TzArmLoad gArmLoad() {
    TzArmLoad load;
    load.arm = {0, 1};
    load.armId = L"A2";
    load.moldQtys = {gMoldQty(L"M1", 2, {L"M1-a", L"M1-b"}), gMoldQty(L"M2", 1, {L"M2-a"})};
    load.services = {{L"O1", L"P1", L"M1", 4}, {L"O2", L"P2", L"M2", 3}};
    load.products = {{L"P1", L"M1", 5}, {L"P2", L"M2", 6}};
    return load;
}

// The bound comes in as a plain number so that callers can also pass one without a name in the
// table. gFactoryCand passes 4, which is written as "exposure", and 9, which must be written as
// "grid".
TzArmCycleBound gBound(const wchar_t* armId, std::int32_t bound) {
    TzArmCycleBound armBound;
    armBound.armId = armId;
    armBound.cycleLimit = 4;
    armBound.cyclesBound = static_cast<TzCyclesBound>(bound);
    armBound.refusedCycleIndex = 5;
    armBound.witnessShotId = L"S5";
    armBound.witnessEndMinuteOfDay = 1500;
    armBound.witnessCode = L"W";
    // Filled whatever the bound, so that only the bound decides whether it is written.
    armBound.exposure = {L"A1", 3, TzCyclePhase::None, 70, 60, L"M1", TzTimingBasis::Measured,
                         TzProcessStanding::Approved};
    return armBound;
}

// An empty ref and an untouched sharing block are the two cases in which the writer leaves the
// member out, so one call with both and one with neither cover the four outcomes.
TzDiagnostic gDiagnostic(const wchar_t* code, const wchar_t* ref, bool qSharing) {
    TzDiagnostic diagnostic;
    diagnostic.code = code;
    diagnostic.message = L"Something to say.";
    diagnostic.ref = ref;
    if (qSharing) {
        // gEditable gives a reference into the diagnostic, so the assignments below change the
        // returned object and not a copy.
        TzSharingExplanation& sharing = diagnostic.sharing.gEditable();
        sharing.qExplained = true;
        sharing.ruleId = L"R1";
        sharing.molds = {L"M1", L"M2"};
    }
    return diagnostic;
}

// One candidate with every block filled, another with the values outside the tables.
std::vector<TzArmLoadCandidate> gCandidates() {
    // The first candidate has two entries in each of its lists, because a separator shows only
    // between two entries.
    TzArmLoadCandidate first;
    first.candidateId = L"C1";
    first.date = L"2026-01-01";
    first.machineId = L"MA";
    first.cycleIndex = 2;
    first.armId = L"A1";
    first.productId = L"P1";
    first.moldId = L"M1";
    first.jobId = L"J1";
    first.jobIds = {L"J1", L"J2"};
    first.moldQtys = {gMoldQty(L"M1", 2, {}), gMoldQty(L"M2", 1, {})};
    first.products = {{L"P1", L"M1", 5}, {L"P2", L"M2", 6}};
    first.moldQty = 3;
    first.source = TzArmLoadCandidateSource::LayoutBacked;
    first.layoutResultCode = L"feasible";
    first.layoutRequestedCount = 3;
    first.layoutPlacedCount = 3;
    // Lengths are in micrometres and are written in millimetres. A negative one means no value, so
    // these three lines give null, 12.5 and 3 in the document.
    first.clearanceMm = -1;
    first.targetClearanceMm = 12500;
    first.minClearanceMm = 3000;
    first.thermalAssessment.gOwned().thermalState = TzThermalState::Unverified;
    first.thermalAssessment.gOwned().qOverHeatingKnown = true;
    first.thermalAssessment.gOwned().overHeatingMinutes = 7;
    // Cooling is the only phase given. The written block must therefore show 40 for the selected
    // cooling minutes and null for heating and pre-cooling, with the notes of this phase gathered
    // into one list of thermal diagnostics.
    TzThermalPhaseAssessment cooling;
    cooling.phase = TzCyclePhase::Cooling;
    cooling.selectedKnown = true;
    cooling.selectedMinutes = 40;
    cooling.diagnostics = {{L"COOL_NOTE", L"A note.", L"MA|cooling", TzTimingDiagnosticSeverity::Note},
                           {L"COOL_ERROR", L"An error.", L"MA|cooling", TzTimingDiagnosticSeverity::Error}};
    first.thermalAssessment.gOwned().phases = {cooling};
    // The second representation has an empty revision, which must drop the assetRevision member
    // instead of writing an empty string.
    first.fitRepresentations = {{L"M1", TzFitRepresentation::VoxelShape, L"rev-7"},
                                {L"M2", TzFitRepresentation::DeclaredBox, L""}};
    first.fitFidelity = TzFitFidelity::OuterBound;
    first.fitFailureClass = TzFitFailureClass::Space;
    first.fitClaim = TzFitClaim::Feasible;
    first.reasonCode = L"ACCEPTED";
    first.message = L"Fits.";
    first.accepted = true;
    first.sharing.gEditable().qExplained = true;
    first.sharing.gEditable().ruleId = L"R2";

    // Apart from its id this candidate keeps the default values, so it shows what is written for
    // unset data: over-heating null, empty lists and no sharing member.
    TzArmLoadCandidate second;
    second.candidateId = L"C2";
    // Neither this number nor the thermal state 7 below has a word in its table, and both must
    // come out as "unknown".
    second.source = static_cast<TzArmLoadCandidateSource>(0);
    second.thermalAssessment.gOwned().thermalState = static_cast<TzThermalState>(7);
    return {first, second};
}

// Builds two machine days that differ only in id and crew releases, and a machine with one loaded
// and one idle arm. The views and products are not filled; tests that need demand refresh them
// from a problem.
TzFactoryScheduleCand gFactoryCand() {
    TzFactoryScheduleCand cand;
    cand.firstDate = L"2026-01-01";
    cand.lastDate = L"2026-01-02";
    cand.candId = L"best";
    cand.rank = 1;
    cand.tradeoffLabel = L"balanced";
    TzMachineDay day;
    day.machineDayId = L"D1";
    day.date = L"2026-01-01";
    day.machineId = L"MA";
    day.cycleSlotCount = 4;
    // Each entry is an arm, given as machine index and arm index, followed by its cycle range: the
    // date and cycle index where it begins, then the number of cycles.
    day.activeArmRanges = {{{0, 0}, {{L"2026-01-01", 1}, 4}}, {{0, 1}, {{L"2026-01-01", 1}, 4}}};
    // Slot 1 carries a load and slot 2 has none, so both forms of a slot are written.
    day.cycleSlots = {{1, {gArmLoad()}}, {2, {}}};
    TzArmCycleBound exposure = gBound(L"A1", 4);
    // Only the exposure bound gets a transfer. The bound of A2 has its exposure data filled by
    // gBound but must still be written without it, because 9 is not the exposure bound.
    exposure.transfer = TzCopyTransfer{};
    exposure.transfer->copy = L"M1-a";
    day.armCycleBounds = {exposure, gBound(L"A2", 9)};
    // State 3 has no word in its table and must be read as "none", while its code and ref are
    // still written.
    day.boundReading = {static_cast<TzBoundReadingState>(3), L"CODE", L"MA"};
    // The copy is taken once the day is complete and before the releases are added. D2 thus
    // repeats all of D1, and only D2 may show the crewReleases member.
    TzMachineDay released = day;
    released.machineDayId = L"D2";
    released.crewReleases = {{L"2026-01-01", L"MA", L"A1", L"M1-a", 2}};
    cand.machineDays = {day, released};
    TzArmSchedule arm;
    arm.arm = {0, 1};
    arm.machineId = L"MA";
    arm.armId = L"A2";
    arm.firstDate = L"2026-01-01";
    arm.lastDate = L"2026-01-01";
    // Cycles 1 and 2 get the same load and cycle 3 stays empty. The run segment view must join the
    // first two into a single run of two cycles and count nothing for the third.
    for (std::int32_t cycle = 1; cycle <= 3; ++cycle) {
        TzArmCycleLoad& entry = arm.cycleLoadSeq.emplace_back();
        entry.date = L"2026-01-01";
        entry.cycleIndex = cycle;
        if (cycle < 3) entry.armLoad = gArmLoad();
        // The arm is set after the load, since assigning the load replaces the whole struct. For
        // cycle 3 these two lines are the sole source of the arm id, which the test expects to be
        // "A2" even without molds.
        entry.armLoad.arm = arm.arm;
        entry.armLoad.armId = arm.armId;
    }
    // This arm has no cycles at all, so its assignments, run segments and setup transitions must
    // all be written as empty lists.
    TzArmSchedule idle;
    idle.machineId = L"MA";
    idle.armId = L"A1";
    TzMachineSchedule machine;
    machine.machineId = L"MA";
    machine.armScheduleCount = 2;
    machine.armSchedules = {arm, idle};
    cand.machineSchedules = {machine};
    cand.crewReleases = released.crewReleases;
    return cand;
}

// Puts at least two entries in each list of the result that the separator checks look at. The
// result code is Partial, so the owners and products are not held back as they are for an invalid
// problem.
TzResult gFullResult() {
    TzResult result;
    result.resultCode = TzResultCode::Partial;
    result.ok = true;
    result.summary.jobCount = 3;
    // Seven digits are enough for a locale with digit grouping to show itself, which would break
    // the number in JSON.
    result.summary.plannedGoodQty = 1234567;
    result.summary.machineTopologyCount = 2;
    result.summary.debugMachineDayCandOmittedCount = 9;
    result.score.scoreValue = 123456;
    // The value is above 2147483647, the largest 32-bit signed number, so a narrowing on the way
    // to the document would change it.
    result.score.idleOvenMinutes = 5000000000;
    result.score.qIdleOvenKnown = false;
    result.diagnostics = {gDiagnostic(L"WITH_ALL", L"MA|A1", true), gDiagnostic(L"BARE", L"", false)};
    TzJobException exception;
    exception.jobId = L"J9";
    exception.evidenceReasonCodes = {L"NO_ROOM", L"NO_COPY"};
    exception.evidenceCandidateCount = 2;
    result.jobExceptions = {exception, exception};
    result.candidates = gCandidates();
    TzBeamTrace trace;
    trace.candId = L"T1";
    trace.rank = 1;
    result.beamTraces = {trace, trace};
    // The second candidate is left at its defaults to show the empty form: no machine days, an
    // empty factory schedule and no crew releases.
    result.factoryScheduleCands = {gFactoryCand(), TzFactoryScheduleCand{}};
    TzMachineDayCand dayCand;
    dayCand.candId = L"MD1";
    dayCand.cycleSlots = {{1, {gArmLoad()}}};
    dayCand.armCycleBounds = {gBound(L"A1", 2)};
    // As with the machine days, the copy differs only by its crew release, so the member's
    // presence can be blamed on nothing else.
    TzMachineDayCand releasedCand = dayCand;
    releasedCand.crewReleases = {{L"2026-01-01", L"MA", L"A1", L"M1-a", 0}};
    result.debugMachineDayCands = {dayCand, releasedCand};
    return result;
}

// The fixed members in the order they must be written. Netting is not among them, because it
// follows as one more member only when the problem has it. A member added to the writer has to be
// added here at the same place.
const std::vector<std::string> kResultKeys = {
    "schema",     "ok",         "resultCode",           "summary",
    "score",      "diagnostics", "jobExceptions",        "owners",
    "products",   "candidates", "beamTraces",           "factoryScheduleCands",
    "debugMachineDayCands"};

// The lines between the braces, split into key and value text.
std::vector<std::pair<std::string, std::string>> gMemberLines(const std::string& document) {
    const std::vector<std::string> lines = gLines(document);
    EXPECT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "{");
    EXPECT_EQ(lines.back(), "}");
    // gLines would hide a missing final line break, so it is checked on the document itself.
    EXPECT_EQ(document.back(), '\n');
    std::vector<std::pair<std::string, std::string>> members;
    // Starts behind the opening brace and stops before the closing one.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        std::string line = lines[i];
        EXPECT_EQ(line.rfind("  \"", 0), 0u) << line;
        // True for each member but the last, which must not end in a comma. With 15 lines the last
        // member is at index 13, and 13 + 2 is no longer below 15.
        if (i + 2 < lines.size()) {
            EXPECT_EQ(line.back(), ',') << line;
            line.pop_back();
        }
        // The first quote, colon and blank in a line end the key. In the line of "ok", two blanks
        // and a quote come first, so the key starts at 3, the closing quote is at 5, and the value
        // starts at 8.
        const std::size_t colon = line.find("\": ");
        members.emplace_back(line.substr(3, colon - 3), line.substr(colon + 3));
    }
    return members;
}

TEST(ScheduleResultJson, MembersOnePerLineInOrderWithCompactValues) {
    // Stays alive to the end of the test, so the document is written while this locale object is
    // in place. The numbers must still come out as plain digits.
    TqTestNumberLocale locale;
    const std::string document = gDocument(gFullResult(), TzProblem{});
    const auto members = gMemberLines(document);
    std::vector<std::string> keys;
    for (const auto& [key, value] : members) {
        keys.push_back(key);
        // No text of the fixture holds ", ", so outside the lists that use it a value must be
        // exactly the compact form of what it parses to.
        std::string tight = value;
        // Removes the blank behind each comma and keeps the comma: "[1, 2]" becomes "[1,2]". Each
        // pass shortens the text by one blank, so the loop ends.
        for (std::size_t at; (at = tight.find(", ")) != std::string::npos;) tight.erase(at + 1, 1);
        // Json is the ordered type, so dump gives the members back in the order they were read.
        // With the sorting type this comparison would fail on order alone.
        EXPECT_EQ(tight, Json::parse(value).dump()) << key;
    }
    EXPECT_EQ(keys, kResultKeys);
    const Json parsed = Json::parse(document);
    EXPECT_EQ(parsed["schema"], "zarn.scheduler.schedule-result.v1");
    EXPECT_EQ(parsed["resultCode"], "partial");
    EXPECT_EQ(parsed["summary"].begin().key(), "jobCount");
    EXPECT_EQ(parsed["summary"]["plannedGoodQty"], 1234567);
    EXPECT_EQ(parsed["summary"]["debugMachineDayCandOmittedCount"], 9);
    // The member count is fixed here, so a score member added to or dropped from the writer has to
    // change this number as well.
    EXPECT_EQ(parsed["score"].size(), 30u);
    EXPECT_EQ(parsed["score"]["idleOvenMinutes"], 5000000000);
    EXPECT_EQ(parsed["score"].back(), false);
}

// Exact pieces of the document: separators per list, lengths, names outside their tables.
TEST(ScheduleResultJson, PiecesOfTheDocument) {
    const std::string document = gDocument(gFullResult(), TzProblem{});
    // Each entry pairs a name for the failure message with exact text. The raw document is
    // searched because parsing would hide what is tested here, namely whether a list separates its
    // entries with a comma and a blank or with a comma alone.
    const std::vector<std::pair<const char*, std::string>> pieces = {
        {"jobIds with a blank", R"("jobIds":["J1", "J2"])"},
        {"evidence codes with a blank", R"("evidenceReasonCodes":["NO_ROOM", "NO_COPY"])"},
        {"candidate mold quantities with a blank",
         R"("moldQtys":[{"moldId":"M1","qty":2,"moldInstanceIds":[]}, {"moldId":"M2","qty":1,"moldInstanceIds":[]}])"},
        {"product starts with a comma alone",
         R"("products":[{"productId":"P1","moldId":"M1","startsQty":5},{"productId":"P2","moldId":"M2","startsQty":6}])"},
        {"mold instance ids with a comma alone", R"("moldInstanceIds":["M1-a","M1-b"])"},
        {"nullable lengths", R"("clearanceMm":null,"targetClearanceMm":12.5,"minClearanceMm":3,)"},
        {"thermal block without a heating window",
         R"("thermalState":"unverified","selectedHeatMinutes":null,"selectedCoolMinutes":40,)"
         R"("selectedPreCoolMinutes":null,"overHeatingMinutes":7,"thermalDiagnostics":[)"
         R"({"code":"COOL_NOTE","message":"A note.","ref":"MA|cooling","severity":"note"},)"
         R"({"code":"COOL_ERROR","message":"An error.","ref":"MA|cooling","severity":"error"}])"},
        {"fit block",
         R"("fitRepresentations":[{"moldId":"M1","representation":"voxelShape","assetRevision":"rev-7"},)"
         R"({"moldId":"M2","representation":"declaredBox"}],"fitFidelity":"outerBound",)"
         R"("fitFailureClass":"space","fitClaim":"feasible","sharing":{)"},
        {"values outside the tables", R"("source":"unknown",)"},
        {"thermal state outside its table", R"("thermalState":"unknown","selectedHeatMinutes":null,)"},
        {"unknown over-heating", R"("overHeatingMinutes":null,"thermalDiagnostics":[],"fitRepresentations":[],)"},
        {"candidates with a blank", R"("accepted":true}, {"candidateId":"C2")"},
        {"diagnostics with a blank", R"("sharing":{"ruleId":"R1")"},
        {"diagnostic without ref or sharing", R"({"code":"BARE","message":"Something to say."}])"},
        {"beam traces with a blank", R"(}}, {"date":"")"},
        {"arm cycle bounds with a comma alone", R"(}},{"armId":"A2","cycleLimit":4,"cyclesBound":"grid",)"},
        {"a bound outside its table reads grid", R"("cyclesBound":"grid","refusedCycleIndex":5,)"},
        {"exposure of an exposure bound",
         R"("cyclesBound":"exposure","refusedCycleIndex":5,"witnessShotId":"S5","witnessCode":"W",)"
         R"("witnessEndMinuteOfDay":1500,"exposure":{"witnessedArmId":"A1","witnessedCycleIndex":3,)"
         R"("phase":"unknown","actualMinutes":70,"maximumMinutes":60,"moldId":"M1","basis":"measured",)"
         R"("standing":"approved"},"transfer":{)"},
        {"a reading outside its table reads none", R"("boundReading":{"state":"none","code":"CODE","ref":"MA"}})"},
        {"machine days with a blank", R"("ref":"MA"}}, {"machineDayId":"D2")"},
        {"an empty candidate", R"("machineDays":[],"factorySchedule":{"machineSchedules":[]}})"},
        {"arm ranges", R"("activeArmRanges":[{"arm":{"iTqMachine":0,"iArm":0},"cycleRange":{"begin":)"
                       R"({"date":"2026-01-01","cycleIndex":1},"cycleCount":4}}, {"arm":)"},
        {"an idle arm without setups", R"("assignments":[],"runSegments":[],"setupTransitions":[]})"},
    };
    // A match anywhere in the document is enough, so a piece has to include a neighbouring key or
    // value where the same text could also come from another block.
    for (const auto& [what, piece] : pieces) EXPECT_NE(document.find(piece), std::string::npos) << what;
}

TEST(ScheduleResultJson, MembersLeftOutWhenTheyHaveNothingToSay) {
    const Json parsed = Json::parse(gDocument(gFullResult(), TzProblem{}));
    EXPECT_TRUE(parsed["diagnostics"][0].contains("ref"));
    EXPECT_TRUE(parsed["diagnostics"][0].contains("sharing"));
    EXPECT_FALSE(parsed["diagnostics"][1].contains("ref"));
    EXPECT_FALSE(parsed["diagnostics"][1].contains("sharing"));
    EXPECT_TRUE(parsed["candidates"][0].contains("sharing"));
    EXPECT_FALSE(parsed["candidates"][1].contains("sharing"));
    EXPECT_FALSE(parsed["candidates"][0]["fitRepresentations"][1].contains("assetRevision"));
    const Json& cand = parsed["factoryScheduleCands"][0];
    EXPECT_TRUE(cand.contains("crewReleases"));
    EXPECT_FALSE(parsed["factoryScheduleCands"][1].contains("crewReleases"));
    const Json& day = cand["machineDays"][0];
    // In the ordered type back() is the last member written. The day without releases must
    // therefore end with its bound reading, and releases come as an addition.
    EXPECT_EQ(day.back(), day["boundReading"]);
    EXPECT_FALSE(day.contains("crewReleases"));
    EXPECT_TRUE(cand["machineDays"][1].contains("crewReleases"));
    EXPECT_TRUE(day["armCycleBounds"][0].contains("exposure"));
    EXPECT_TRUE(day["armCycleBounds"][0].contains("transfer"));
    // The exposure of this bound is filled in the fixture. It is missing from the document because
    // the kind of bound decides, not the presence of data.
    EXPECT_FALSE(day["armCycleBounds"][1].contains("exposure"));
    EXPECT_FALSE(day["armCycleBounds"][1].contains("transfer"));
    EXPECT_FALSE(parsed["debugMachineDayCands"][0].contains("crewReleases"));
    EXPECT_TRUE(parsed["debugMachineDayCands"][1].contains("crewReleases"));
    // The problem passed in is a default one, whose netting is not marked as derived.
    EXPECT_FALSE(parsed.contains("netting"));
}

// The derived lists of an arm schedule are the schedule views' own, worked out as it is written.
TEST(ScheduleResultJson, ArmSchedulesCarryTheirViews) {
    const TzFactoryScheduleCand cand = gFactoryCand();
    std::wostringstream stream;
    // Calls the factory schedule writer directly, without the frame of the result document around
    // it.
    oPrintJsonSchedulerFactorySchedule(stream, cand.machineSchedules, cand.timelines);
    const Json parsed = Json::parse(gUtf8FromWide(stream.str()));
    const TzArmSchedule& schedule = cand.machineSchedules[0].armSchedules[0];
    const Json& arm = parsed["machineSchedules"][0]["armSchedules"][0];
    std::vector<std::string> keys;
    for (auto it = arm.begin(); it != arm.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"machineId", "armId", "firstDate", "lastDate", "cycleSlotCount",
                                              "usedCycleSlotCount", "emptyCycleSlotCount", "runSegmentCount",
                                              "cycleLoadSeq", "armDayPlans", "assignments", "runSegments",
                                              "setupTransitions"}));
    EXPECT_EQ(arm["cycleLoadSeq"].size(), 3u);
    // The third cycle has no molds but keeps its place in the sequence and names its arm.
    EXPECT_EQ(arm["cycleLoadSeq"][2]["armId"], "A2");
    // The expected sizes come from the view functions themselves, applied to the same schedule.
    // The fixed numbers further down make sure that these views are not simply empty.
    EXPECT_EQ(arm["armDayPlans"].size(), gArmDayPlanSeq(schedule).size());
    EXPECT_EQ(arm["assignments"].size(), gAssignmentSeq(schedule).size());
    EXPECT_EQ(arm["runSegments"].size(), gArmRunSegmentSeq(schedule).size());
    // An assertion, because the next lines read the first segment and have no meaning without it.
    ASSERT_EQ(arm["runSegments"].size(), 1u);
    EXPECT_EQ(arm["runSegments"][0]["cycleCount"], 2);
    EXPECT_EQ(arm["runSegments"][0]["armLoad"]["moldQtys"][0]["moldInstanceIds"], Json::parse(R"(["M1-a","M1-b"])"));
    // Two M1 in each of the two loaded cycles: 2 x 2 = 4.
    EXPECT_EQ(arm["assignments"][0]["moldQty"]["qty"], 4);
}

// Goes through the regular problem reader, so the tests below work on a problem with real demand
// and not on one put together field by field.
TzProblem gSmallProblem() {
    return gSchedulerProblemFromJsonText(gSchedulerProblemDocument(gSmallProblemDocumentSize()));
}

TEST(ScheduleResultJson, InvalidProblemHasNoOwnersOrProducts) {
    TzResult result;
    result.resultCode = TzResultCode::InvalidProblem;
    result.diagnostics = {gDiagnostic(L"PROBLEM_INVALID", L"", false)};
    const auto members = gMemberLines(gDocument(result, TzProblem{}));
    // The members are all written even for an invalid problem; the lists are empty, not left out.
    ASSERT_EQ(members.size(), kResultKeys.size());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"resultCode", "\"invalid_problem\""}, {"jobExceptions", "[]"},       {"owners", "[]"},
        {"products", "[]"},                    {"candidates", "[]"},          {"beamTraces", "[]"},
        {"factoryScheduleCands", "[]"},        {"debugMachineDayCands", "[]"}};
    // Looks for key and value together, wherever they stand; the order is covered by the first
    // test.
    for (const auto& member : expected)
        EXPECT_NE(std::find(members.begin(), members.end(), member), members.end()) << member.first;

    // Even a candidate with demand in its views shows none for an invalid problem.
    const TzProblem problem = gSmallProblem();
    TzFactoryScheduleCand refreshed;
    oRefreshScheduleViews(refreshed, problem);
    // Without demand in the refreshed candidate the two checks at the end would hold for any
    // writer, so the test stops here if there is none.
    ASSERT_FALSE(refreshed.products.empty());
    result.factoryScheduleCands = {refreshed};
    const Json parsed = Json::parse(gDocument(result, problem));
    EXPECT_EQ(parsed["owners"], Json::array());
    EXPECT_EQ(parsed["products"], Json::array());
}

// Without a candidate a valid problem still shows its demand with nothing planned.
TEST(ScheduleResultJson, ValidProblemWithoutCandidatesShowsItsDemand) {
    const TzProblem problem = gSmallProblem();
    TzResult result;
    result.resultCode = TzResultCode::SkeletonOnly;
    const Json parsed = Json::parse(gDocument(result, problem));
    // Refreshing an empty candidate gives the demand of the problem with nothing planned. This is
    // the reference that the writer has to reach without being given a candidate.
    TzFactoryScheduleCand refreshed;
    oRefreshScheduleViews(refreshed, problem);
    // Guards against two empty lists being found equal below.
    ASSERT_FALSE(parsed["products"].empty());
    ASSERT_FALSE(parsed["owners"].empty());
    // Both sides are parsed first, so the blanks between entries do not matter here, only the
    // content.
    EXPECT_EQ(parsed["products"], Json::parse(gServeScheduleProductQuantitiesJson(refreshed.products)));
    EXPECT_EQ(parsed["owners"], Json::parse(gServeScheduleOwnersJson(problem, refreshed.products, {})));
}

TEST(ScheduleResultJson, NettingIsTheLastMemberOnlyWhenPresent) {
    for (const bool qNetting : {false, true}) {
        TzProblem problem;
        // This flag alone decides whether the member is written; the rest of the netting stays at
        // its defaults.
        problem.netting.qDerived = qNetting;
        TzResult result;
        // An invalid problem empties the owners and products but does not hold back the netting.
        result.resultCode = TzResultCode::InvalidProblem;
        const auto members = gMemberLines(gDocument(result, problem));
        ASSERT_FALSE(members.empty());
        EXPECT_EQ(members.back().first, qNetting ? "netting" : "debugMachineDayCands");
        if (qNetting) {
            // Compared as text, not as parsed values, so the member must hold exactly what the
            // service writer gives.
            EXPECT_EQ(members.back().second, gServeScheduleNettingJson(problem.netting));
        }
    }
}

TEST(ScheduleResultJson, NullableLengths) {
    const std::vector<std::pair<std::int64_t, std::wstring>> cases = {
        {-1, L"null"}, {-5000, L"null"}, {0, L"0"}, {1, L"0.001"}, {3000, L"3"}, {12500, L"12.5"}, {1234567, L"1234.567"}};
    for (const auto& [micrometres, text] : cases) {
        std::wostringstream stream;
        oPrintJsonNullableLengthMm(stream, micrometres);
        EXPECT_EQ(stream.str(), text) << micrometres;
    }
}

// The document of a solved small problem, with owners, products, candidates and netting, is
// read by a JSON reader of another make.
TEST(ScheduleResultJson, SolvedDocumentParsesElsewhere) {
    TzProblem problem = gSmallProblem();
    problem.netting.qDerived = true;
    TzResult result = gFullResult();
    // The hand-made candidate has no products, so it borrows those of the small problem. That
    // gives the owners and products of the document something to show beside the other filled
    // blocks.
    result.factoryScheduleCands.front().products = [&] {
        TzFactoryScheduleCand refreshed;
        oRefreshScheduleViews(refreshed, problem);
        return refreshed.products;
    }();
    zarntest::TqProcessRequest request;
    // Python's json.tool reads the document from standard input, prints it again and exits with a
    // status other than 0 if it cannot parse it.
    request.args = {"-m", "json.tool"};
    request.stdinBytes = gDocument(result, problem);
    const zarntest::TqProcessResult parsed = zarntest::gRunProcess("/usr/bin/python3", request);
    EXPECT_EQ(parsed.exitStatus, 0) << parsed.stderrText;
    // The output is the document as Python understood it, so finding the key here shows that the
    // netting was read as part of it.
    EXPECT_NE(parsed.stdoutText.find("\"netting\""), std::string::npos);
}

}  // namespace
}  // namespace schedule_result_json_test
}  // namespace zarncli
