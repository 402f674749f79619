// The rooms expectation: the selections that fail before any search (no base plan, a row with
// both or neither selection, moldCount, an unknown job, the source arm's cycle limit at
// L - begin + 1), and the stretch rows on the stretches that the room search gives for the run
// of a small solved problem, written back as rows and then changed one way at a time.
#include "selfcheck/schedule/expect/machine_rooms_expect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "scheduler/edits/room_search.h"
#include "scheduler/solve/schedule_solve.h"
#include "support/error_text.h"

namespace zarncli {
namespace machine_rooms_expect_test {
namespace {

using zarntest::gErrorText;

// One machine with two arms and three cycles on one date; one copy of M1 makes the one piece
// that order J1 wants.
const char* const kProblem = R"({"schema": "zarn.scheduler.problem.v2", "basePlan": "automatic",
  "plan": {"schema": "zarn.schedule.plan.v3", "firstDate": "2026-06-25", "lastDate": "2026-06-25", "loads": []},
  "machineDayConfigs": [{"date": "2026-06-25", "machineId": "TQ-1", "qAvailable": true, "cycleSlotCount": 3,
     "arms": [{"armId": "A1", "armIndex": 1, "armType": "Straight", "qAvailable": true,
               "straightSpiderDiameterMm": 2600, "rotationEnvelopeDiameterMm": 2600, "centerDeadHeightMm": 420},
              {"armId": "A2", "armIndex": 2, "armType": "Straight", "qAvailable": true,
               "straightSpiderDiameterMm": 2600, "rotationEnvelopeDiameterMm": 2600, "centerDeadHeightMm": 420}]}],
  "molds": [{"moldId": "M1", "moldInstanceIds": ["M1-1"], "partsPerCycle": 1,
             "footprintXMm": 600, "footprintZMm": 600, "heightMm": 300, "weightKg": 40}],
  "products": [{"productId": "M1", "name": "M1", "heldSince": "2026-06-24", "moldId": "M1"}],
  "netting": {"orders": [{"orderId": "J1", "number": "J1", "productId": "M1", "orderedQty": 1,
                          "dueDate": "2026-06-25", "priority": 80}]},
  "expect": {}})";

// The move only makes sense together with the case and the answer it was taken from, so the three
// are kept as one value.
struct TqSolvedRooms {
    TqCliScheduleCase scheduleCase;
    TzResult answer;
    TzAssignmentMove move;
};

// Solved once: the answer's only load is the run that the move selects.
const TqSolvedRooms& gSolved() {
    // The static local runs the solve on the first call, and later calls return the same const
    // object. Tests that need a change copy the part they change.
    static const TqSolvedRooms solved = [] {
        TqSolvedRooms s;
        s.scheduleCase = gScheduleCaseFromJsonText(kProblem, L"rooms.json");
        s.answer = gSolveSchedule(s.scheduleCase.problem, nullptr);
        // at(0) throws when the answer has no candidate, so a failed solve shows here and not as a
        // move with empty fields.
        for (const TzMachineDay& day : s.answer.factoryScheduleCands.at(0).machineDays) {
            for (const TzCycleSlot& slot : day.cycleSlots) {
                // The loops do not stop at the first load, so the last one visited would win. That
                // is harmless while the problem yields a single load; an order that needs more
                // cycles would leave the move on the last of them.
                for (const TzArmLoad& load : slot.armLoads) {
                    s.move.sourceDate = day.date;
                    s.move.sourceMachineId = day.machineId;
                    s.move.sourceArmId = load.armId;
                    s.move.moldId = L"M1";
                    s.move.sourceBeginCycleIndex = slot.cycleIndex;
                    // One copy with one part per cycle covers an ordered quantity of 1 in a single
                    // cycle.
                    s.move.cycleCount = 1;
                }
            }
        }
        return s;
    }();
    return solved;
}

// `extra` goes in before the closing brace and must start with its own comma. The mold is written
// as M1 whatever move.moldId holds, so a move without a mold still gives a complete selection.
std::string gMoveText(const TzAssignmentMove& move, const std::string& extra = "") {
    return R"({"date": ")" + gUtf8FromWide(move.sourceDate) + R"(", "machineId": ")" +
           gUtf8FromWide(move.sourceMachineId) + R"(", "armId": ")" + gUtf8FromWide(move.sourceArmId) +
           R"(", "moldId": "M1", "beginCycleIndex": )" + std::to_string(move.sourceBeginCycleIndex) +
           R"(, "cycleCount": )" + std::to_string(move.cycleCount) + extra + "}";
}

// A stretch row that states the stretch exactly as the search returned it.
std::string gStretchRow(const TzRoomStretch& stretch) {
    std::string row = R"({"date": ")" + gUtf8FromWide(stretch.date) + R"(", "machineId": ")" +
                      gUtf8FromWide(stretch.machineId) + R"(", "armId": ")" + gUtf8FromWide(stretch.armId) +
                      R"(", "beginCycleIndex": )" + std::to_string(stretch.beginCycleIndex) + R"(, "endCycleIndex": )" +
                      std::to_string(stretch.endCycleIndex) + R"(, "qRoom": )" + (stretch.qRoom ? "true" : "false");
    // A refused stretch ends with its reason and states no begins. A green one states validBegins
    // even when the list is empty, and no reason, because the checker throws when a row mixes the
    // two.
    if (!stretch.qRoom) return row + R"(, "reasonCode": ")" + gUtf8FromWide(stretch.reason.code) + "\"}";
    row += R"(, "validBegins": [)";
    for (std::size_t i = 0; i < stretch.validBegins.size(); ++i) {
        // No blank follows the commas here or inside the pairs. One test compares this tail with a
        // message from which blanks were removed, and an added blank would break that match.
        if (i > 0) row += ",";
        row += "[" + std::to_string(stretch.validBegins[i].first) + "," +
               std::to_string(stretch.validBegins[i].second) + "]";
    }
    return row + "]}";
}

// The case is copied before its rooms block is set, so the shared solved case stays as it was.
// Nothing is caught here: a malformed block throws through to the caller, while a mismatch comes
// back in the list.
TqCliErrorList gRoomsFailures(const TqCliScheduleCase& base, const TzResult& answer, const std::string& rows) {
    TqCliScheduleCase scheduleCase = base;
    scheduleCase.expectBlocks["rooms"] = rows;
    TqCliErrorList failures;
    oExpectMachineRooms(scheduleCase, answer, failures);
    return failures;
}

TEST(MachineRoomsExpect, SelectionsThatFailBeforeAnySearch) {
    const TqSolvedRooms& solved = gSolved();
    const TqCliScheduleCase& c = solved.scheduleCase;
    const std::string move = gMoveText(solved.move);
    // The job states no cycleCount and the stretches are not an array, yet only the missing base
    // plan is reported. That check comes before the row is read this far.
    EXPECT_EQ(gRoomsFailures(c, TzResult{}, R"([{"job": {"jobId": "J1"}, "stretches": 5}])"),
              (TqCliErrorList{L"rooms requires a base plan"}));
    // The unsupported member is listed first and the selection is then refused as well. The row
    // has no stretches, and nothing is thrown for that, since a refused selection ends the row
    // before they are read.
    EXPECT_EQ(gRoomsFailures(c, solved.answer, R"([{"move": )" + gMoveText(solved.move, R"(, "moldCount": 1)") + "}]"),
              (TqCliErrorList{LR"(expect.rooms.move contains unsupported members: {"moldCount":1})",
                              L"rooms move selection invalid"}));
    TzAssignmentMove elsewhere = solved.move;
    // The arm is switched to the one that the solve did not use, whichever that was, so the move
    // names an arm without a load.
    elsewhere.sourceArmId = elsewhere.sourceArmId == L"A1" ? L"A2" : L"A1";
    EXPECT_EQ(gRoomsFailures(c, solved.answer, R"([{"move": )" + gMoveText(elsewhere) + R"(, "stretches": []}])"),
              (TqCliErrorList{L"rooms move selection invalid"}));
    // This row has no stretches either: the job is looked up first, and an unknown one ends the
    // row with a listed failure.
    EXPECT_EQ(gRoomsFailures(c, solved.answer, R"([{"job": {"jobId": "J9", "cycleCount": 1}}])"),
              (TqCliErrorList{L"rooms job not found"}));

    // These rows are malformed, so they throw where a well-formed but wrong selection is listed. A
    // copyCount of null is not the same as none: the key is there, so an integer is required. The
    // move with only a date and moldCount stops at the missing machineId. A valid move without
    // stretches gets past the selection and throws when they are read.
    const std::pair<std::string, std::string> thrown[] = {
        {R"([{"move": )" + move + R"(, "job": {"jobId": "J1", "cycleCount": 1}, "stretches": []}])",
         "rooms requires exactly one job or move selection"},
        {R"([{"stretches": []}])", "rooms requires exactly one job or move selection"},
        {R"([{"move": )" + gMoveText(solved.move, R"(, "copyCount": null)") + R"(, "stretches": []}])",
         "machine expectation requires integer copyCount"},
        {R"([{"move": {"date": "2026-06-25", "moldCount": 1}}])", "machine expectation requires string machineId"},
        {R"([{"move": )" + move + "}]", "machine expectation requires stretches"},
        {R"({"move": {}})", "machine expectation must be an array"},
    };
    for (const auto& [rows, text] : thrown) {
        // The returned list is dropped, since only the thrown text matters. A row that merely
        // listed failures would give some other text and fail.
        EXPECT_EQ(gErrorText([&] { gRoomsFailures(c, solved.answer, rows); }), text) << rows;
    }
}

// A hand-made day whose arm A1 may run up to cycle 6 and carries M1 in cycles 5 to 7: the
// limit admits a run up to L - begin + 1 cycles long. The problem configures no day, so a run
// that passes finds no stretch.
TEST(MachineRoomsExpect, TheSourceArmLimitAdmitsRunsUpToItsLastCycle) {
    TzResult answer;
    TzMachineDay day;
    day.date = L"2026-06-25";
    day.machineId = L"TQ-1";
    // The day has seven cycles, so cycle 7 lies inside it and only the arm's limit of 6 can rule
    // it out.
    day.cycleSlotCount = 7;
    TzArmCycleBound bound;
    bound.armId = L"A1";
    bound.cycleLimit = 6;
    day.armCycleBounds.push_back(bound);
    // All three cycles carry the mold, including cycle 7 beyond the limit. Each run below then
    // finds its loads, and a refusal comes from the limit and not from an invalid selection.
    for (std::int32_t cycle = 5; cycle <= 7; ++cycle) {
        TzArmLoad load;
        load.armId = L"A1";
        TzMoldQty molds;
        molds.moldId = L"M1";
        molds.qty = 1;
        load.moldQtys.push_back(molds);
        day.cycleSlots.push_back({cycle, {load}});
    }
    answer.factoryScheduleCands.emplace_back();
    // The candidate takes a copy, so the day has to be complete by now. Its date and machine are
    // still read from the local object below.
    answer.factoryScheduleCands[0].machineDays.push_back(day);
    TzAssignmentMove move;
    move.sourceDate = day.date;
    move.sourceMachineId = day.machineId;
    move.sourceArmId = L"A1";
    // With a limit of 6, a run from cycle 6 may take 6 - 6 + 1 = 1 cycle and one from cycle 5 may
    // take 2, so three cycles from 5 are refused. From cycle 7 the result is 0, so even a single
    // cycle is too long.
    const struct {
        std::int32_t begin;
        std::int32_t count;
        bool qWithin;
    } runs[] = {{6, 1, true}, {5, 2, true}, {5, 3, false}, {7, 1, false}};
    for (const auto& run : runs) {
        move.sourceBeginCycleIndex = run.begin;
        move.cycleCount = run.count;
        const TqCliErrorList failures =
            gRoomsFailures(TqCliScheduleCase{}, answer, R"([{"move": )" + gMoveText(move) + R"(, "stretches": []}])");
        EXPECT_EQ(failures, run.qWithin ? TqCliErrorList{} : TqCliErrorList{L"rooms move exceeds source arm limit"})
            << run.begin << " " << run.count;
    }
}

TEST(MachineRoomsExpect, StretchRowsByPosition) {
    const TqSolvedRooms& solved = gSolved();
    const TzFactoryScheduleCand& candidate = solved.answer.factoryScheduleCands.at(0);
    // The expected rows are made from the search itself, so the test holds no fixed stretch
    // numbers and checks how rows are compared, not where the room lies.
    const std::vector<TzRoomStretch> stretches =
        gAssignmentMoveRoom(candidate, solved.scheduleCase.problem, solved.move, nullptr);
    // With at least two stretches, a list with one row fewer still has a row in it.
    ASSERT_GE(stretches.size(), 2u);
    // The edits below look for "[[" in the row, which is there only when the stretch has at least
    // one pair of begins.
    const auto green = std::find_if(stretches.begin(), stretches.end(),
                                    [](const TzRoomStretch& s) { return s.qRoom && !s.validBegins.empty(); });
    // The test has to stop here, because the iterator is dereferenced further down.
    ASSERT_NE(green, stretches.end());
    const std::size_t g = static_cast<std::size_t>(green - stretches.begin());
    // The rows of every stretch, with row `g` (a green stretch with begins) replaced.
    const auto rows = [&](const std::string& greenRow, std::size_t count) {
        std::string text = "[";
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) text += ",";
            // Row g is chosen before the bound is tested, and positions past the last stretch get
            // a filler object, so `count` may exceed the number of stretches.
            text += i == g ? greenRow : i < stretches.size() ? gStretchRow(stretches[i]) : R"({"extra": 1})";
        }
        return R"([{"move": )" + gMoveText(solved.move) + R"(, "stretches": )" + text + "]}]";
    };
    const std::string exact = gStretchRow(*green);
    // Each edit starts from a new copy of the exact row, so edits do not add up. A `from` that
    // does not occur makes replace throw std::out_of_range, so a misspelt edit cannot pass as an
    // unchanged row.
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string row = exact;
        return row.replace(row.find(from), from.size(), to);
    };
    const TqCliScheduleCase& c = solved.scheduleCase;
    // The unchanged rows have to pass first; only then can each failure below be put down to its
    // one edit.
    EXPECT_EQ(gRoomsFailures(c, solved.answer, rows(exact, stretches.size())), TqCliErrorList{});

    const std::wstring count = std::to_wstring(stretches.size());
    const std::wstring less = std::to_wstring(stretches.size() - 1);
    // The edit puts the pair [0,0] in front of the real ones. The begins are compared as a whole,
    // so the failure says only true against false and not which pair differs.
    EXPECT_EQ(gRoomsFailures(c, solved.answer,
                             rows(with("\"validBegins\": [", "\"validBegins\": [[0,0],"), stretches.size())),
              (TqCliErrorList{L"rooms exact validBegins: expected true, got false"}));
    // The edit closes validBegins as an empty list and moves the real pairs under x. The tail
    // taken from the exact row already holds the closing brackets and the brace, so it completes
    // the expected text.
    EXPECT_EQ(gRoomsFailures(c, solved.answer,
                             rows(with("\"validBegins\": [[", "\"validBegins\": [], \"x\": [["), stretches.size())),
              (TqCliErrorList{L"expect.rooms.stretches contains unsupported members: {\"x\":[[" +
                                  gWideFromUtf8(exact.substr(exact.find("[[") + 2)),
                              L"rooms exact validBegins: expected true, got false"}))
        << "the unsupported text is what follows the begins";
    // The begins are renamed to vb because a refused row that still had validBegins would throw.
    // Without that key the row is compared, and its differences are listed.
    EXPECT_EQ(
        gRoomsFailures(c, solved.answer,
                       rows(with("\"qRoom\": true, \"validBegins\"", "\"qRoom\": false, \"reasonCode\": \"r\", \"vb\""),
                            stretches.size()))
            .size(),
        4u);  // unsupported vb, qRoom, reason and the begins the stretch has
    // The added row lacks every required member, yet only its unsupported one is reported. No
    // stretch stands at that position, so the required members are not read.
    EXPECT_EQ(gRoomsFailures(c, solved.answer, rows(exact, stretches.size() + 1)),
              (TqCliErrorList{L"rooms complete stretch count: expected " + std::to_wstring(stretches.size() + 1) +
                                  L", got " + count,
                              LR"(expect.rooms.stretches contains unsupported members: {"extra":1})"}));
    // The last row is dropped only when it is not the green one, so the replaced row stays in the
    // text. The rows that remain still match by position, which leaves the count as the only
    // failure.
    if (g + 1 < stretches.size()) {
        EXPECT_EQ(gRoomsFailures(c, solved.answer, rows(exact, stretches.size() - 1)),
                  (TqCliErrorList{L"rooms complete stretch count: expected " + less + L", got " + count}));
    }

    // A null for validBegins counts as stated: a green row then fails for want of an array, and a
    // refused row fails because it has begins at all. A pair must be an array of exactly two ends,
    // so [1,2,3] and a bare 7 give the same text, while [1.5,2] passes that check and fails on its
    // first end.
    const std::pair<std::string, std::string> thrown[] = {
        {with("\"qRoom\": true", "\"qRoom\": false, \"reasonCode\": \"r\""),
         "refused room expectation cannot have begins or continuation"},
        {with("\"validBegins\": [", "\"reasonCode\": \"r\", \"validBegins\": ["),
         "green room expectation cannot have reasonCode"},
        {with("\"validBegins\": [[", "\"validBegins\": [[1,2,3],["), "rooms validBegins requires two interval ends"},
        {with("\"validBegins\": [[", "\"validBegins\": [7,["), "rooms validBegins requires two interval ends"},
        {with("\"validBegins\": [[", "\"validBegins\": [[1.5,2],["), "machine expectation requires integer first"},
        {with("\"validBegins\": [[", "\"validBegins\": null, \"v\": [["), "machine expectation must be an array"},
        {with("\"qRoom\": true, \"validBegins\": [[", "\"qRoom\": false, \"validBegins\": null, \"v\": [["),
         "refused room expectation cannot have begins or continuation"},
        {with("\"qRoom\": true", "\"qRoom\": 1"), "machine expectation requires boolean qRoom"},
    };
    for (const auto& [row, text] : thrown) {
        // The edited row stands among rows that are exact, so the thrown text can only come from
        // the edit.
        EXPECT_EQ(gErrorText([&] { gRoomsFailures(c, solved.answer, rows(row, stretches.size())); }), text) << row;
    }
}

}  // namespace
}  // namespace machine_rooms_expect_test
}  // namespace zarncli
