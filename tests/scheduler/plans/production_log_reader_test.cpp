// The production log reader: each line kind read, each refusal from a one-line variant, the
// history rules over several lines, and the member readers' failures.
#include "scheduler/plans/production_log_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/json_reader.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/problem/member_range.h"

namespace production_log_reader_test {
namespace {

using Json = nlohmann::ordered_json;
using zarncli::gServeProductionLog;

// The latest moment the lines of gLine may report. The stop's confirmed end lies exactly on it,
// which is allowed; minute 601 in the refusal cases is the first one too late.
const Json kEntered = Json::parse(R"({"date": "2024-03-04", "minuteOfDay": 600})");

// Builds the smallest line of each kind that the tests vary. Withdrawal has no branch of its own
// and gets only the shared members, so a test must add replaces before the line can be read.
Json gLine(const std::string& lineId, const std::string& kind) {
    Json line = {{"lineId", lineId}, {"kind", kind}, {"enteredAt", kEntered}};
    // Shared by cycles and dispatch: arm A1 and cycle 1 lie both in the reported range 1 to 2 and
    // on the dispatch's single position. Changing it here makes both kinds fail their load rules.
    const Json load = Json::parse(R"({"date": "2024-03-04", "machineId": "R1", "armId": "A1", "cycleIndex": 1,
                                      "molds": [], "products": []})");
    if (kind == "count") {
        line.update(Json::parse(R"({"productId": "P1", "goodQty": 5, "throughDay": "2024-03-04"})"));
    } else if (kind == "delivery") {
        line.update(Json::parse(R"({"productId": "P1", "goodQty": 2, "date": "2024-03-03", "orderId": "O1"})"));
    } else if (kind == "cycles") {
        line.update(Json::parse(R"({"date": "2024-03-04", "machineId": "R1", "armId": "A1", "beginCycleIndex": 1,
                                    "endCycleIndex": 2, "status": "ran", "products": [{"productId": "P1", "goodQty": 3}]})"));
        // The braces make an array of one load, which is why the tests can index loads[0]; without
        // them the member would be the object itself.
        line["loads"] = {load};
    } else if (kind == "stop") {
        line.update(Json::parse(R"({"date": "2024-03-04", "minuteOfDay": 300, "machineId": "R1", "armId": "A1",
                                    "afterCycle": 2, "estimatedEnd": {"date": "2024-03-05", "minuteOfDay": 0},
                                    "confirmedEnd": {"date": "2024-03-04", "minuteOfDay": 600}})"));
    } else if (kind == "moldCopies") {
        line.update(Json::parse(R"({"date": "2024-03-04", "minuteOfDay": 100, "machineId": "R1", "armId": "A1",
                                    "event": "seen", "moldInstanceIds": [" M1-a "]})"));
    } else if (kind == "dispatch") {
        // Position, load and mold removal all belong to machine R1 on the line's own date. The
        // refusal cases break one of these ties at a time, so they have to agree here.
        line.update(Json::parse(R"({"owners": [{"ownerId": "O1", "unmetRequiredGoodQty": 0, "lateRequiredGoodQty": 1,
                                                "lateRequiredPieceDays": 2.7}],
                                    "date": "2024-03-04", "machineId": "R1",
                                    "positions": [{"armId": "A1", "cycleIndex": 1, "beginMinuteOfDay": 480,
                                                   "endMinuteOfDay": 540, "basis": "estimated"}],
                                    "moldRemovals": [{"date": "2024-03-04", "machineId": "R1", "carrierId": "A1",
                                                      "moldInstanceId": "M1-a", "afterCycle": 0,
                                                      "beginMinuteOfDay": 550}]})"));
        line["loads"] = {load};
    }
    return line;
}

// Reads a log with no earlier lines. A caller that passes no map gets the positions written to a
// local one and dropped; refusals leave as exceptions.
std::vector<TzProductionLogLine> gRead(const Json& log, TzCyclesLinesByPosition* positions = nullptr) {
    TzCyclesLinesByPosition local;
    // The log goes through its text form, so the reader sees what a caller would send. A double
    // such as 2.0 is written with its fraction, which is how the goodQty case can be refused
    // although the value is whole.
    return gServeProductionLog(log.dump(), positions == nullptr ? local : *positions, {});
}

// Turns a refusal into its message, and an accepted log into "(read)", so one string comparison
// covers both a wrong message and a missing refusal.
std::string gRefusal(const Json& log) {
    try {
        gRead(log);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(read)";
}

TEST(ProductionLogReader, ReadsEachKind) {
    TzCyclesLinesByPosition positions;
    const std::vector<TzProductionLogLine> lines =
        gRead(Json::array({gLine("D", "dispatch"), gLine("C", "count"), gLine("V", "delivery"), gLine("Y", "cycles"),
                           gLine("S", "stop"), gLine("M", "moldCopies")}),
              &positions);
    ASSERT_EQ(lines.size(), 6u);
    // gLine states 2.7 piece days; the reader keeps the whole part, 2, and does not round to 3.
    EXPECT_EQ(lines[0].owners.at(0).lateRequiredPieceDays, 2);
    EXPECT_EQ(lines[0].positions.at(0).basis, L"estimated");
    EXPECT_EQ(lines[0].loads.at(0).cycleIndex, 1);
    EXPECT_EQ(lines[0].moldRemovals.at(0).beginMinuteOfDay, 550);
    EXPECT_EQ(lines[1].throughDay, L"2024-03-04");
    // A count carries its day in throughDay and leaves date empty, whereas the delivery checked
    // next carries it in date.
    EXPECT_TRUE(lines[1].date.empty());
    EXPECT_EQ(lines[2].date, L"2024-03-03");
    EXPECT_EQ(lines[2].orderId, L"O1");
    EXPECT_EQ(lines[3].products.at(0).goodQty, 3);
    EXPECT_EQ(lines[4].afterCycle, 2);
    EXPECT_EQ(lines[4].confirmedEnd, (TzCalendarInstant{L"2024-03-04", 600}));
    // The id keeps its surrounding spaces. An id of nothing but spaces is refused in the table
    // further down, so blanks are judged but not trimmed away.
    EXPECT_EQ(lines[5].moldInstanceIds, std::vector<std::wstring>{L" M1-a "});
    TzCyclesLinesByPosition reported;
    // Only the cycles line Y reports positions, cycles 1 to 2. The dispatch in the same log also
    // names cycle 1 of this arm and must add nothing to the map.
    oAddReportedCycles(reported, {L"2024-03-04", L"R1", L"A1"}, 1, 2, L"Y");
    EXPECT_EQ(positions, reported);
    EXPECT_TRUE(gRead(Json::array()).empty());

    // A copy stop reads neither machineId nor afterCycle; a stop at minute 1500 falls on the next day.
    Json copy = gLine("S", "stop");
    copy["moldInstanceId"] = "M1-a";
    copy["afterCycle"] = "x";
    // 1500 is 1440 + 60, so the stop starts at minute 60 of 2024-03-04. That is before the entry
    // at 600, so the line is accepted.
    copy["minuteOfDay"] = 1500;
    copy["date"] = "2024-03-03";
    copy.erase("confirmedEnd");
    copy.erase("estimatedEnd");
    const TzProductionLogLine stop = gRead(Json::array({copy})).at(0);
    EXPECT_TRUE(stop.machineId.empty());
    EXPECT_FALSE(stop.afterCycle);
    EXPECT_EQ(stop.moldInstanceId, L"M1-a");
}

TEST(ProductionLogReader, EachLineRefusal) {
    // The kind picks the line from gLine, change edits it in place, and message is the full text
    // expected, compared exactly.
    struct Case {
        const char* kind;
        std::function<void(Json&)> change;
        std::string message;
    };
    // Apart from withdrawal, each base line is accepted unchanged, so the refusal comes from the
    // edit. Withdrawal fails with an empty edit because gLine gives it no replaces. Some messages
    // cover several faults: the date 2024-3-4 gets the machine-day message although the log holds
    // a single dispatch. Many edits sit just past a bound, such as position end 479 against begin
    // 480, or cycle 3 against the range 1 to 2.
    const std::vector<Case> cases{
        {"count", [](Json& l) { l["lineId"] = ""; }, "log line ids must be present and unique"},
        {"count", [](Json& l) { l.erase("kind"); }, "log requires kind"},
        {"count", [](Json& l) { l["enteredAt"]["minuteOfDay"] = 1440; },
         "log enteredAt must be a calendar date and minute of day"},
        {"count", [](Json& l) { l["kind"] = "Count"; },
         "log kind must be dispatch, withdrawal, count, delivery, cycles, stop or moldCopies"},
        {"count", [](Json& l) { l["goodQty"] = 2.0; }, "goodQty must be a whole number"},
        {"count", [](Json& l) { l["goodQty"] = -1; }, "log requires a valid goodQty"},
        {"count", [](Json& l) { l.erase("goodQty"); }, "log requires a valid goodQty"},
        {"count", [](Json& l) { l["goodQty"] = "5"; }, "expected json number"},
        {"count", [](Json& l) { l["throughDay"] = "2024-03-05"; },
         "a count or delivery requires a product and a day no later than enteredAt"},
        {"delivery", [](Json& l) { l["productId"] = ""; },
         "a count or delivery requires a product and a day no later than enteredAt"},
        {"count", [](Json& l) { l["replaces"] = "X"; }, "a correction must replace a line of the same kind in force"},
        {"withdrawal", [](Json& l) { l["replaces"] = "X"; }, "withdrawal must name a dispatch in force"},
        {"withdrawal", [](Json&) {}, "log requires replaces"},
        {"dispatch", [](Json& l) { l["owners"].push_back(l["owners"][0]); }, "dispatch owners must be unique"},
        {"dispatch", [](Json& l) { l["owners"][0]["lateRequiredGoodQty"] = -1; },
         "dispatch owner requires a nonnegative lateRequiredGoodQty"},
        {"dispatch", [](Json& l) { l["date"] = "2024-3-4"; }, "a machine-day may have only one dispatch in force"},
        {"dispatch", [](Json& l) { l["positions"][0]["endMinuteOfDay"] = 479; },
         "dispatch positions must be unique and have ordered times"},
        {"dispatch", [](Json& l) { l["positions"][0]["beginMinuteOfDay"] = 1.5; },
         "log requires a valid beginMinuteOfDay"},
        {"dispatch", [](Json& l) { l["loads"][0]["armId"] = "A2"; },
         "a dispatch load must belong to one of its positions"},
        {"dispatch", [](Json& l) { l["loads"][0]["cycleIndex"] = 0; },
         "log.loads.loads[0].cycleIndex: log.loads.loads[0].cycleIndex is outside the supported integer range"},
        {"dispatch", [](Json& l) { l["moldRemovals"].push_back(l["moldRemovals"][0]); },
         "dispatch mold removals must be unique and belong to its machine-day"},
        {"dispatch", [](Json& l) { l.erase("moldRemovals"); }, "missing json key: moldRemovals"},
        {"dispatch", [](Json& l) { l["moldRemovals"] = Json::object(); },
         "json key has wrong value type: moldRemovals"},
        {"cycles", [](Json& l) { l["beginCycleIndex"] = 3; },
         "a cycles line requires a machine, arm and ordered cycle range on a day no later than enteredAt"},
        {"cycles", [](Json& l) { l["status"] = "idle"; }, "cycles status must be ran, partlyRan or didNotRun"},
        {"cycles",
         [](Json& l) {
             // Both minutes are set because the cycles line from gLine states neither, and the
             // rule compares the two.
             l["beginMinuteOfDay"] = 500;
             l["endMinuteOfDay"] = 400;
         },
         "a cycles line's end must not precede its start"},
        {"cycles", [](Json& l) { l["loads"][0]["cycleIndex"] = 3; },
         "a reported load must belong to one position of its cycle range"},
        {"cycles", [](Json& l) { l.erase("products"); }, "log requires products"},
        {"cycles", [](Json& l) { l["products"].push_back(l["products"][0]); },
         "a cycles line's products must be present and unique"},
        {"cycles", [](Json& l) { l["status"] = "didNotRun"; }, "did not run cannot report good pieces"},
        {"cycles",
         [](Json& l) {
             l["status"] = "didNotRun";
             // The good pieces must go to zero first: with gLine's 3 left in place the line would
             // be refused for those, as in the case above, and the non-conforming rule would not
             // be reached.
             l["products"][0]["goodQty"] = 0;
             l["products"][0]["nonConformingQty"] = 1;
         },
         "did not run cannot report non-conforming pieces"},
        {"stop", [](Json& l) { l["moldInstanceId"] = ""; }, "a copy stop requires moldInstanceId"},
        {"stop", [](Json& l) { l["armId"] = ""; }, "a stop's armId must be present when stated"},
        {"stop", [](Json& l) { l["machineId"] = ""; }, "a stop requires a machine, with an arm where stated"},
        {"stop", [](Json& l) { l.erase("armId"); }, "afterCycle belongs to an arm stop only"},
        {"stop", [](Json& l) { l["date"] = "x"; }, "a stop requires a production date"},
        {"stop", [](Json& l) { l["minuteOfDay"] = 601; }, "a stop's start must be no later than enteredAt"},
        {"stop", [](Json& l) { l["estimatedEnd"]["date"] = "soon"; }, "a stop's end requires a production date"},
        {"stop", [](Json& l) { l["estimatedEnd"]["date"] = "2024-03-03"; }, "a stop's end must not precede its start"},
        {"stop", [](Json& l) { l["confirmedEnd"]["minuteOfDay"] = 601; },
         "a stop's confirmed end must be no later than enteredAt"},
        {"moldCopies", [](Json& l) { l["armId"] = ""; }, "a moldCopies line requires a machine and an arm"},
        {"moldCopies", [](Json& l) { l["event"] = "moved"; }, "a moldCopies event must be seen, mounted or takenOff"},
        {"moldCopies", [](Json& l) { l["date"] = "today"; }, "a moldCopies line requires a production date"},
        {"moldCopies", [](Json& l) { l["minuteOfDay"] = 601; }, "a moldCopies moment must be no later than enteredAt"},
        {"moldCopies", [](Json& l) { l["moldInstanceIds"] = "M1-a"; }, "moldCopies.moldInstanceIds must be an array"},
        {"moldCopies", [](Json& l) { l["moldInstanceIds"] = {1}; },
         "moldCopies.moldInstanceIds entries must be strings"},
        {"moldCopies", [](Json& l) { l["moldInstanceIds"] = {"   "}; },
         "moldCopies.moldInstanceIds entries must be nonempty"},
        {"moldCopies",
         [](Json& l) {
             // The event changes along with the list because gLine's event is seen, and this rule
             // speaks only of mounted and takenOff.
             l["event"] = "mounted";
             l["moldInstanceIds"] = Json::array();
         },
         "mounted and takenOff require mold copies"},
    };
    for (const Case& c : cases) {
        // A new line per case keeps one edit from leaking into the next.
        Json line = gLine("L1", c.kind);
        c.change(line);
        EXPECT_EQ(gRefusal(Json::array({line})), c.message) << line.dump();
    }

    // Accepted edges: stated-as-empty members are absent, a dispatch's replaces is never read.
    Json stop = gLine("S", "stop");
    stop.erase("armId");
    // Without an armId a stated afterCycle is refused, as the table shows with gLine's value 2.
    // The empty string counts as not stated, so this stop passes.
    stop["afterCycle"] = "";
    stop["confirmedEnd"] = nullptr;
    Json dispatch = gLine("D", "dispatch");
    dispatch["replaces"] = 7;
    // An empty array is accepted, but leaving the member out is refused above: the key is
    // required, its entries are not.
    dispatch["moldRemovals"] = Json::array();
    Json didNotRun = gLine("Y", "cycles");
    didNotRun["status"] = "didNotRun";
    // A line that did not run may still list its products as long as both quantities are zero; the
    // table shows 3 good or 1 non-conforming piece being refused.
    didNotRun["products"][0]["goodQty"] = 0;
    didNotRun["products"][0]["nonConformingQty"] = 0;
    EXPECT_EQ(gRead(Json::array({stop, dispatch, didNotRun})).size(), 3u);
    EXPECT_EQ(gRefusal(Json::object()), "log must be an array");
}

TEST(ProductionLogReader, HistoryRules) {
    // B corrects A; C naming A fails, C naming B passes and only C stays in force.
    Json a = gLine("A", "count");
    Json b = gLine("B", "count");
    b["replaces"] = "A";
    Json c = gLine("C", "count");
    c["replaces"] = "A";
    EXPECT_EQ(gRefusal(Json::array({a, b, c})), "a correction must replace a line of the same kind in force");
    c["replaces"] = "B";
    // All three lines are returned, since a correction does not remove the line it replaces;
    // gProductionLogInForce does the filtering. Its entries are reached through get(), as
    // references, so lines is held in a variable that outlives them.
    const std::vector<TzProductionLogLine> lines = gRead(Json::array({a, b, c}));
    const auto inForce = gProductionLogInForce(lines);
    ASSERT_EQ(inForce.size(), 1u);
    EXPECT_EQ(inForce[0].get().lineId, L"C");
    EXPECT_EQ(gRefusal(Json::array({a, a})), "log line ids must be present and unique");
    Json countOnDispatch = gLine("X", "count");
    // D is in force, so only the difference in kind can cause this refusal.
    countOnDispatch["replaces"] = "D";
    EXPECT_EQ(gRefusal(Json::array({gLine("D", "dispatch"), countOnDispatch})),
              "a correction must replace a line of the same kind in force");

    // One dispatch in force per machine day, unless withdrawn.
    Json withdrawal = gLine("W", "withdrawal");
    withdrawal["replaces"] = "D1";
    EXPECT_EQ(gRefusal(Json::array({gLine("D1", "dispatch"), gLine("D2", "dispatch")})),
              "a machine-day may have only one dispatch in force");
    // The withdrawal stands between the two dispatches, so D1 is no longer in force when D2 claims
    // the same machine day.
    EXPECT_EQ(gRead(Json::array({gLine("D1", "dispatch"), withdrawal, gLine("D2", "dispatch")})).size(), 3u);

    // Cycles 1-3 then 3-4 without replaces fail at the end; a correction must cover the range.
    Json first = gLine("Y1", "cycles");
    first["endCycleIndex"] = 3;
    Json second = gLine("Y2", "cycles");
    second["beginCycleIndex"] = 3;
    second["endCycleIndex"] = 4;
    // The load from gLine sits on cycle 1, outside 3 to 4. Left there, the line would be refused
    // for its load before the overlap at cycle 3 was judged.
    second["loads"][0]["cycleIndex"] = 3;
    EXPECT_EQ(gRefusal(Json::array({first, second})), "a reported cycle must replace its cycles line in force");
    second["replaces"] = "Y1";
    // Naming Y1 is not enough: the range 3 to 4 would leave Y1's cycles 1 and 2 without a line in
    // force.
    EXPECT_EQ(gRefusal(Json::array({first, second})), "a cycles correction must replace the whole reported range");
    second["beginCycleIndex"] = 1;
    const TzArmDayKey armDay{L"2024-03-04", L"R1", L"A1"};
    TzCyclesLinesByPosition positions;
    gRead(Json::array({first, second}), &positions);
    // Y2 now covers 1 to 4 and replaces Y1, so four cycles are reported, not 3 + 4 = 7.
    EXPECT_EQ(gReportedCycleCount(positions), 4u);
    EXPECT_EQ(*gCyclesLineAtPosition(positions, {L"2024-03-04", L"R1", L"A1", 1}), L"Y2");
    // The last cycle a 32-bit index can name is read like any other: its loops end on it.
    Json last = gLine("Y3", "cycles");
    last["beginCycleIndex"] = last["endCycleIndex"] = 2147483647;
    last["loads"][0]["cycleIndex"] = 2147483647;
    // The map still holds Y2 from the previous read. The comparison below finds only Y1 and Y3, so
    // a successful read replaces the contents instead of adding to them.
    gRead(Json::array({last, first}), &positions);
    TzCyclesLinesByPosition expected;
    oAddReportedCycles(expected, armDay, 1, 3, L"Y1");
    oAddReportedCycles(expected, armDay, 2147483647, 2147483647, L"Y3");
    EXPECT_EQ(positions, expected);
    // A line reporting every cycle up to the last is one run, found at both ends.
    last["beginCycleIndex"] = 1;
    last["loads"][0]["cycleIndex"] = 1;
    gRead(Json::array({last}), &positions);
    // The range 1 to 2147483647 counts 2147483647 cycles. An entry for each would not fit a test's
    // time or memory, so the ranges must be stored and counted as runs.
    EXPECT_EQ(gReportedCycleCount(positions), 2147483647u);
    EXPECT_EQ(*gCyclesLineAtPosition(positions, {L"2024-03-04", L"R1", L"A1", 2147483647}), L"Y3");
    EXPECT_EQ(gRefusal(Json::array({last, first})), "a reported cycle must replace its cycles line in force");
    Json again = last;
    // A new id is needed, or the line would be refused as a duplicate id before its range was
    // compared.
    again["lineId"] = "Y4";
    EXPECT_EQ(gRefusal(Json::array({last, again})), "a reported cycle must replace its cycles line in force");

    // An arm's first mold-copies line by moment must be a sighting, whatever the array order.
    Json mounted = gLine("M1", "moldCopies");
    mounted["event"] = "mounted";
    Json seen = gLine("M2", "moldCopies");
    // gLine places a moldCopies line at minute 100, so mounted comes first by moment even though
    // seen comes first in the array.
    seen["minuteOfDay"] = 200;
    EXPECT_EQ(gRefusal(Json::array({seen, mounted})), "an arm's first moldCopies line must be seen");
    // With both at minute 100 the array order decides: mounted before seen is refused, seen before
    // mounted is read.
    seen["minuteOfDay"] = 100;
    EXPECT_EQ(gRefusal(Json::array({mounted, seen})), "an arm's first moldCopies line must be seen");
    EXPECT_EQ(gRead(Json::array({seen, mounted})).size(), 2u);

    // Earlier lines count for ids and corrections; a refused log leaves the out map alone.
    TzCyclesLinesByPosition kept;
    // A marker entry that no log here produces; its survival or disappearance tells whether the
    // reader wrote to the map.
    oAddReportedCycles(kept, {L"d", L"m", L"a"}, 1, 1, L"old");
    // Line A is both an earlier line and a new one, so the duplicate id is found across the two
    // sets, not only within the new text.
    EXPECT_THROW(gServeProductionLog(Json::array({a}).dump(), kept, gRead(Json::array({a}))), std::runtime_error);
    EXPECT_EQ(gReportedCycleCount(kept), 1u);
    // C replaces B, which exists only among the earlier lines. The returned list holds the two
    // earlier lines and the new one, so 3.
    EXPECT_EQ(gServeProductionLog(Json::array({c}).dump(), kept, gRead(Json::array({a, b}))).size(), 3u);
    // This log was accepted and has no cycles line, so the marker entry is gone: the map is
    // replaced on success even when there is nothing to put in it.
    EXPECT_TRUE(kept.empty());
    // New lines may withdraw an earlier dispatch and correct an earlier cycles line.
    EXPECT_EQ(gServeProductionLog(Json::array({withdrawal, second}).dump(), kept,
                                  gRead(Json::array({gLine("D1", "dispatch"), first})))
                  .size(),
              4u);
    ASSERT_EQ(gReportedCycleCount(kept), 4u);
    EXPECT_EQ(*gCyclesLineAtPosition(kept, {L"2024-03-04", L"R1", L"A1", 1}), L"Y2");
}

TEST(ProductionLogReader, ParseOffsetsAndRawLookups) {
    try {
        TzCyclesLinesByPosition positions;
        gServeProductionLog("[1,]", positions, {});
        // Reached only when the malformed text is accepted without an exception.
        ADD_FAILURE() << "read";
    } catch (const TqServeJsonParseError& error) {
        // The log text starts 7 bytes into the wrapped text; the fault is at its fourth byte.
        EXPECT_EQ(error.offset, 10u);
    }
    // A nested member of the same name shadows an owner's quantity: the raw lookup's rule.
    Json dispatch = gLine("D", "dispatch");
    dispatch["owners"][0] = Json::parse(R"({"ownerId": "O1", "note": {"unmetRequiredGoodQty": 9},
        "unmetRequiredGoodQty": 1, "lateRequiredGoodQty": 0, "lateRequiredPieceDays": 0})");
    EXPECT_EQ(gRead(Json::array({dispatch})).at(0).owners.at(0).unmetRequiredGoodQty, 9);
    // 14399 is 10 * 1440 - 1, the last minute of the tenth day and the highest one accepted.
    EXPECT_EQ(zarncli::gServeLogMinute(R"({"m": 14399})", "m"), 14399);
    // Catches only the range error. Any other exception type escapes and fails the test, so the
    // kind of error is checked along with its text.
    const auto gMemberRefusal = [](const std::function<void()>& read) -> std::string {
        try {
            read();
        } catch (const zarncli::TzSchedulerRangeError& error) {
            return error.what();
        }
        return "(read)";
    };
    // The largest signed 64-bit value can be parsed as an integer, so the refusal must come from
    // the range check and not from the parser.
    EXPECT_EQ(gMemberRefusal([] { zarncli::gServeLogMinute(R"({"m": 9223372036854775807})", "m"); }),
              "m [range]: m must be a whole number from 0 to 14399");
    // One above the largest 32-bit value. The last argument, 1, is the lower bound that the
    // message repeats.
    EXPECT_EQ(gMemberRefusal([] { zarncli::gServeLogInteger(R"({"n": 2147483648})", "n", 1); }),
              "n [range]: n must be a whole number from 1 to 2147483647");
    // An array has no member to look up, and this is reported as a parse error, not as a range
    // error.
    EXPECT_THROW(zarncli::gServeLogText("[1]", "n"), TqServeJsonParseError);
}

// Minutes of a line lie within ten days of its date (enteredAt within its day), so every moment
// the reader forms is a true one: at the bound a stop starts exactly at its entry, one minute
// later it would start after it, and numbers far beyond the bound are refused by name instead
// of wrapping into moments before the entry.
TEST(ProductionLogReader, MinutesAreBoundedBeforeMomentsAreFormed) {
    const Json kLate = Json::parse(R"({"date": "2024-03-13", "minuteOfDay": 1439})");  // 2024-03-04 + 14399
    // Builds the log as text with the two minutes put in as raw digits, so the reader meets
    // exactly the number written in the row. The confirmed end is dropped because gLine's, at
    // minute 600 of the first day, would precede a start at 14399.
    const auto gStop = [&](const std::string& minute, const std::string& endMinute) {
        Json line = gLine("S", "stop");
        line["enteredAt"] = kLate;
        line.erase("confirmedEnd");
        line["minuteOfDay"] = "@start";
        line["estimatedEnd"] = {{"date", "2024-03-04"}, {"minuteOfDay", "@end"}};
        std::string text = Json::array({line}).dump();
        // The search includes the quotes, and 8 is the length of the quoted mark, so a bare number
        // is left in place of a string. Renaming a mark means changing its length here, likewise
        // the 6 and the 9 below.
        text.replace(text.find("\"@start\""), 8, minute);
        text.replace(text.find("\"@end\""), 6, endMinute);
        return text;
    };
    // The pointer chooses which member receives the minute, so one builder serves both the line's
    // own minute and the nested one of enteredAt. The entry is set to kLate before that, or the
    // assignment would overwrite the minute.
    const auto gMinuteLine = [&](const char* kind, const char* pointer, const std::string& minute) {
        Json line = gLine("L", kind);
        line["enteredAt"] = kLate;
        line[Json::json_pointer(pointer)] = "@minute";
        std::string text = Json::array({line}).dump();
        text.replace(text.find("\"@minute\""), 9, minute);
        return text;
    };
    // Works like gRefusal but takes finished text, because the builders above edit the digits
    // after the dump.
    const auto gAnswer = [](const std::string& text) {
        try {
            TzCyclesLinesByPosition positions;
            gServeProductionLog(text, positions, {});
        } catch (const std::exception& error) {
            return std::string(error.what());
        }
        return std::string("(read)");
    };
    const std::string kRange = " [range]: minuteOfDay must be a whole number from 0 to 14399";
    // Hides the Json value of the same name from here to the end of the test. gLine is defined
    // outside and still uses the Json value.
    const std::string kEntered = "log enteredAt must be a calendar date and minute of day";
    const std::string kEnteredRange =
        "log[0].enteredAt.minuteOfDay [range]: minuteOfDay must be a whole number from 0 to 1439";
    // One minute is tried in four places, and each string is the answer expected there. Stop and
    // moldCopies vary the line's own minute, the other two a nested one.
    struct Row {
        const char* minute;
        std::string stop, moldCopies, estimatedEnd, enteredAt;
    };
    // The line's minutes and the estimated end change from read to refused between 14399 and
    // 14400. In enteredAt, 14399 and 14400 get the calendar message, while the two huge values get
    // the range message with the bound 1439.
    const std::vector<Row> rows{
        {"0", "(read)", "(read)", "(read)", "(read)"},
        {"1439", "(read)", "(read)", "(read)", "(read)"},
        {"14399", "(read)", "(read)", "(read)", kEntered},
        {"14400", "log[0].minuteOfDay" + kRange, "log[0].minuteOfDay" + kRange,
         "log[0].estimatedEnd.minuteOfDay" + kRange, kEntered},
        {"9007199254740992", "log[0].minuteOfDay" + kRange, "log[0].minuteOfDay" + kRange,
         "log[0].estimatedEnd.minuteOfDay" + kRange, kEnteredRange},
        {"9223372036854775807", "log[0].minuteOfDay" + kRange, "log[0].minuteOfDay" + kRange,
         "log[0].estimatedEnd.minuteOfDay" + kRange, kEnteredRange},
    };
    for (const Row& row : rows) {
        // The end is held at 14399 so that no accepted start can fall after it. In the 14399 row
        // the start, the end and the entry are one moment, and equality passes.
        EXPECT_EQ(gAnswer(gStop(row.minute, "14399")), row.stop) << row.minute;
        EXPECT_EQ(gAnswer(gMinuteLine("moldCopies", "/minuteOfDay", row.minute)), row.moldCopies) << row.minute;
        // The start is held at 0, so the end cannot precede it and the answer depends on the end's
        // minute alone.
        EXPECT_EQ(gAnswer(gStop("0", row.minute)), row.estimatedEnd) << row.minute;
        EXPECT_EQ(gAnswer(gMinuteLine("count", "/enteredAt/minuteOfDay", row.minute)), row.enteredAt) << row.minute;
    }

    // The rules are judged on the true moments, across the days that a minute runs into.
    EXPECT_EQ(gAnswer(gStop("14399", "14398")), "a stop's end must not precede its start");
    Json early = Json::parse(gMinuteLine("moldCopies", "/minuteOfDay", "14399"));
    // Moves the entry one minute back, to just before the moment 14399 minutes into 2024-03-04.
    early[0]["enteredAt"]["minuteOfDay"] = 1438;
    EXPECT_EQ(gAnswer(early.dump()), "a moldCopies moment must be no later than enteredAt");
    // Start and estimated end are equal, so the order rule holds and only the entry rule can
    // refuse the line.
    early = Json::parse(gStop("14399", "14399"));
    early[0]["enteredAt"]["minuteOfDay"] = 1438;
    EXPECT_EQ(gAnswer(early.dump()), "a stop's start must be no later than enteredAt");
    Json confirmed = Json::parse(gStop("0", "0"));
    // 14399 minutes from 2024-03-04 is minute 1439 of 2024-03-13, exactly the entry, so it is
    // read. With the entry at 1438 the same end is one minute too late.
    confirmed[0]["confirmedEnd"] = {{"date", "2024-03-04"}, {"minuteOfDay", 14399}};
    EXPECT_EQ(gAnswer(confirmed.dump()), "(read)");
    confirmed[0]["enteredAt"]["minuteOfDay"] = 1438;
    EXPECT_EQ(gAnswer(confirmed.dump()), "a stop's confirmed end must be no later than enteredAt");
}

}  // namespace
}  // namespace production_log_reader_test
