// The snapshot readers of the frozen-edit dispatch scenario and the dispatch line it builds from
// a snapshot, on small hand-written snapshots; and the scenario's missing case files.
#include "selfcheck/schedule/quantity/frozen_edit_frames.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "selfcheck/schedule/quantity/frozen_edit_dispatch.h"
#include "support/empty_case_library.h"
#include "support/error_text.h"

namespace zarncli {
namespace frozen_edit_frames_test {
namespace {

const std::string kBlockB =
    R"({"blockId":"b1","cycleIndex":1,"molds":[{"moldId":"B","moldInstanceIds":["B-1"]}],)"
    R"("products":[{"productId":"P","moldId":"B","startsQty":3}],)"
    R"("services":[{"ownerId":"J","productId":"P","moldId":"B","goodQty":3}]})";
const std::string kBlockC =
    R"({"blockId":"b2","cycleIndex":2,"molds":[{"moldId":"C","moldInstanceIds":["C-1"]}],"products":[],)"
    R"("services":[{"ownerId":"J","productId":"P","moldId":"C","goodQty":1}]})";

// Two days of M and one of another machine. On 2026-09-17 arm A1 has a clock cycle without a
// start and one without a source; arm A2 has no clock cycles. Of the three root releases only
// the first is M's on 2026-09-17; the days' timelines list releases under the same key.
const std::string kSnapshot = R"({"schema":"zarn.schedule.snapshot.v1","documentId":"idle","revision":2,
"owners":[{"ownerId":"J","targetToMakeGoodQty":4,"notPlacedGoodQty":0,"reasons":[]},
          {"ownerId":"K","targetToMakeGoodQty":1,"notPlacedGoodQty":1}],
"machineDays":[
 {"date":"2026-09-16","machineId":"M","arms":[{"armId":"A1","blocks":[)" + kBlockB + R"(],
   "clockCycles":[{"cycleIndex":1,"source":"projected","startMinuteOfDay":480,"endMinuteOfDay":540,"withinWindow":true}]}],
  "timeline":{"originMinuteOfDay":480,"crewReleases":[]}},
 {"date":"2026-09-17","machineId":"M","arms":[
   {"armId":"A1","blocks":[],"clockCycles":[
     {"cycleIndex":1,"source":"grid","endMinuteOfDay":560,"withinWindow":true},
     {"cycleIndex":2,"startMinuteOfDay":560,"endMinuteOfDay":620,"withinWindow":true}]},
   {"armId":"A2","blocks":[)" + kBlockC + R"(]}],
  "timeline":{"originMinuteOfDay":470,"crewReleases":[{"carrierId":"A1","copy":"A-1"}]}},
 {"date":"2026-09-18","machineId":"M","arms":[{"armId":"A1","blocks":[],"clockCycles":[]}],
  "timeline":{"originMinuteOfDay":480}},
 {"date":"2026-09-17","machineId":"N","arms":[],"timeline":{"originMinuteOfDay":480}}],
"crewReleases":[
 {"date": "2026-09-17", "machineId": "M", "carrierId": "A1", "moldInstanceId": "A-1"},
 {"date":"2026-09-16","machineId":"M","carrierId":"A1","moldInstanceId":"A-2"},
 {"date":"2026-09-17","machineId":"N","carrierId":"A1","moldInstanceId":"A-3"}]})";

TEST(FrozenEditFrames, DispatchLineIssuesTheDayAsTheSnapshotShowsIt) {
    // Every arm of an issued day needs its clock, an empty one included.
    try {
        (void)gDispatchLineFromSnapshot(kSnapshot, L"2026-09-17", L"M", L"l2-1");
        ADD_FAILURE() << "an arm without clock cycles";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "missing json key: clockCycles");
    }
    std::string snapshot = kSnapshot;
    const std::string armA2 = R"({"armId":"A2",)";
    snapshot.insert(snapshot.find(armA2) + armA2.size(), R"("clockCycles":[],)");
    const std::string line = gDispatchLineFromSnapshot(snapshot, L"2026-09-17", L"M", L"l2-1");
    EXPECT_EQ(line,
              R"([{"lineId":"l2-1","kind":"dispatch","enteredAt":{"date":"2026-09-17","minuteOfDay":479},)"
              R"("date":"2026-09-17","machineId":"M","positions":[)"
              R"({"armId":"A1","cycleIndex":1,"beginMinuteOfDay":0,"endMinuteOfDay":560,"basis":"grid"},)"
              R"({"armId":"A1","cycleIndex":2,"beginMinuteOfDay":560,"endMinuteOfDay":620,"basis":""}],)"
              R"("loads":[{"date":"2026-09-17","machineId":"M","armId":"A2","cycleIndex":2,)"
              R"("molds":[{"moldId":"C","moldInstanceIds":["C-1"]}],"products":[]}],)"
              R"("moldRemovals":[{"date":"2026-09-17","machineId":"M","carrierId":"A1","moldInstanceId":"A-1",)"
              R"("afterCycle":0,"beginMinuteOfDay":470}],"owners":[]}])");
    EXPECT_TRUE(nlohmann::json::accept(line));

    // A release the snapshot states after a cycle keeps that cycle as its only one.
    std::string afterShift = snapshot;
    const std::string firstRelease = R"("moldInstanceId": "A-1")";
    afterShift.insert(afterShift.find(firstRelease) + firstRelease.size(), R"(, "afterCycle": 2)");
    EXPECT_NE(gDispatchLineFromSnapshot(afterShift, L"2026-09-17", L"M", L"l2-1")
                  .find(R"("moldInstanceId":"A-1","afterCycle":2,"beginMinuteOfDay":470})"),
              std::string::npos);

    // A day without releases gets none, and the other machine's day takes nothing of M's.
    EXPECT_NE(gDispatchLineFromSnapshot(snapshot, L"2026-09-18", L"M", L"l3-1").find(R"("moldRemovals":[],)"),
              std::string::npos);
    try {
        (void)gDispatchLineFromSnapshot(snapshot, L"2026-09-19", L"M", L"l4-1");
        ADD_FAILURE() << "a day the snapshot does not plan";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "missing json key: arms");
    }
}

TEST(FrozenEditFrames, ReadersReduceTheSnapshot) {
    // Days up to the date, blocks then minutes per arm, -1 for an absent minute; A2 has no clock.
    EXPECT_EQ(gDispatchedDaysLoadClockText(kSnapshot, L"2026-09-16"), "[" + kBlockB + "] 480-540");
    EXPECT_EQ(gDispatchedDaysLoadClockText(kSnapshot, L"2026-09-17"),
              "[" + kBlockB + "] 480-540[] -1-560 560-620[" + kBlockC + "]");

    // J is credited 3 + 1 of its target 4; no service names K.
    EXPECT_EQ(gOwnerRemainingText(kSnapshot), L"J 0/0 K 1/1");

    EXPECT_EQ(gSnapshotMachineDay(kSnapshot, L"2026-09-20", L"M"), "");
    EXPECT_EQ(gSnapshotMachineDay(kSnapshot, L"2026-09-17", L"N").substr(0, 37), R"({"date":"2026-09-17","machineId":"N",)");
    EXPECT_EQ(gIdleDayTimelineReleases(kSnapshot), R"([{"carrierId":"A1","copy":"A-1"}])");
    try {
        (void)gIdleDayTimelineReleases(R"({"machineDays":[]})");
        ADD_FAILURE() << "a snapshot without M's idle day";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "missing json key: timeline");
    }
}

TEST(FrozenEditFrames, SameContentIgnoresOnlyRevisionAndDocument) {
    const std::string first = R"({"documentId":"e2a","revision":2,"owners":[{"ownerId":"J1","goodQty":2}],"z":1})";
    EXPECT_TRUE(qSameSnapshotContent(first, R"({"z":1.0, "revision":7,"owners":[{"goodQty":2,"ownerId":"J1"}],
                                               "documentId":"plain"})"));
    EXPECT_FALSE(qSameSnapshotContent(first, R"({"documentId":"e2a","revision":2,"owners":[{"ownerId":"J1","goodQty":3}],"z":1})"));
    EXPECT_EQ(gFrozenEditJobsText(first), R"({"jobs":[{"goodQty":2,"ownerId":"J1",},],})");
}

// Each case file is looked for when its case begins: without the second the e2a case still runs
// and passes first.
TEST(FrozenEditDispatch, NamesTheMissingCaseFile) {
    zarntest::TqEmptyCaseLibrary library;
    TqCliErrorList errors;
    EXPECT_EQ(zarntest::gErrorText([&] { oCheckFrozenEditDispatch(errors); }),
              "missing dispatch case e2a_frozen_edits.json");
    std::filesystem::copy_file(std::string(ZARN_SCHEDULE_CASES_DIR) + "/e2a_frozen_edits.json",
                               "cli/cases/scheduler/regression/e2a_frozen_edits.json");
    EXPECT_EQ(zarntest::gErrorText([&] { oCheckFrozenEditDispatch(errors); }), "missing idle-day removal case");
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace frozen_edit_frames_test
}  // namespace zarncli
