// The schedule snapshot: its top-level members in their order, which of them a session without
// a selected candidate, an invalid problem or an unknown result code changes, the escaped
// document id, and the byte limit with its "response_too_large" answer, down to a snapshot of
// exactly the limit.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scheduler/timing/machine_day_clock.h"
#include "service/schedule/schedule_owners_json.h"
#include "service/schedule/schedule_positions_json.h"
#include "service/schedule/schedule_quantities_json.h"
#include "service/schedule/schedule_session.h"
#include "service/schedule/schedule_snapshot_json.h"
#include "service/schedule/schedule_totals_json.h"
#include "support/demand_fixtures.h"
#include "support/schedule_view_checks.h"

namespace schedule_snapshot_json_test {
namespace {

using namespace zarncli;

// The sessions of these tests leave their summary at its defaults, so this one text fits the
// expected snapshots that spell the summary out.
const std::string& kZeroSummary = kServeScheduleZeroSummaryJson;

// Gives the top-level member names in the order they were written. The parse has to be an
// ordered_json, since the plain json type sorts its keys and would hide a member in the wrong
// place.
std::vector<std::string> Keys(const std::string& snapshot) {
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(snapshot);
    std::vector<std::string> keys;
    for (const auto& member : parsed.items()) keys.push_back(member.key());
    return keys;
}

// Every member present: a selected candidate with crew releases, protection, past protected and
// stopped positions, mold copy locations, a dispatch line in force and a derived netting. O1 of
// P1 is made on 2024-03-05 by K1.
TqServeScheduleSession gFullSession() {
    TqServeScheduleSession session;
    session.documentId = "plan-A";
    session.revision = 3;
    session.resultCode = 1;
    TzProblem& problem = session.problem;
    // This replaces the whole problem, so it must come before the molds, products and orders that
    // are added to it.
    problem = gDemandProblem();
    oAddDemandMold(problem, L"M1");
    oAddDemandProduct(problem, L"P1", L"M1");
    oAddDemandOrder(problem, L"O1", L"P1", 2, 2, L"2024-03-09");
    // This line has two uses: it yields the dispatchedPlanTest member, and it is copied further
    // down as the candidate's dispatch line.
    problem.productionLog = {gDemandDispatchLine(L"d1", {{L"O1", 0, 0, 0}})};
    problem.stoppedPositions.stoppedPositions[{L"2024-03-06", L"K1", L"A1", 1}] = {L"s1", true, 0};
    problem.moldCopyLocations.copyLocations[L"M1-a"] = {L"arm", L"K1", L"A1"};
    // The netting member depends on this flag: with it false the member is left out even though
    // orders are present.
    problem.netting.qDerived = true;
    problem.netting.orders.push_back({L"O1", L"P1", L"M1", 2, 0, 0, 2, L"O1"});

    TzFactoryScheduleCand& selected = session.selected;
    session.qSelected = true;
    selected.candId = L"cand-1";
    // A negative rank and a label with quotes check that the number keeps its sign and the text is
    // escaped.
    selected.rank = -1;
    selected.tradeoffLabel = L"best \"score\"";
    selected.firstDate = problem.firstDate;
    selected.machineDays = {gDemandMachineDay(L"2024-03-05", L"K1", {{{L"P1", L"M1", 2}}})};
    // The quantities are worked out from the problem and the machine days as they are now, so both
    // must be filled before this call.
    selected.products = gQuantityState(problem, selected.machineDays, {});
    selected.crewReleases = {{L"2024-03-05", L"K1", L"A1", L"M1-a", 1}};
    // The copy keeps the line id d1, which is what protectedPositions must show as its lineId. The
    // protected position itself is added to the copy and leaves the production log as it was.
    TzProductionLogLine& protection = selected.dispatchLines.emplace_back(problem.productionLog[0]);
    protection.positions.emplace_back().armId = L"A1";
    protection.positions.back().cycleIndex = 1;
    // The date lies before the problem's first date, 2024-03-04.
    selected.pastProtectedPositions = {{L"2024-03-01", L"K1", L"A1", 2, L"c0", 1}};
    return session;
}

TEST(ScheduleSnapshotJson, ASessionWithNothingHasTheAlwaysMembersOnly) {
    TqServeScheduleSession session;
    session.documentId = "d\"1\n\x01/";
    session.revision = 18446744073709551615ULL;
    // With nothing to show, crewReleases, protectedPositions, pastProtectedPositions,
    // stoppedPositions, dispatchedPlanTest and netting are left out, whereas owners, products,
    // machineDays and moldCopyLocations stay as empty arrays and selected as null.
    oExpectViewJson(gServeScheduleSnapshotJson(session),
                    R"({"schema":"zarn.schedule.snapshot.v1","documentId":"d\"1\n\u0001/",)"
                    R"("revision":18446744073709551615,"resultCode":"unknown","firstDate":"","lastDate":"","summary":)" +
                        kZeroSummary +
                        R"(,"diagnostics":[],"selected":null,"owners":[],"products":[],"machineDays":[],)"
                        R"("moldCopyLocations":[]})");
}

TEST(ScheduleSnapshotJson, TheResultCodeIsWrittenByItsTextOrAsUnknown) {
    const struct {
        std::int32_t code;
        // Only 1 to 4 have a text. The default 0, the value just past the end and a negative one
        // must all read "unknown" and not reach outside the known texts.
        const char* text;
    } cases[] = {{1, "ok"},        {2, "partial"}, {3, "skeleton_only"}, {4, "invalid_problem"},
                 {0, "unknown"},   {5, "unknown"}, {-1, "unknown"}};
    for (const auto& c : cases) {
        TqServeScheduleSession session;
        session.resultCode = c.code;
        EXPECT_EQ(nlohmann::json::parse(gServeScheduleSnapshotJson(session))["resultCode"], c.text) << c.code;
    }
}

TEST(ScheduleSnapshotJson, AFullSessionWritesEveryMemberInItsPlace) {
    const TqServeScheduleSession session = gFullSession();
    const std::string snapshot = gServeScheduleSnapshotJson(session);
    ASSERT_TRUE(nlohmann::json::accept(snapshot)) << snapshot;
    EXPECT_EQ(snapshot.back(), '}');
    // The order is part of the contract: a member that is left out closes the gap but never moves
    // the others.
    EXPECT_EQ(Keys(snapshot),
              (std::vector<std::string>{"schema", "documentId", "revision", "resultCode", "firstDate", "lastDate",
                                        "summary", "diagnostics", "selected", "owners", "products", "machineDays",
                                        "crewReleases", "protectedPositions", "pastProtectedPositions",
                                        "stoppedPositions", "moldCopyLocations", "dispatchedPlanTest", "netting"}));
    // The score, owners and products come from their own writers, so this text pins where they
    // stand and what joins them, not what they contain. It stops inside protectedPositions; the
    // members after that are checked through the parsed snapshot.
    const std::string head =
        R"({"schema":"zarn.schedule.snapshot.v1","documentId":"plan-A","revision":3,"resultCode":"ok",)"
        R"("firstDate":"2024-03-04","lastDate":"2024-03-10","summary":)" +
        kZeroSummary + R"(,"diagnostics":[],"selected":{"candId":"cand-1","rank":-1,)"
                       R"("tradeoffLabel":"best \"score\"","score":)" +
        gServeScheduleScoreJson(session.selected.score) + "},\"owners\":" +
        gServeScheduleOwnersJson(session.problem, session.selected.products, session.jobExceptions) +
        ",\"products\":" + gServeScheduleProductQuantitiesJson(session.selected.products) +
        R"(,"machineDays":[],"crewReleases":[{"date":"2024-03-05","machineId":"K1","carrierId":"A1",)"
        R"("moldInstanceId":"M1-a","afterCycle":1}],"protectedPositions":[)";
    EXPECT_EQ(snapshot.substr(0, head.size()), head);
    const nlohmann::json parsed = nlohmann::json::parse(snapshot);
    EXPECT_EQ(parsed["owners"].size(), 1U);
    EXPECT_EQ(parsed["products"].size(), 1U);
    EXPECT_EQ(parsed["protectedPositions"][0]["lineId"], "d1");
    EXPECT_EQ(parsed["stoppedPositions"][0]["mark"], "impossible");
    EXPECT_EQ(parsed["dispatchedPlanTest"]["referenceLineId"], "d1");
    EXPECT_EQ(parsed["netting"], nlohmann::json::parse(gServeScheduleNettingJson(session.problem.netting)));

    // Without copy locations the member is still written, as [], and dispatchedPlanTest follows it
    // directly.
    TqServeScheduleSession noCopies = session;
    noCopies.problem.moldCopyLocations.copyLocations.clear();
    EXPECT_NE(gServeScheduleSnapshotJson(noCopies).find(R"(,"moldCopyLocations":[],"dispatchedPlanTest":{)"),
              std::string::npos);
}

// Without a selected candidate the candidate's identity, crew releases and protection go; the
// members that read the candidate whatever is selected stay.
TEST(ScheduleSnapshotJson, WithoutASelectedCandidateOnlyTheSelectedMembersGo) {
    TqServeScheduleSession session = gFullSession();
    // Just the flag is cleared; the candidate keeps its data. So crewReleases and
    // protectedPositions vanish because of the flag, while pastProtectedPositions is still read
    // from the same candidate.
    session.qSelected = false;
    const std::string snapshot = gServeScheduleSnapshotJson(session);
    EXPECT_EQ(Keys(snapshot),
              (std::vector<std::string>{"schema", "documentId", "revision", "resultCode", "firstDate", "lastDate",
                                        "summary", "diagnostics", "selected", "owners", "products", "machineDays",
                                        "pastProtectedPositions", "stoppedPositions", "moldCopyLocations",
                                        "dispatchedPlanTest", "netting"}));
    EXPECT_NE(snapshot.find(R"("selected":null,)"), std::string::npos);

    // Now the reverse: the candidate is selected again but its lists are empty, the netting is not
    // derived and the production log is gone. The members that depend on them must go although the
    // flag is set.
    session.qSelected = true;
    session.selected.crewReleases.clear();
    session.selected.dispatchLines.clear();
    session.problem.netting.qDerived = false;
    session.problem.productionLog.clear();
    const std::vector<std::string> keys = Keys(gServeScheduleSnapshotJson(session));
    // The first eleven keys, schema to products, are written for any session, so the comparison
    // starts at index 11 with machineDays.
    EXPECT_EQ(std::vector<std::string>(keys.begin() + 11, keys.end()),
              (std::vector<std::string>{"machineDays", "pastProtectedPositions", "stoppedPositions",
                                        "moldCopyLocations"}));
}

TEST(ScheduleSnapshotJson, AnInvalidProblemShowsNoOwnersOrProducts) {
    TqServeScheduleSession session = gFullSession();
    session.resultCode = 4;
    // Makes sure there are products to hide; otherwise the empty arrays below would prove nothing
    // about result code 4.
    ASSERT_FALSE(session.selected.products.empty());
    const nlohmann::json parsed = nlohmann::json::parse(gServeScheduleSnapshotJson(session));
    EXPECT_EQ(parsed["resultCode"], "invalid_problem");
    EXPECT_EQ(parsed["owners"], nlohmann::json::array());
    EXPECT_EQ(parsed["products"], nlohmann::json::array());
    EXPECT_EQ(parsed["selected"]["candId"], "cand-1");
}

TEST(ScheduleSnapshotJson, TheLimitAllowsFourKiBAndAConfigurationsShareAndThePastProtectedPositions) {
    TqServeScheduleSession session;
    EXPECT_EQ(gServeScheduleSnapshotByteLimit(session), 4096U);
    session.problem.machineDayConfigs.resize(3);
    // A configuration adds 131072 bytes, so three give 4096 + 393216 = 397312.
    EXPECT_EQ(gServeScheduleSnapshotByteLimit(session), 4096U + 3U * 131072U);
    session.qSelected = false;  // the past positions count whatever is selected
    session.selected.pastProtectedPositions = {{L"2024-03-01", L"K1", L"A1", 2, L"c0", 1}};
    const std::size_t pastBytes = gServePastProtectedPositionsJson(session.selected).size();
    ASSERT_GT(pastBytes, 0U);
    // The limit grows by the length of the written member, so past positions cannot use up the
    // share of the rest of the snapshot.
    EXPECT_EQ(gServeScheduleSnapshotByteLimit(session), 4096U + 3U * 131072U + pastBytes);
    // The two lengths are printed as passed: 397312 appears although this session's own limit is
    // now higher by pastBytes. Only machineDayCount is taken from the session, from its three
    // configurations.
    EXPECT_EQ(gServeScheduleSnapshotTooLarge("\"r-1\"", session, 400000, 397312),
              R"({"id":"r-1","error":{"code":"response_too_large",)"
              R"("message":"The compact schedule snapshot exceeds its board-projection limit",)"
              R"("params":{"snapshotBytes":400000,"limitBytes":397312,"machineDayCount":3}}})");
}

// A problem without configurations whose netting order id is padded until the snapshot is
// exactly its limit: that snapshot fits; one byte more is over the limit and refused with the
// two lengths and no machine days. Past protected positions raise the limit by their own text.
TEST(ScheduleSnapshotJson, ASnapshotOfExactlyTheLimitFitsAndOneByteMoreDoesNot) {
    for (const bool qPast : {false, true}) {
        SCOPED_TRACE(qPast ? "with past protected positions" : "without");
        TqServeScheduleSession session;
        session.documentId = "plan-A";
        session.resultCode = 2;
        session.problem.netting.qDerived = true;
        // The order id starts empty and is the padding of this test. The limit does not depend on
        // it, so the snapshot can grow while the limit stands still.
        session.problem.netting.orders.push_back({L"", L"P1", L"M1", 4, 0, 0, 4, L""});
        if (qPast) session.selected.pastProtectedPositions = {{L"2024-03-01", L"K1", L"A1", 2, L"c0", 1}};
        const std::size_t unpadded = gServeScheduleSnapshotJson(session).size();
        const std::uint64_t limit = gServeScheduleSnapshotByteLimit(session);
        // The padding is limit - unpadded in unsigned numbers; if the snapshot were already over
        // the limit, that would wrap to a huge length.
        ASSERT_LT(unpadded, limit);
        // The letter o needs no escape and is one byte in UTF-8, so a padding of n letters makes
        // the snapshot exactly n bytes longer.
        session.problem.netting.orders[0].orderId.assign(limit - unpadded, L'o');
        const std::string exact = gServeScheduleSnapshotJson(session);
        EXPECT_EQ(exact.size(), limit);
        EXPECT_TRUE(nlohmann::json::accept(exact));
        // Measured again after the padding, to show that the limit did not move along with the
        // text.
        EXPECT_EQ(gServeScheduleSnapshotByteLimit(session), limit);

        session.problem.netting.orders[0].orderId += L'o';
        const std::string over = gServeScheduleSnapshotJson(session);
        ASSERT_EQ(over.size(), limit + 1);
        const std::string answer = gServeScheduleSnapshotTooLarge("7", session, over.size(), limit);
        const nlohmann::json parsed = nlohmann::json::parse(answer);
        // The id was passed as the bare text 7, so it must come back as a number and not as a
        // string.
        EXPECT_EQ(parsed["id"], 7);
        EXPECT_EQ(parsed["error"]["code"], "response_too_large");
        EXPECT_EQ(parsed["error"]["params"]["snapshotBytes"], limit + 1);
        EXPECT_EQ(parsed["error"]["params"]["limitBytes"], limit);
        EXPECT_EQ(parsed["error"]["params"]["machineDayCount"], 0);
        // An answer has to fit on one line, so it may hold no line break.
        EXPECT_EQ(answer.find('\n'), std::string::npos);
    }
}

// Over its limit a snapshot is only measured, never held whole: the length it answers is the
// length of the text it would have written, wherever the limit falls (in the head, the machine
// days or the stopped positions), and up to its limit it is that text. Written in a place, the
// text is the place's around it, in room made once for all of it, and the limit and the length
// are the snapshot's own still.
TEST(ScheduleSnapshotJson, ASnapshotOverItsLimitIsMeasuredToTheByte) {
    // The full session has no configurations and so shows no machine days, even though its
    // candidate has one. The three configurations added here give the snapshot a middle part for a
    // limit to fall in.
    TqServeScheduleSession session = gFullSession();
    for (const wchar_t* date : {L"2024-03-05", L"2024-03-06", L"2024-03-07"}) {
        TzMachineDayConfig& config = session.problem.machineDayConfigs.emplace_back();
        config.date = date;
        config.machineId = L"K1";
        config.cycleSlotCount = 3;
        config.nominalCycleMinutes = 200;
        TzMachineDayClock& clock = session.selected.clocks.emplace_back();
        clock.date = date;
        clock.machineId = L"K1";
        // The clocks agree with the configurations: three slots of 200 minutes from minute 480 end
        // at minute 1080.
        clock.gridTimingState = TzClockTimingState::Nominal;
        clock.windowStartMinute = 480;
        clock.pitchMinutes = 200;
    }
    // Adds cycles 2 to 39 beside cycle 1 of the full session, 39 stopped positions in all. The
    // flag is false at multiples of 3 and true elsewhere, so entries of both kinds are measured.
    for (std::int32_t cycle = 2; cycle < 40; ++cycle)
        session.problem.stoppedPositions.stoppedPositions[{L"2024-03-06", L"K1", L"A1", cycle}] = {L"s1", cycle % 3 > 0, 0};
    const std::string whole = gServeScheduleSnapshotJson(session);
    ASSERT_TRUE(nlohmann::json::accept(whole));
    ASSERT_EQ(nlohmann::json::parse(whole)["machineDays"].size(), 3U);
    // The three parts are the text before the snapshot, extra members that go inside it ahead of
    // its closing brace, and the text after it, which closes the result and the envelope.
    const TqServeScheduleSnapshotPlace place{R"({"id":7,"result":{"snapshot":)", R"(,"takenOff":[])", "}}"};
    // The snapshot's own last brace is cut off, the extra members are put in and the brace is set
    // again, so takenOff becomes the last member of the snapshot.
    const std::string placed = std::string(place.before) + whole.substr(0, whole.size() - 1) +
                               std::string(place.lastMembers) + "}" + std::string(place.after);
    // Steps of 13 keep the run short, and steps of 1 begin once fewer than 20 bytes remain. From
    // 20 left the next step lands on 7 left, so the limits just below, at and just above the full
    // length are all tried. At one past the length the subtraction wraps to a huge number, the
    // step is 13 again and the loop ends.
    for (std::uint64_t limit = 0; limit <= whole.size() + 1; limit += whole.size() - limit < 20 ? 1 : 13) {
        const TqServeScheduleSnapshotText written = gServeScheduleSnapshotWithin(session, limit);
        // The full length is reported even when the text was given up, since the refusal has to
        // state it.
        EXPECT_EQ(written.bytes, whole.size()) << limit;
        // The limit is inclusive: a snapshot of exactly that many bytes is within it.
        EXPECT_EQ(written.qWithin, limit >= whole.size()) << limit;
        EXPECT_EQ(written.text, written.qWithin ? whole : std::string()) << limit;
        const TqServeScheduleSnapshotText inPlace = gServeScheduleSnapshotWithin(session, limit, place);
        // The text of the place counts neither towards the length nor against the limit, so the
        // same limits decide with and without a place.
        EXPECT_EQ(inPlace.bytes, whole.size()) << limit;
        EXPECT_EQ(inPlace.qWithin, written.qWithin) << limit;
        EXPECT_EQ(inPlace.text, inPlace.qWithin ? placed : std::string()) << limit;
        if (inPlace.qWithin) {
            // Capacity equal to size shows that the room was reserved once for the whole line; a
            // string that grew while being written would usually end with some to spare.
            EXPECT_EQ(inPlace.text.capacity(), placed.size()) << limit;
        }
    }
}

}  // namespace
}  // namespace schedule_snapshot_json_test
