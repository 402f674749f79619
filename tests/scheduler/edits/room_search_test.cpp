// The room searches of moves and job assignments on a small ring machine of two carriers over
// two dates: the stretches each finds (written one line per stretch) for the date filter, closed
// days and arms, spills, loaded and protected cycles, stale selections, mold copies and the
// product's count day and maximum; the order of the list; extreme begins and counts; and, over
// several fixtures and selections, the shape of every list and the exact edit check re-run on
// every begin.
#include "scheduler/edits/room_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>

#include "scheduler/edits/manual_edit_wrappers.h"
#include "support/manual_edit_fixture.h"

namespace room_search_test {
namespace {

using ring_fixture::AnyOf;
using ring_fixture::kDate;
// Both ends of the 32-bit range feed the interval test and the extreme cases, where a sum such as
// begin plus count no longer fits 32 bits.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
// The fixture's second and last date, so a run that begins on the first date can spill onto it,
// while one that begins here has no later day to spill to.
const std::wstring kNext = L"2026-09-02";

// Copies character by character, which keeps the text intact for the plain ASCII ids, dates and
// codes used here.
std::string gNarrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Both ends are inclusive, and an interval of one begin is written as a single number: {1,3} and
// {5,5} give "1-3,5".
std::string gIntervals(const std::vector<TzBeginInterval>& intervals) {
    std::string text;
    for (const auto& [first, last] : intervals)
        text += (text.empty() ? "" : ",") + std::to_string(first) + (first == last ? "" : "-" + std::to_string(last));
    return text;
}

// "09-01 M1 K1 3-6 room valid 3-6 cont 6:1" or "09-01 M1 K2 1-3 red code check 3"; a stretch with
// room shows no reason, one without shows no valid begins (as the answers write them).
std::string gLine(const TzRoomStretch& s) {
    // Dropping five characters removes the year and its dash, so 2026-09-01 becomes 09-01.
    std::string line = gNarrow(s.date.substr(5)) + " " + gNarrow(s.machineId) + " " + gNarrow(s.armId) + " " +
                       std::to_string(s.beginCycleIndex) + "-" + std::to_string(s.endCycleIndex);
    // Each branch leaves out the field that should be empty for it, so a wrong value there would
    // not show in a line. gCheckAgainstExactEdits tests those fields directly.
    if (s.qRoom) {
        line += " room valid " + gIntervals(s.validBegins);
        if (!s.continuation.empty()) {
            line += " cont";
            // Written as begin:count, where count is the cycles left for the next day. A run of 2
            // begun at cycle 6 of a 6-cycle day places one cycle there and one on the next day,
            // hence "6:1".
            for (const auto& [begin, count] : s.continuation)
                line += " " + std::to_string(begin) + ":" + std::to_string(count);
        }
    } else {
        line += " red";
        if (!s.reason.code.empty()) line += " " + gNarrow(s.reason.code);
    }
    if (!s.checkBegins.empty()) line += " check " + gIntervals(s.checkBegins);
    return line;
}

std::vector<std::string> gLines(const std::vector<TzRoomStretch>& stretches) {
    std::vector<std::string> lines;
    for (const TzRoomStretch& s : stretches) lines.push_back(gLine(s));
    return lines;
}

// The edit plan with its machine's arms cut to K1 and K2; products P-A (mold MA) and P-B (mold
// MB) without quantity state; by default the selected run is MA on K1 cycles 1 and 2 of the
// first date.
struct Room : manual_edit_fixture::TzEditPlan {
    // The target fields stay blank because the search itself goes through the targets; the exact
    // check at the end of this file fills them in for each begin. The source begins at cycle 1 and
    // has 2 cycles of 1 copy, matching the run that the constructor loads.
    TzAssignmentMove move{kDate, L"M1", L"K1", L"", L"", L"", L"MA", 1, 0, 2, 1};
    TzJobAssignment job{L"", L"", L"", L"P-A", L"MA", 0, 2, 1};

    Room() {
        // Arms and carrier opening states are cut together, so that no opening state is left for a
        // carrier whose arm is gone. Later setups address K2 as arms[1], which relies on the order
        // kept here.
        for (TzMachineDayConfig& config : problem.machineDayConfigs) {
            config.arms.resize(2);
            std::erase_if(config.carrierOpeningStates, [](const TzCarrierOpeningState& state) {
                return state.carrierId != L"K1" && state.carrierId != L"K2";
            });
        }
        // A null entry means the product has no quantity state and so no limit. The entry itself
        // must exist, since a job search for a product without one throws.
        candidate.products[L"P-A"] = nullptr;
        candidate.products[L"P-B"] = nullptr;
        Run(L"K1", 1, 2, {AnyOf(L"MA", 1)});
    }
    // Returns the candidate's own day, so setups can edit it in place. It throws for a date the
    // candidate has no machine day for; the setups here ask for the first date alone.
    TzMachineDay& Day(const std::wstring& date = kDate) {
        for (TzMachineDay& day : candidate.machineDays)
            if (day.date == date) return day;
        throw std::logic_error("no such machine day");
    }
    // Protects count cycles from the given one onward on the first date: Protect(L"K2", 2, 2)
    // covers cycles 2 and 3.
    void Protect(const std::wstring& arm, std::int32_t cycle, std::int32_t count) {
        for (std::int32_t c = cycle; c < cycle + count; ++c) Dispatch(L"L1", arm, c);
    }
    // Takes one mold copy out of use. MA has the copies a1 to a4, so the setups set how many can
    // run at once by naming the ones to remove.
    void Unavailable(const std::wstring& instanceId) {
        problem.factory.moldManager[problem.factory.moldManager.giTqMold(instanceId)].qAvailable = false;
    }
    // A quantity state of P-A counted through `countThrough` that allows `allowed` more starts.
    void Limits(const std::wstring& countThrough, std::int64_t allowed) { Quantity(L"P-A", countThrough, allowed); }
};

// The searches take the filter as a pointer: null searches both dates, whereas a pointer to an
// empty list matches no date and gives no stretches.
const std::vector<std::wstring> kFirst = {kDate};
const std::vector<std::wstring> kSecond = {kNext};
const std::vector<std::wstring> kNone;

TEST(RoomSearch, BeginsExtendTheLastIntervalOrOpenOne) {
    std::vector<TzBeginInterval> intervals;
    // A begin right after the last interval extends it and a gap opens a new one. The pair at the
    // top of the range shows that extending up to the largest value works without overflow.
    for (const std::int32_t begin : {kMin, 1, 2, 3, 5, kMax - 1, kMax}) oAddRoomBegin(intervals, begin);
    EXPECT_EQ(gIntervals(intervals),
              std::to_string(kMin) + ",1-3,5," + std::to_string(kMax - 1) + "-" + std::to_string(kMax));
}

// One search on a fresh Room: setup changes it first, dates is the filter (null for none), and
// lines is the complete expected list in order.
struct RoomCase {
    const char* name;
    std::function<void(Room&)> setup;
    const std::vector<std::wstring>* dates;
    std::vector<std::string> lines;
};

// Each case builds its own Room, so no setup leaks into the next case. The flag selects the
// search, and with it whether the setup's changes to room.job or to room.move matter.
void oExpectRooms(const std::vector<RoomCase>& cases, bool qJob) {
    for (const RoomCase& c : cases) {
        Room room;
        c.setup(room);
        const std::vector<TzRoomStretch> stretches =
            qJob ? gJobAssignmentRoom(room.candidate, room.problem, room.job, c.dates)
                 : gAssignmentMoveRoom(room.candidate, room.problem, room.move, c.dates);
        EXPECT_EQ(gLines(stretches), c.lines) << c.name;
    }
}

TEST(RoomSearch, MovesFindTheirStretchesAndWhyTheyHaveNoRoom) {
    const auto none = [](Room&) {};
    // Unless a setup changes it, K1 holds the selected run in cycles 1 and 2 of the first date, so
    // its first stretch starts at 3 while K2 is free from 1. A 2-cycle run begun at 6 needs cycle
    // 1 of the next day; where that day is missing, closed or outside the window, the valid begins
    // stop at 5.
    const std::vector<RoomCase> cases = {
        {"an empty date filter", none, &kNone, {}},
        {"one date; a run that spills records the next day's cycles",
         none,
         &kFirst,
         {"09-01 M1 K1 3-6 room valid 3-6 cont 6:1", "09-01 M1 K2 1-6 room valid 1-6 cont 6:1"}},
        {"a day the candidate lacks is free throughout; the last date has no room for a spill",
         none,
         &kSecond,
         {"09-02 M1 K1 1-6 room valid 1-5", "09-02 M1 K2 1-6 room valid 1-5"}},
        {"a run reaching a loaded cycle, its own source or on the next day, is left to the exact check",
         [](Room& r) {
             // The selected run moves to cycles 2 and 3, which leaves cycle 1 as a stretch of its
             // own. A run begun there would reach cycle 2, its own source, so begin 1 goes to the
             // check list although the edit would free that cycle.
             r.Day().cycleSlots.clear();
             r.Load(L"K1", 2, {AnyOf(L"MA", 1)});
             r.Load(L"K1", 3, {AnyOf(L"MA", 1)});
             // A run begun at cycle 6 of K2 would spill onto this loaded cycle, so begin 6 moves
             // from the valid begins to the check list.
             r.Load(L"K2", 1, {AnyOf(L"MB", 1)}, kNext);
             // The selection has to follow the run it names, or the search would answer
             // source_changed as in the stale case below.
             r.move.sourceBeginCycleIndex = 2;
         },
         &kFirst,
         {"09-01 M1 K1 1-1 red check 1", "09-01 M1 K1 4-6 room valid 4-6 cont 6:1",
          "09-01 M1 K2 1-6 room valid 1-5 check 6"}},
        {"a closed day keeps its stretches, refused",
         [](Room& r) { r.Config(kNext).qAvailable = false; },
         nullptr,
         {"09-01 M1 K1 3-6 room valid 3-5", "09-01 M1 K2 1-6 room valid 1-5",
          "09-02 M1 K1 1-6 red target_machine_day_not_available",
          "09-02 M1 K2 1-6 red target_machine_day_not_available"}},
        {"a day past the plan window likewise",
         [](Room& r) { r.problem.lastDate = kDate; },
         nullptr,
         {"09-01 M1 K1 3-6 room valid 3-5", "09-01 M1 K2 1-6 room valid 1-5",
          "09-02 M1 K1 1-6 red target_machine_day_not_available",
          "09-02 M1 K2 1-6 red target_machine_day_not_available"}},
        {"an arm limited to 0 cycles or loaded throughout has no stretch; an unavailable arm is refused",
         [](Room& r) {
             // A limit of 0 cycles removes the first date's K2 stretch entirely, and the loads
             // fill what the selected run leaves free on K1. The unavailable arm of the next day
             // differs: its stretch stays in the list and carries a refusal.
             r.Bound(L"K2", 0);
             for (std::int32_t cycle = 3; cycle <= 6; ++cycle) r.Load(L"K1", cycle, {AnyOf(L"MB", 1)});
             r.Config(kNext).arms[1].qAvailable = false;
         },
         nullptr,
         {"09-02 M1 K1 1-6 room valid 1-5", "09-02 M1 K2 1-6 red target_arm_not_available"}},
        {"a protected cycle refuses, also a run that reaches a loaded cycle",
         [](Room& r) {
             // In the stretch 1-3 the 2-cycle runs begun at 1 and 2 cross a protected cycle. The
             // one begun at 3 crosses protected cycle 3 and also reaches loaded cycle 4; the
             // protection decides, so it is refused and not left to the exact check.
             r.Protect(L"K2", 2, 2);
             r.Load(L"K2", 4, {AnyOf(L"MB", 1)});
         },
         &kFirst,
         {"09-01 M1 K1 3-6 room valid 3-6 cont 6:1", "09-01 M1 K2 1-3 red dispatch_protected",
          "09-01 M1 K2 5-6 room valid 5-6 cont 6:1"}},
        {"a selection the candidate no longer holds refuses every placed begin",
         [](Room& r) { r.move.copyCount = 2; },
         nullptr,
         {"09-01 M1 K1 3-6 red source_changed", "09-01 M1 K2 1-6 red source_changed",
          "09-02 M1 K1 1-6 red source_changed", "09-02 M1 K2 1-6 red source_changed"}},
        {"too few mold copies refuse; the transfer lag counts",
         [](Room& r) {
             // One copy, a1, is left and K2 uses it in cycle 4. Runs on K1 begun at 3 or 4 need it
             // in that same cycle, and a lag of 2 keeps it blocked in cycles 5 and 6, so the later
             // begins fail as well.
             for (const wchar_t* id : {L"a2", L"a3", L"a4"}) r.Unavailable(id);
             r.Load(L"K2", 4, {AnyOf(L"MA", 1)});
             // Closing K2 keeps its stretches out of the copy question: they are refused for the
             // arm, and K1 alone shows the effect of the lag.
             r.Config(kDate).arms[1].qAvailable = false;
             r.problem.moldTransferLagSlots = 2;
         },
         &kFirst,
         {"09-01 M1 K1 3-6 red mold_copies_exhausted", "09-01 M1 K2 1-3 red target_arm_not_available",
          "09-01 M1 K2 5-6 red target_arm_not_available"}},
        {"...without the lag the copy is free again after cycle 4",
         [](Room& r) {
             for (const wchar_t* id : {L"a2", L"a3", L"a4"}) r.Unavailable(id);
             r.Load(L"K2", 4, {AnyOf(L"MA", 1)});
             r.Config(kDate).arms[1].qAvailable = false;
             // With no lag, a1 is free from cycle 5 on. Runs begun at 3 and 4 still overlap its
             // use in cycle 4, which leaves 5 and 6 valid.
             r.problem.moldTransferLagSlots = 0;
         },
         &kFirst,
         {"09-01 M1 K1 3-6 room valid 5-6 cont 6:1", "09-01 M1 K2 1-3 red target_arm_not_available",
          "09-01 M1 K2 5-6 red target_arm_not_available"}},
        {"a run of no cycles is green everywhere, without continuation",
         [](Room& r) { r.move.cycleCount = 0; },
         &kFirst,
         {"09-01 M1 K1 3-6 room valid 3-6", "09-01 M1 K2 1-6 room valid 1-6"}},
        {"...unless the schedule already lacks mold copies",
         [](Room& r) {
             // The run places nothing, yet the MA loads already in the plan have no copy to use.
             // That shortage refuses the begins even though this edit did not cause it.
             r.move.cycleCount = 0;
             for (const wchar_t* id : {L"a1", L"a2", L"a3", L"a4"}) r.Unavailable(id);
         },
         &kFirst,
         {"09-01 M1 K1 3-6 red mold_copies_exhausted", "09-01 M1 K2 1-6 red mold_copies_exhausted"}},
    };
    oExpectRooms(cases, false);
}

TEST(RoomSearch, TheReasonOfAStretchIsItsLowestRefusedBegin) {
    Room room;
    room.Load(L"K2", 4, {AnyOf(L"MB", 1)});
    // 20 cycles exceed what the two 6-cycle dates could hold even if both were free, so the
    // stretches lack room whatever their begin.
    room.job.cycleCount = 20;
    const std::vector<TzRoomStretch> stretches = gJobAssignmentRoom(room.candidate, room.problem, room.job, &kFirst);
    // The stretches are K1 3-6, K2 1-3 and K2 5-6, since the load at cycle 4 splits K2. Index 1 is
    // the part before that load.
    ASSERT_EQ(stretches.size(), 3u);
    EXPECT_EQ(gLine(stretches[1]), "09-01 M1 K2 1-3 red cross_day_no_room");
    // The free cycles count to the end of the stretch, not to the arm's limit.
    EXPECT_EQ(stretches[1].reason,
              (TzDiagnostic{
                  L"cross_day_no_room", L"3 free cycles here, 20 needed; no room on later configured days.", L"", {}}));
    // A run from cycle 1 would also cross this protected cycle, but the lack of room is still the
    // reason reported. The count of 3 belongs to begin 1, because a later begin would have fewer
    // free cycles ahead of it.
    room.Protect(L"K2", 2, 1);
    EXPECT_EQ(gJobAssignmentRoom(room.candidate, room.problem, room.job, &kFirst)[1].reason.message,
              L"3 free cycles here, 20 needed; no room on later configured days.");
}

TEST(RoomSearch, JobAssignmentsAnswerTheProductsCountDayAndMaximumOncePerDate) {
    const auto none = [](Room&) {};
    const std::vector<RoomCase> cases = {
        {"a product without quantity state is never limited",
         none,
         &kFirst,
         {"09-01 M1 K1 3-6 room valid 3-6 cont 6:1", "09-01 M1 K2 1-6 room valid 1-6 cont 6:1"}},
        {"on the count-through day every placed begin is refused, a run to a loaded cycle too; an earlier "
         "refusal stays",
         [](Room& r) {
             // The allowance of 1000 is far above the job, so it is the count-through day itself
             // that refuses the first date, and the next date has room again.
             r.Limits(kDate, 1000);
             // Begin 1 of K2 runs over this protected cycle and keeps that refusal. As the lowest
             // refused begin it gives the whole stretch its reason, although the later begins fail
             // on the count day.
             r.Protect(L"K2", 1, 1);
             // A run begun at 5 reaches this load and would otherwise be left to the exact check;
             // the count day refuses it outright, so no check begins appear.
             r.Load(L"K1", 6, {AnyOf(L"MB", 1)});
         },
         nullptr,
         {"09-01 M1 K1 3-5 red product_count_day", "09-01 M1 K2 1-6 red dispatch_protected",
          "09-02 M1 K1 1-6 room valid 1-5", "09-02 M1 K2 1-6 room valid 1-5"}},
        {"every start of a run counts on its first day: 2 copies x 2 cycles x 3 parts exceed 11",
         [](Room& r) {
             // The starts are copies times cycles times parts: 2 * 2 * 3 = 12, one more than the
             // 11 allowed.
             r.PartsPerCycle(L"MA", 3);
             r.job.copyCount = 2;
             r.Limits(L"", 11);
         },
         &kFirst,
         {"09-01 M1 K1 3-6 red product_maximum_exceeded", "09-01 M1 K2 1-6 red product_maximum_exceeded"}},
        {"...and fit 12, spilled runs included",
         [](Room& r) {
             r.PartsPerCycle(L"MA", 3);
             r.job.copyCount = 2;
             // 12 starts exactly meet the limit, which is inclusive. A run begun at 6 still counts
             // as 12 on its first day, although one of its cycles falls on the next.
             r.Limits(L"", 12);
         },
         &kFirst,
         {"09-01 M1 K1 3-6 room valid 3-6 cont 6:1", "09-01 M1 K2 1-6 room valid 1-6 cont 6:1"}},
        {"a run reaching a loaded cycle is left to the exact check",
         [](Room& r) { r.Load(L"K2", 1, {AnyOf(L"MB", 1)}, kNext); },
         &kFirst,
         {"09-01 M1 K1 3-6 room valid 3-6 cont 6:1", "09-01 M1 K2 1-6 room valid 1-5 check 6"}},
        {"a run of no cycles is green without continuation",
         [](Room& r) { r.job.cycleCount = 0; },
         &kFirst,
         {"09-01 M1 K1 3-6 room valid 3-6", "09-01 M1 K2 1-6 room valid 1-6"}},
        {"...unless the count day refuses it",
         [](Room& r) {
             // A run without cycles adds no starts, but the count day refuses by date and not by
             // amount, so these begins are red too.
             r.job.cycleCount = 0;
             r.Limits(kDate, 1000);
         },
         &kFirst,
         {"09-01 M1 K1 3-6 red product_count_day", "09-01 M1 K2 1-6 red product_count_day"}},
        {"...or the schedule already lacks mold copies",
         [](Room& r) {
             r.job.cycleCount = 0;
             for (const wchar_t* id : {L"a1", L"a2", L"a3", L"a4"}) r.Unavailable(id);
         },
         &kFirst,
         {"09-01 M1 K1 3-6 red mold_copies_exhausted", "09-01 M1 K2 1-6 red mold_copies_exhausted"}},
        {"a remount that the plan holds on K1 counts its copy once: the other copy has room on K2 in every cycle",
         [](Room& r) {
             // Two copies are left, and K1 runs MA in cycles 1 and 3 with a lag of 2. The copy
             // from cycle 1 is still blocked in cycle 3, where K1 mounts it again. Counting it as
             // both blocked and active would use up both copies and close cycle 3 on K2; counted
             // once, it leaves the second copy free in cycles 1 to 6.
             r.Day().cycleSlots.clear();
             r.Load(L"K1", 1, {AnyOf(L"MA", 1)});
             r.Load(L"K1", 3, {AnyOf(L"MA", 1)});
             for (const wchar_t* id : {L"a3", L"a4"}) r.Unavailable(id);
             r.problem.moldTransferLagSlots = 2;
             r.job.cycleCount = 1;
         },
         &kFirst,
         {"09-01 M1 K1 2-2 room valid 2", "09-01 M1 K1 4-6 room valid 4-6", "09-01 M1 K2 1-6 room valid 1-6"}},
    };
    oExpectRooms(cases, true);
}

TEST(RoomSearch, AJobSelectionIsItsProductMoldAndCounts) {
    Room room;
    // This answer, taken without a date filter, is the reference for a job whose position fields
    // are filled in.
    const std::vector<TzRoomStretch> plain = gJobAssignmentRoom(room.candidate, room.problem, room.job, nullptr);
    TzJobAssignment placed = room.job;
    placed.date = kNext;
    // M9 does not exist in the problem, so an equal answer shows that the position fields of a job
    // are ignored, not used to narrow the search.
    placed.machineId = L"M9";
    placed.armId = L"K2";
    placed.beginCycleIndex = 5;
    EXPECT_EQ(gJobAssignmentRoom(room.candidate, room.problem, placed, nullptr), plain);

    // A product the problem lacks has no stretches; one without a quantity entry is an error.
    std::erase_if(room.problem.products, [](const TzNettingProduct& p) { return p.productId == L"P-B"; });
    // The job switches to P-B, which the problem now lacks but the candidate still has an entry
    // for: the answer is an empty list, without an error.
    room.job.productId = L"P-B";
    room.job.moldId = L"MB";
    EXPECT_TRUE(gJobAssignmentRoom(room.candidate, room.problem, room.job, nullptr).empty());
    // The problem still lacks P-B here, so the missing quantity entry is reported ahead of the
    // empty answer that the missing product would give.
    room.candidate.products.erase(L"P-B");
    EXPECT_THROW(gJobAssignmentRoom(room.candidate, room.problem, room.job, nullptr), std::out_of_range);
}

TEST(RoomSearch, TheListIsOrderedWhateverTheOrderOfConfigurationsAndArms) {
    Room room;
    const std::vector<TzRoomStretch> ordered = gAssignmentMoveRoom(room.candidate, room.problem, room.move, nullptr);
    // Days and arms are both reversed, so a search that listed stretches in the order it met them
    // would fail the comparison below.
    std::reverse(room.problem.machineDayConfigs.begin(), room.problem.machineDayConfigs.end());
    for (TzMachineDayConfig& config : room.problem.machineDayConfigs)
        std::reverse(config.arms.begin(), config.arms.end());
    EXPECT_EQ(gAssignmentMoveRoom(room.candidate, room.problem, room.move, nullptr), ordered);
    // Two arms on two dates give four stretches. Without this count, two equally empty lists would
    // also pass.
    EXPECT_EQ(gLines(ordered).size(), 4u);
}

// Begins and counts at the ends of the 32-bit range, and a day of the largest cycle count whose
// arm is loaded just below its end: every range is worked out in 64 bits, and a stretch whose
// every begin is refused alike is settled at its first begin.
TEST(RoomSearch, ExtremeBeginsAndCounts) {
    // The load at kMax - 2 splits K1 into a long stretch from 3 to kMax - 3 and a top one of the
    // last two cycles. The two strings spell those ranges.
    const std::string top = std::to_string(kMax - 1) + "-" + std::to_string(kMax);
    const std::string low = "3-" + std::to_string(kMax - 3);
    // K2 is unavailable and the next day closed, so the first date's K2 is one refused stretch up
    // to kMax and nothing can spill. Walking these stretches begin by begin would take billions of
    // steps.
    const auto huge = [](Room& r) {
        // The configuration and the candidate's machine day both carry a cycle count, and the
        // setup raises the two together.
        r.Config(kDate).cycleSlotCount = kMax;
        r.Day().cycleSlotCount = kMax;
        r.Load(L"K1", kMax - 2, {AnyOf(L"MB", 1)});
        r.Config(kDate).arms[1].qAvailable = false;
        r.Config(kNext).qAvailable = false;
    };
    struct Case {
        const char* name;
        bool qJob;
        std::function<void(Room&)> setup;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"a run of the most cycles has no room anywhere",
         false,
         [](Room& r) { r.move.cycleCount = kMax; },
         {"09-01 M1 K1 3-6 red cross_day_no_room", "09-01 M1 K2 1-6 red cross_day_no_room"}},
        {"a job of the most cycles and copies likewise",
         true,
         [](Room& r) {
             // Both numbers are at their largest while P-A has no quantity state, so the lack of
             // room is the answer and no maximum is involved.
             r.job.cycleCount = kMax;
             r.job.copyCount = kMax;
         },
         {"09-01 M1 K1 3-6 red cross_day_no_room", "09-01 M1 K2 1-6 red cross_day_no_room"}},
        {"the fewest cycles place nothing",
         false,
         [](Room& r) { r.move.cycleCount = kMin; },
         {"09-01 M1 K1 3-6 room valid 3-6", "09-01 M1 K2 1-6 room valid 1-6"}},
        {"a source begun at the lowest cycle is not held",
         false,
         [](Room& r) { r.move.sourceBeginCycleIndex = kMin; },
         {"09-01 M1 K1 3-6 red source_changed", "09-01 M1 K2 1-6 red source_changed"}},
        {"a source ending past the largest cycle",
         false,
         [](Room& r) { r.move.sourceBeginCycleIndex = kMax; },
         {"09-01 M1 K1 3-6 red cycle_range_out_of_bounds", "09-01 M1 K2 1-6 red cycle_range_out_of_bounds"}},
        {"the most copies are not held",
         false,
         [](Room& r) { r.move.copyCount = kMax; },
         {"09-01 M1 K1 3-6 red source_changed", "09-01 M1 K2 1-6 red source_changed"}},
        {"no cycles of the most copies, 3 parts each: the starts fall below the 64-bit range and are allowed",
         true,
         [](Room& r) {
             // kMin * kMax * 3 is about -1.4e19, below the 64-bit minimum of about -9.2e18. A
             // product that wrapped around could turn up positive and exceed the limit of 100.
             r.PartsPerCycle(L"MA", 3);
             r.job.cycleCount = kMin;
             r.job.copyCount = kMax;
             r.Limits(L"", 100);
         },
         {"09-01 M1 K1 3-6 room valid 3-6", "09-01 M1 K2 1-6 room valid 1-6"}},
        {"the fewest cycles of the fewest copies: the starts rise above it and exceed the maximum",
         true,
         [](Room& r) {
             // Two negative factors give about +1.4e19, above the 64-bit maximum, so this must
             // count as over the limit. A wrapped value could look small or negative and pass.
             r.PartsPerCycle(L"MA", 3);
             r.job.cycleCount = kMin;
             r.job.copyCount = kMin;
             r.Limits(L"", 100);
         },
         {"09-01 M1 K1 3-6 red product_maximum_exceeded", "09-01 M1 K2 1-6 red product_maximum_exceeded"}},
        {"a day of the most cycles: a stale selection settles the long stretch at once, the top one spills "
         "nowhere",
         false,
         [&](Room& r) {
             huge(r);
             // The selected run has 1 copy, so asking for 2 makes the selection stale. The top
             // stretch has two free cycles for a 3-cycle run, so nothing can be placed there and
             // the lack of room is reported instead.
             r.move.copyCount = 2;
             r.move.cycleCount = 3;
         },
         {"09-01 M1 K1 " + low + " red source_changed", "09-01 M1 K1 " + top + " red cross_day_no_room",
          "09-01 M1 K2 1-" + std::to_string(kMax) + " red target_arm_not_available"}},
        {"a closed day of the most cycles",
         true,
         [&](Room& r) {
             huge(r);
             // K2 is unavailable as an arm as well, yet the closed day is the reason given for its
             // stretch: the day is judged ahead of the arm.
             r.Config(kDate).qAvailable = false;
         },
         {"09-01 M1 K1 " + low + " red target_machine_day_not_available",
          "09-01 M1 K1 " + top + " red target_machine_day_not_available",
          "09-01 M1 K2 1-" + std::to_string(kMax) + " red target_machine_day_not_available"}},
    };
    for (const Case& c : cases) {
        Room room;
        c.setup(room);
        const std::vector<TzRoomStretch> stretches =
            c.qJob ? gJobAssignmentRoom(room.candidate, room.problem, room.job, &kFirst)
                   : gAssignmentMoveRoom(room.candidate, room.problem, room.move, &kFirst);
        EXPECT_EQ(gLines(stretches), c.lines) << c.name;
    }
}

// Both ends count as inside, matching how oAddRoomBegin fills the intervals.
bool qInIntervals(const std::vector<TzBeginInterval>& intervals, std::int32_t begin) {
    return std::any_of(intervals.begin(), intervals.end(),
                       [&](const TzBeginInterval& i) { return i.first <= begin && begin <= i.second; });
}

// Ascending, disjoint, never adjacent, inside the stretch.
void oExpectIntervalShape(const std::vector<TzBeginInterval>& intervals, const TzRoomStretch& s,
                          const std::string& where) {
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        EXPECT_LE(s.beginCycleIndex, intervals[i].first) << where;
        EXPECT_LE(intervals[i].first, intervals[i].second) << where;
        EXPECT_LE(intervals[i].second, s.endCycleIndex) << where;
        if (i > 0) {
            // Intervals that touch should have been merged, so at least one begin must lie between
            // two of them. The sum is taken in 64 bits because an interval may end at the largest
            // 32-bit value.
            EXPECT_GT(std::int64_t{intervals[i].first}, std::int64_t{intervals[i - 1].second} + 1) << where;
        }
    }
}

// The shape of a list, and the exact check on every begin: a green begin is accepted or refused
// only for what the search does not model; a begin in neither list is refused. Returns the
// number of begins judged.
int gCheckAgainstExactEdits(const std::vector<TzRoomStretch>& stretches,
                            const std::function<TzScheduleEditResult(const TzRoomStretch&, std::int32_t)>& exact,
                            const std::string& name) {
    // Refusals that the exact check may raise on a begin the search lists as green. Another code
    // on such a begin fails the test, so a rule added to the edit check belongs either in the
    // search or in this list.
    const std::vector<std::wstring> unmodelled = {L"exposure_exceeded", L"mold_copy_held", L"copy_arrives_late",
                                                  L"mold_copy_in_transfer"};
    int judged = 0;
    for (std::size_t i = 0; i < stretches.size(); ++i) {
        const TzRoomStretch& s = stretches[i];
        const std::string where = name + " " + gLine(s);
        if (i > 0) {
            const TzRoomStretch& p = stretches[i - 1];
            EXPECT_LE(std::tie(p.date, p.machineId, p.armId, p.beginCycleIndex),
                      std::tie(s.date, s.machineId, s.armId, s.beginCycleIndex))
                << where;
            // Stretches of one arm and day are separated by loaded cycles.
            if (std::tie(p.date, p.machineId, p.armId) == std::tie(s.date, s.machineId, s.armId)) {
                // A strict gap of one cycle or more: stretches that touched would be one stretch
                // cut in two.
                EXPECT_GT(std::int64_t{s.beginCycleIndex}, std::int64_t{p.endCycleIndex} + 1) << where;
            }
        }
        oExpectIntervalShape(s.validBegins, s, where);
        oExpectIntervalShape(s.checkBegins, s, where);
        EXPECT_EQ(s.qRoom, !s.validBegins.empty()) << where;
        if (s.qRoom) {
            EXPECT_TRUE(s.reason.code.empty()) << where;
        }
        // A continuation may be given just for begins listed as valid, and it must leave at least
        // one cycle for the next day; a run that fits its day has no entry.
        for (const auto& [begin, count] : s.continuation) {
            EXPECT_TRUE(qInIntervals(s.validBegins, begin)) << where;
            EXPECT_GE(count, 1) << where;
        }
        // Runs one exact edit for each begin, so it suits the 6-cycle days of gPlans and not the
        // day of the largest cycle count above.
        for (std::int32_t b = s.beginCycleIndex; b <= s.endCycleIndex; ++b) {
            const bool green = qInIntervals(s.validBegins, b);
            const bool check = qInIntervals(s.checkBegins, b);
            EXPECT_FALSE(green && check) << where << " begin " << b;
            // The search promises neither outcome for these begins, so they are not judged and do
            // not add to the returned number.
            if (check) continue;
            const TzScheduleEditResult result = exact(s, b);
            ++judged;
            if (green) {
                EXPECT_TRUE(result.accepted ||
                            std::find(unmodelled.begin(), unmodelled.end(), result.reasonCode) != unmodelled.end())
                    << where << " begin " << b << ": " << gNarrow(result.reasonCode) << " " << gNarrow(result.message);
            } else {
                // Just the refusal is compared, not its code: the search reports one reason for a
                // whole stretch, while the exact check answers for this begin.
                EXPECT_FALSE(result.accepted) << where << " begin " << b;
            }
        }
    }
    return judged;
}

// Small plans with loads on both dates, a protected and a stopped cycle, and too few copies of
// MA for every arm at once.
std::vector<std::pair<const char*, std::function<void(Room&)>>> gPlans() {
    // Each setup works on top of the default Room, so the selected MA run on K1 cycles 1 and 2 is
    // part of these plans too.
    return {
        {"loads on both days",
         [](Room& r) {
             r.Load(L"K2", 4, {AnyOf(L"MB", 1)});
             // A 3-cycle job begun at cycle 6 of K1 needs cycles 1 and 2 of the next day and so
             // reaches this load. Begun at 5 it stops at cycle 1, just before it.
             r.Load(L"K1", 2, {AnyOf(L"MB", 1)}, kNext);
             r.Load(L"K2", 5, {AnyOf(L"MA", 1)}, kNext);
         }},
        {"a protected and a stopped cycle",
         [](Room& r) {
             r.Protect(L"K2", 3, 1);
             r.Stop(L"K1", 4, kNext);
             r.Load(L"K2", 6, {AnyOf(L"MB", 1)}, kNext);
         }},
        {"two copies of MA",
         [](Room& r) {
             // Two copies remain. The 2-copy job needs both at once, so it cannot overlap the
             // cycles in which K1 or K2 already runs MA.
             r.Unavailable(L"a3");
             r.Unavailable(L"a4");
             r.Load(L"K2", 3, {AnyOf(L"MA", 1)});
             r.Load(L"K2", 4, {AnyOf(L"MA", 1)});
         }},
    };
}

// Moves of 1 and 2 cycles of the selected run; jobs of 3 cycles of 2 copies of PA and of 2 cycles
// of PB.
TEST(RoomSearch, GreenBeginsPassTheExactCheckAndRefusedOnesFailIt) {
    // The product matters to jobs alone and is blank for moves; count and copies are written into
    // both room.move and room.job, of which one is then used.
    struct Selection {
        bool qJob;
        const wchar_t* product;
        std::int32_t count;
        std::int32_t copies;
    };
    const std::vector<Selection> selections = {
        {false, L"", 1, 1}, {false, L"", 2, 1}, {true, L"P-A", 3, 2}, {true, L"P-B", 2, 1}};
    int judged = 0;
    for (const auto& [plan, setup] : gPlans()) {
        for (const Selection& selection : selections) {
            Room room;
            setup(room);
            // Gives P-A a quantity state, so that its jobs go through the maximum check; P-B keeps
            // its null entry and stays unlimited.
            room.Limits(L"", 1000);
            // A count of 1 takes just the first cycle of the 2-cycle run, so the moves cover both
            // a part of the run and the whole of it.
            room.move.cycleCount = selection.count;
            room.move.copyCount = selection.copies;
            room.job = {L"",
                        L"",
                        L"",
                        selection.product,
                        selection.product == std::wstring(L"P-A") ? L"MA" : L"MB",
                        0,
                        selection.count,
                        selection.copies};
            const std::vector<TzRoomStretch> stretches =
                selection.qJob ? gJobAssignmentRoom(room.candidate, room.problem, room.job, nullptr)
                               : gAssignmentMoveRoom(room.candidate, room.problem, room.move, nullptr);
            // Turns a stretch and a begin into the full edit that a user would make there. It
            // refers to the room and selection of this iteration, so it must not outlive it.
            const auto exact = [&](const TzRoomStretch& s, std::int32_t b) {
                if (selection.qJob)
                    return gCheckJobAssignment(room.candidate, room.problem,
                                               {s.date, s.machineId, s.armId, room.job.productId, room.job.moldId, b,
                                                room.job.cycleCount, room.job.copyCount},
                                               false);
                // Works on a copy, so the selection in room.move keeps its blank target for the
                // begins that follow.
                TzAssignmentMove move = room.move;
                move.targetDate = s.date;
                move.targetMachineId = s.machineId;
                move.targetArmId = s.armId;
                move.targetBeginCycleIndex = b;
                return gCheckAssignmentMove(room.candidate, room.problem, move, false);
            };
            judged += gCheckAgainstExactEdits(
                stretches, exact,
                std::string(plan) + (selection.qJob ? " job of " : " move of ") + std::to_string(selection.count));
        }
    }
    // Guards against the test passing because lists came back empty or nearly all begins were left
    // to the check list. Three plans with four selections give 12 lists of at most 24 begins, 288
    // in all, before loaded cycles and check begins are taken off.
    EXPECT_GT(judged, 200);
}

}  // namespace
}  // namespace room_search_test
