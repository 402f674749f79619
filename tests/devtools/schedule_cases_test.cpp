// Schedule case files and their expectations: the expectation record, the blocks taken out of
// "expect", the refusals of the case reader and the listing of a folder, with names that are not
// UTF-8 and the failures named by their file.
#include "devtools/schedule_cases.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/utf8.h"
#include "scheduler/problem/problem_reader.h"
#include "support/case_file_failures.h"
#include "support/error_text.h"
#include "support/scheduler_problem_documents.h"
#include "support/temp_folder.h"

namespace zarncli {
namespace schedule_cases_test {
namespace {

namespace fs = std::filesystem;
using zarntest::gErrorText;

// Writes schedule cases as JSON text and checks what the case reader makes of them, from the
// "expect" record alone up to whole folders. The small problem document is generated once, kept in
// a static string and shared by reference, so tests build variants from copies. gCaseText and
// gCaseTextWithPlan splice members in as plain text, without parsing, which lets them produce
// duplicates and wrong types. Many tests pin the exact error message, because it shows which check
// refused the text and so the order in which the checks run.
const std::string& gProblemText() {
    static const std::string text = gSchedulerProblemDocument(gSmallProblemDocumentSize());
    return text;
}

// The small problem document with `members` inserted as the first root members, e.g.
// R"("basePlan": "automatic", )", and `lastMembers` (e.g. R"(, "plan": 1)") as the last.
std::string gCaseText(const std::string& members, const std::string& lastMembers = "") {
    // Drops the outer braces, so the document must start with "{" and end with "}" with nothing
    // after it: {"a":1} has 7 characters, and substr(1, 5) leaves "a":1. The caller supplies the
    // commas, at the end of `members` and at the start of `lastMembers`.
    const std::string& problem = gProblemText();
    return "{" + members + problem.substr(1, problem.size() - 2) + lastMembers + "}";
}

// The same document with its stored plan member replaced by `plan` (nothing when empty).
std::string gCaseTextWithPlan(const std::string& members, const std::string& plan) {
    std::string text = gCaseText(members);
    // The search has no space after the colon, as the generated document writes it. The quote
    // before plan keeps "basePlan" from matching.
    const std::size_t begin = text.find(R"("plan":{)");
    // The cut runs to the first "}," after the start and takes the comma with it. The stored plan
    // must therefore hold no "}," of its own and must be followed by another member; a replacement
    // has to bring its own trailing comma.
    const std::size_t end = text.find("},", begin) + 2;
    text.replace(begin, end - begin, plan);
    return text;
}

// Ends with a comma and a space so that further members can be appended directly. Most cases need
// it because a missing "basePlan" is refused.
const std::string kAutomatic = R"("basePlan": "automatic", )";

TEST(ScheduleExpect, NothingStatedAndTheRunnerMembers) {
    // Empty text is accepted and differs from an empty expectation: only here does qExpectPresent
    // stay false.
    const TqCliScheduleExpect none = gScheduleExpectFromJsonText("");
    EXPECT_EQ(none, TqCliScheduleExpect());
    EXPECT_FALSE(none.qExpectPresent);

    // An object of runner members alone is an expectation that states nothing; their inner keys
    // ("ok" in "checks") are never taken for the top-level ones.
    const TqCliScheduleExpect runnerOnly =
        gScheduleExpectFromJsonText(R"({"checks": {"ok": true, "resultCode": "x"}, "products": [{"ok": false}]})");
    // The whole record is compared with a default one that has just the flag set, so a key leaking
    // out of "checks" or "products" into any compared field would show.
    TqCliScheduleExpect present;
    present.qExpectPresent = true;
    EXPECT_EQ(runnerOnly, present);

    // A member that is not removed still gives its nested keys: the scanners look at any depth.
    const TqCliScheduleExpect nested = gScheduleExpectFromJsonText(R"({"other": {"ok": false}})");
    // Must be an ASSERT: reading through an empty optional in the next line would be undefined.
    ASSERT_TRUE(nested.ok.has_value());
    EXPECT_FALSE(*nested.ok);
}

TEST(ScheduleExpect, EveryKindOfKeyIsRead) {
    const TqCliScheduleExpect expect = gScheduleExpectFromJsonText(R"({
      "ok": true, "resultCode": "ok", "factoryScheduleCandCount": 3, "machineTopologyCount": 0,
      "firstCandJobUnscheduleOk": false, "firstCandAssignmentMoveTargetUsedCycleCount": -1,
      "armSlotUtilizationPct": 57, "firstCandAssignmentServiceQtys": [4, -2, 7],
      "firstCandMachineIds": "1800-M00", "firstAcceptedMoldIds": ["MOLD-0001", "MOLD-0000"],
      "diagnosticCodes": ["SCHEDULE_MOLD_TRANSFER_LAG"],
      "rejected": {"date": "2026-01-02", "machineId": "1800-M00", "armId": "A1", "cycleIndex": 1,
                   "reasonCode": "mold_capacity_exceeded"},
      "resolvedMoldCycle": {"moldId": "MOLD-0000", "machineId": "1800-M00",
                            "heating": {"targetMinutes": 20, "basis": "standard"},
                            "cooling": {"basis": "default"}, "preCooling": {"targetMinutes": 9}}})");
    EXPECT_TRUE(expect.qExpectPresent);
    // Comparing the optional itself also proves the key was read, since an empty optional equals
    // neither true nor false. The same holds for the stated false further down.
    EXPECT_EQ(expect.ok, true);
    EXPECT_EQ(expect.resultCode, L"ok");
    EXPECT_EQ(expect.factoryScheduleCandCount, 3);
    // A stated zero has to come through as a value, unlike jobExceptionCount below, which is not
    // in the text and stays empty.
    EXPECT_EQ(expect.machineTopologyCount, 0);
    EXPECT_EQ(expect.firstCandJobUnscheduleOk, false);
    EXPECT_EQ(expect.firstCandAssignmentMoveTargetUsedCycleCount, -1);
    EXPECT_EQ(expect.armSlotUtilizationPct, 57);
    // 4294967296 is 2^32, which would turn into 0 if the value passed through 32 bits on its way.
    const TqCliScheduleExpect wide = gScheduleExpectFromJsonText(R"({"remainingDemandQty": 4294967296})");
    EXPECT_EQ(wide.remainingDemandQty, std::int64_t{4294967296});
    EXPECT_FALSE(expect.jobExceptionCount.has_value());
    EXPECT_EQ(expect.firstCandAssignmentServiceQtys, (std::vector<std::int32_t>{4, -2, 7}));
    EXPECT_TRUE(expect.firstCandMachineIds.empty());  // a string states no list
    EXPECT_EQ(expect.firstAcceptedMoldIds, (std::vector<std::wstring>{L"MOLD-0001", L"MOLD-0000"}));
    EXPECT_EQ(expect.diagnosticCodes, (std::vector<std::wstring>{L"SCHEDULE_MOLD_TRANSFER_LAG"}));

    // Stops here if the block was not recognised, because the member checks below would then only
    // report default values.
    ASSERT_TRUE(expect.qRejected);
    EXPECT_EQ(expect.rejected.date, L"2026-01-02");
    EXPECT_EQ(expect.rejected.machineId, L"1800-M00");
    EXPECT_EQ(expect.rejected.armId, L"A1");
    EXPECT_EQ(expect.rejected.cycleIndex, 1);
    EXPECT_EQ(expect.rejected.reasonCode, L"mold_capacity_exceeded");

    const TqCliResolvedMoldCycleExpect& cycle = expect.resolvedMoldCycle;
    EXPECT_TRUE(cycle.qPresent);
    EXPECT_EQ(cycle.moldId, L"MOLD-0000");
    EXPECT_EQ(cycle.machineId, L"1800-M00");
    // The block does not state a date, and that reads as empty text instead of an error.
    EXPECT_EQ(cycle.date, L"");
    // Comparing the whole window also checks that the minimum and maximum, which the text leaves
    // out, were not filled in from elsewhere.
    TqCliDurationWindowExpect heating;
    heating.qPresent = true;
    heating.targetMinutes = 20;
    heating.basis = L"standard";
    EXPECT_EQ(cycle.heating, heating);
    TqCliDurationWindowExpect basisOnly;
    basisOnly.qPresent = true;
    basisOnly.basis = L"default";
    EXPECT_EQ(cycle.cooling, basisOnly);
    // These phases do not occur in the text, so they must equal a default window. "preCooling" is
    // stated with 9 minutes and therefore is not in this list.
    for (const TqCliDurationWindowExpect* phase :
         {&cycle.chargeAndClose, &cycle.demolding, &cycle.mounting, &cycle.unmounting}) {
        EXPECT_EQ(*phase, TqCliDurationWindowExpect());
    }
}

TEST(ScheduleExpect, ResolvedMoldCycleWithOnlyOnePhase) {
    // Calls the block's own reader, which expects the object around "resolvedMoldCycle" and not
    // the block itself.
    const TqCliResolvedMoldCycleExpect cycle =
        gResolvedMoldCycleExpectFromJson(R"({"resolvedMoldCycle": {"heating": {"minimumMinutes": 5, "maximumMinutes": 9}}})");
    // A single phase makes the block present even though it names no mold, machine or date.
    EXPECT_TRUE(cycle.qPresent);
    EXPECT_TRUE(cycle.moldId.empty() && cycle.machineId.empty() && cycle.date.empty());
    EXPECT_TRUE(cycle.heating.qPresent);
    EXPECT_EQ(cycle.heating.minimumMinutes, 5);
    EXPECT_EQ(cycle.heating.maximumMinutes, 9);
    EXPECT_FALSE(cycle.heating.targetMinutes.has_value() || cycle.heating.basis.has_value());
    EXPECT_FALSE(cycle.cooling.qPresent);
    // A value that is not an object counts as no block at all and raises no error.
    EXPECT_FALSE(gResolvedMoldCycleExpectFromJson(R"({"resolvedMoldCycle": 3})").qPresent);
}

TEST(ScheduleExpect, Refusals) {
    const std::string rejectedMessage = "expect.rejected must name the stored load and reasonCode";
    struct Case {
        std::string text;
        std::string error;  // empty: read without an error
    };
    // The first two rows show that "rejected" as an object must be complete: leaving out
    // cycleIndex alone is refused, while a plain string is passed over. Whole numbers are judged
    // by how they are written, so 2e0 is refused although its value is 2. 9223372036854775808 is
    // one above the 64-bit maximum, and "stoll" is the message libstdc++ gives that range error,
    // so this row depends on the library.
    const Case cases[] = {
        {R"({"rejected": {"date": "d", "machineId": "m", "armId": "a", "reasonCode": "r"}})", rejectedMessage},
        {R"({"rejected": {}})", rejectedMessage},
        {R"({"rejected": "mold_capacity_exceeded"})", ""},
        {R"({"rejected": {"date": "d", "machineId": "m", "armId": "a", "cycleIndex": 1.5, "reasonCode": "r"}})",
         "cycleIndex must be a whole number"},
        {R"({"jobExceptionCount": 2e0})", "jobExceptionCount must be a whole number"},
        {R"({"jobExceptionCount": "2"})", "expected json number"},
        // The scalar keys hold 64 bits, and a value beyond them stays an error.
        {R"({"scheduledDemandQty": 9223372036854775807, "remainingDemandQty": -9223372036854775808})", ""},
        {R"({"scheduledDemandQty": 9223372036854775808})", "stoll"},
        {R"({"armSlotUtilizationPct": 57.5})", "armSlotUtilizationPct must be a whole number"},
        {R"({"resultCode": 4})", "expected json string"},
        {R"({"ok": "true"})", "expected json bool"},
        {R"({"firstCandJobUnscheduleOk": 1})", "expected json bool"},
        {R"({"resolvedMoldCycle": {"heating": {"targetMinutes": 20.5}}})", "targetMinutes must be a whole number"},
        {R"({"resolvedMoldCycle": {"moldId": 7}})", "expected json string"},
    };
    for (const Case& c : cases) {
        // An empty error text stands for a call that did not throw, so this one comparison covers
        // accepted and refused rows alike.
        EXPECT_EQ(gErrorText([&] { gScheduleExpectFromJsonText(c.text); }), c.error) << c.text;
    }
}

TEST(ScheduleCaseText, ExpectationTextAndBlocks) {
    // No "expect", or one of another JSON type: nothing stated.
    for (const std::string& members : {std::string(), std::string(R"("expect": "ok", )"),
                                      std::string(R"("expect": [{"ok": true}], )")}) {
        const TqCliScheduleCase scheduleCase = gScheduleCaseFromJsonText(gCaseText(kAutomatic + members), L"c");
        EXPECT_EQ(scheduleCase.name, L"c");
        EXPECT_EQ(scheduleCase.expectJson, "") << members;
        EXPECT_TRUE(scheduleCase.expectBlocks.empty());
        // Matters most for the array: its inner "ok" would be found if the text were scanned
        // without first checking that "expect" is an object.
        EXPECT_EQ(scheduleCase.expect, TqCliScheduleExpect());
        EXPECT_EQ(scheduleCase.parseErrorContains, L"");
    }

    // Without a block the text stays as written; blocks leave as written and the rest is kept.
    const std::string plainExpect = R"({ "ok" : true,  "resultCode": "ok" })";
    const TqCliScheduleCase plain = gScheduleCaseFromJsonText(gCaseText(kAutomatic + R"("expect": )" + plainExpect + ", "), L"c");
    // The uneven spacing in the sample is deliberate: text that had been parsed and written again
    // would not match.
    EXPECT_EQ(plain.expectJson, plainExpect);
    EXPECT_EQ(plain.expect.ok, true);

    const TqCliScheduleCase blocks = gScheduleCaseFromJsonText(
        gCaseText(kAutomatic +
                  R"("expect": {"rooms": [ {"cycle": 2} ], "ok": false, "netting": {"orders" : []}, "jobExceptionCount": 0}, )"),
        L"c");
    // The blocks are kept as raw text, inner spaces included, under their member names.
    EXPECT_EQ(blocks.expectBlocks, (std::map<std::string, std::string>{{"rooms", R"([ {"cycle": 2} ])"},
                                                                       {"netting", R"({"orders" : []})"}}));
    // Of four members two are taken out. The remaining ones keep their own text and are joined by
    // a bare comma, which is why there is no space before "jobExceptionCount".
    EXPECT_EQ(blocks.expectJson, R"({"ok": false,"jobExceptionCount": 0})");
    EXPECT_EQ(blocks.expect.ok, false);
    EXPECT_EQ(blocks.expect.jobExceptionCount, 0);

    // A block of any JSON type is taken out, and its keys are never read as expectations.
    const TqCliScheduleCase scalarBlock = gScheduleCaseFromJsonText(
        gCaseText(kAutomatic + R"("expect": {"previewLoads": "none", "jobExceptions": [{"ok": true}]}, )"), L"c");
    EXPECT_EQ(scalarBlock.expectBlocks.at("previewLoads"), R"("none")");
    // Removing every member leaves an empty object, which still counts as a stated expectation.
    EXPECT_EQ(scalarBlock.expectJson, "{}");
    EXPECT_TRUE(scalarBlock.expect.qExpectPresent);
    EXPECT_FALSE(scalarBlock.expect.ok.has_value());

    // An expectation that does not read fails the case, before the problem is read.
    for (const auto& [expect, error] : std::vector<std::pair<std::string, std::string>>{
             {R"({"ok": 1})", "expected json bool"},
             {R"({"parseErrorContains": 3})", "expected json string"},
             {R"({"ok": 1, "parseErrorContains": "schema"})", "expected json bool"},
         }) {
        std::string text = gCaseText(kAutomatic + R"("expect": )" + expect + ", ");
        // The schema name is 25 characters long, and v1 makes the problem unreadable too. Getting
        // the expectation's message regardless proves that it is read first. In the third row the
        // bad "ok" still fails the case: "parseErrorContains" does not excuse errors inside
        // "expect".
        text.replace(text.find("zarn.scheduler.problem.v2"), 25, "zarn.scheduler.problem.v1");
        EXPECT_EQ(gErrorText([&] { gScheduleCaseFromJsonText(text, L"c"); }), error) << expect;
    }
}

TEST(ScheduleCaseText, AnExpectedProblemRefusal) {
    std::string refused = gCaseText(kAutomatic + R"("roomJob": {"jobId": "O-000000", "cycleCount": 2}, )");
    refused.replace(refused.find("zarn.scheduler.problem.v2"), 25, "zarn.scheduler.problem.v1");
    // The message is taken from the problem reader itself, so this test does not break when its
    // wording changes.
    const std::string readerMessage = gErrorText([&] { gSchedulerProblemFromJsonText(refused); });
    // Without this check the next comparison could pass with two empty texts, that is, with no
    // refusal at all.
    ASSERT_FALSE(readerMessage.empty());
    // With no "parseErrorContains" in the case, the problem reader's error passes through
    // unchanged.
    EXPECT_EQ(gErrorText([&] { gScheduleCaseFromJsonText(refused, L"c"); }), readerMessage);

    const std::string expecting = R"("expect": {"parseErrorContains": "schema"}, )";
    // Puts "expect" in front as the first member by dropping the opening brace of the refused text
    // and writing a new one.
    const TqCliScheduleCase scheduleCase = gScheduleCaseFromJsonText("{" + expecting + refused.substr(1), L"c");
    EXPECT_EQ(scheduleCase.parseErrorContains, L"schema");
    EXPECT_EQ(scheduleCase.parseError, gWideFromUtf8(readerMessage));
    EXPECT_FALSE(scheduleCase.qStoredBasePlan);
    EXPECT_EQ(scheduleCase.plan, TzStoredPlan());
    // The text does hold a "roomJob" with a job and 2 cycles. That they stay empty and zero shows
    // the reader stops at the refused problem and fills in nothing after it.
    EXPECT_EQ(scheduleCase.roomJobId, L"");
    EXPECT_EQ(scheduleCase.roomCycleCount, 0);

    // Whether the message holds the expected text is not the reader's check.
    const TqCliScheduleCase other =
        gScheduleCaseFromJsonText(R"({"expect": {"parseErrorContains": "nothing like it"}, )" + refused.substr(1), L"c");
    EXPECT_EQ(other.parseError, gWideFromUtf8(readerMessage));
}

TEST(ScheduleCaseText, BasePlanAndStoredPlan) {
    const TqCliScheduleCase automatic = gScheduleCaseFromJsonText(gCaseText(kAutomatic), L"c");
    const TqCliScheduleCase empty = gScheduleCaseFromJsonText(gCaseText(R"("basePlan": "empty", )"), L"c");
    const TqCliScheduleCase stored = gScheduleCaseFromJsonText(gCaseText(R"("basePlan": "stored", )"), L"c");
    EXPECT_FALSE(automatic.qStoredBasePlan);
    EXPECT_FALSE(empty.qStoredBasePlan);
    EXPECT_TRUE(stored.qStoredBasePlan);
    // The stored plan is read whatever "basePlan" says, so the automatic case has its dates too.
    // The flag tells "stored" from the other two but not those two from each other.
    EXPECT_EQ(automatic.plan, empty.plan);
    EXPECT_EQ(automatic.problem.orders, empty.problem.orders);
    EXPECT_EQ(automatic.plan.firstDate, L"2026-01-01");
    EXPECT_EQ(automatic.plan.lastDate, L"2026-01-03");
    EXPECT_EQ(automatic.problem.orders.size(), 10u);

    const std::string basePlanMessage = "basePlan must be automatic, empty or stored";
    const std::string planDatesMessage = "Plan dates must be YYYY-MM-DD, with firstDate no later than lastDate.";
    struct Case {
        std::string text;
        std::string error;
    };
    // The word is matched with its case, and a missing or empty one gets the same message. The
    // position of a second "plan" decides which check answers: placed first, it supplies the dates
    // and fails on them; placed last, the dates come from the good plan and the duplicate is
    // refused.
    const Case cases[] = {
        {gCaseText(R"("basePlan": "Stored", )"), basePlanMessage},
        {gCaseText(""), basePlanMessage},
        {gCaseText(R"("basePlan": "", )"), basePlanMessage},
        {gCaseText(R"("basePlan": 1, )"), "expected json string"},
        // The problem reader takes its plan dates from the first "plan" object, so a case without
        // one is refused there before the case reader looks for its stored plan.
        {gCaseTextWithPlan(kAutomatic, ""), planDatesMessage},
        {gCaseTextWithPlan(kAutomatic, R"("plan":[],)"), planDatesMessage},
        {gCaseText(kAutomatic + R"("plan": {"schema": "zarn.schedule.plan.v3"}, )"), planDatesMessage},
        {gCaseText(kAutomatic, R"(, "plan": [])"),
         "$.plan: plan must occur exactly once"},
        // "plan" is checked before "basePlan", and the stored plan after both.
        {gCaseText(R"("basePlan": "Stored", )", R"(, "plan": 1)"),
         "$.plan: plan must occur exactly once"},
        {gCaseTextWithPlan(R"("basePlan": "Stored", )",
                           R"("plan":{"schema":"zarn.schedule.plan.v2","firstDate":"2026-01-01","lastDate":"2026-01-03","loads":[]},)"),
         basePlanMessage},
        {gCaseTextWithPlan(kAutomatic,
                           R"("plan":{"schema":"zarn.schedule.plan.v2","firstDate":"2026-01-01","lastDate":"2026-01-03","loads":[]},)"),
         "$.plan.schema: Unsupported stored plan schema"},
    };
    for (const Case& c : cases) {
        // Only the first 120 characters are printed on failure; members inserted at the front are
        // visible there without the whole problem document.
        EXPECT_EQ(gErrorText([&] { gScheduleCaseFromJsonText(c.text, L"c"); }), c.error) << c.text.substr(0, 120);
    }
}

TEST(ScheduleCaseText, RoomJob) {
    const TqCliScheduleCase none = gScheduleCaseFromJsonText(gCaseText(kAutomatic), L"c");
    ASSERT_FALSE(none.problem.orders.empty());
    // The expected product and mold are looked up in the problem that was read, so the test does
    // not repeat generated names.
    const TzNettingOrder& order = none.problem.orders[3];
    std::wstring moldId;
    for (const TzNettingProduct& product : none.problem.products) {
        // The first non-empty mold of a matching product wins; later rows for the same product
        // must not replace it.
        if (product.productId == order.productId && moldId.empty()) moldId = product.moldId;
    }
    ASSERT_FALSE(moldId.empty());

    // "cycleCount" stands before "jobId" here, so the order of the two keys must not matter.
    const TqCliScheduleCase room = gScheduleCaseFromJsonText(
        gCaseText(kAutomatic + R"("roomJob": {"cycleCount": 2, "jobId": ")" + gUtf8FromWide(order.orderId) + R"("}, )"),
        L"c");
    EXPECT_EQ(room.roomJobId, order.orderId);
    EXPECT_EQ(room.roomCycleCount, 2);
    EXPECT_EQ(room.roomProductId, order.productId);
    EXPECT_EQ(room.roomMoldId, moldId);

    // A job that is not among the orders is no error: its id is kept, and the product and mold
    // stay empty. The negative cycle count is also passed on as written.
    const TqCliScheduleCase unknown =
        gScheduleCaseFromJsonText(gCaseText(kAutomatic + R"("roomJob": {"jobId": "J1", "cycleCount": -4}, )"), L"c");
    EXPECT_EQ(unknown.roomJobId, L"J1");
    EXPECT_EQ(unknown.roomCycleCount, -4);
    EXPECT_EQ(unknown.roomProductId, L"");
    EXPECT_EQ(unknown.roomMoldId, L"");

    // An array is treated like a missing "roomJob", even though it contains both key names as
    // strings.
    const TqCliScheduleCase notAnObject =
        gScheduleCaseFromJsonText(gCaseText(kAutomatic + R"("roomJob": ["jobId", "cycleCount"], )"), L"c");
    EXPECT_EQ(notAnObject.roomJobId, L"");

    const std::string roomMessage = "roomJob must contain jobId and an integer cycleCount";
    struct Case {
        std::string roomJob;
        std::string error;
    };
    // Both keys are required once "roomJob" is an object; a key that is present with the wrong
    // type or a fraction gets the message of the value reader instead.
    const Case cases[] = {
        {R"({"jobId": "J1"})", roomMessage},
        {R"({"cycleCount": 2})", roomMessage},
        {R"({})", roomMessage},
        {R"({"jobId": "J1", "cycleCount": 2.5})", "cycleCount must be a whole number"},
        {R"({"jobId": "J1", "cycleCount": "2"})", "expected json number"},
        {R"({"jobId": 1, "cycleCount": 2})", "expected json string"},
    };
    for (const Case& c : cases) {
        const std::string text = gCaseText(kAutomatic + R"("roomJob": )" + c.roomJob + ", ");
        EXPECT_EQ(gErrorText([&] { gScheduleCaseFromJsonText(text, L"c"); }), c.error) << c.roomJob;
    }
}

TEST(ScheduleCaseFiles, AFolderInPathOrder) {
    const zarntest::TqTempFolder folder;
    // Written before a.json, so the order checked below cannot simply be the order of creation.
    // The text file must be skipped for the count of two to hold.
    zarntest::oWriteTestFile(folder / "z.json", gCaseText(R"("basePlan": "stored", )"));
    zarntest::oWriteTestFile(folder / "a.json", gCaseText(kAutomatic));
    zarntest::oWriteTestFile(folder / "notes.txt", "not a case");
    const std::vector<TqCliScheduleCase> cases = gScheduleCasesFromPath(gWideFromUtf8(folder.path().string()));
    ASSERT_EQ(cases.size(), 2u);
    // A case read from a file is named by its path, folder included, not by the bare file name.
    EXPECT_EQ(cases[0].name, gWideFromUtf8((folder / "a.json").string()));
    EXPECT_FALSE(cases[0].qStoredBasePlan);
    EXPECT_EQ(cases[1].name, gWideFromUtf8((folder / "z.json").string()));
    EXPECT_TRUE(cases[1].qStoredBasePlan);

    // The path of a single file works as well and gives a list of one.
    const std::vector<TqCliScheduleCase> one = gScheduleCasesFromPath(gWideFromUtf8((folder / "z.json").string()));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].name, gWideFromUtf8((folder / "z.json").string()));

    // A failing file ends the reading of the whole folder.
    zarntest::oWriteTestFile(folder / "m.json", gCaseText(R"("basePlan": "Stored", )"));
    EXPECT_EQ(gErrorText([&] { gScheduleCasesFromPath(gWideFromUtf8(folder.path().string())); }),
              "basePlan must be automatic, empty or stored");

    const zarntest::TqTempFolder emptyFolder;
    // A folder without cases and a file that does not exist are told apart by their messages.
    EXPECT_EQ(gErrorText([&] { gScheduleCasesFromPath(gWideFromUtf8(emptyFolder.path().string())); }),
              "no schedule json case files found");
    EXPECT_EQ(gErrorText([&] { gScheduleCasesFromPath(gWideFromUtf8((emptyFolder / "missing.json").string())); }),
              "could not open case file");
}

// `schedule test` names the file that failed; the suites that read a case file of their own keep
// the reader's bare message.
TEST(ScheduleCaseFiles, NamesThatAreNotUtf8AndTheNamedFailures) {
    // The shared helper gets a valid text, three broken texts with their messages, the message for
    // a folder without cases, and a function to read a path. It chooses the failure mode, which
    // the function must pass on to the reader.
    zarntest::oExpectCaseFileFailures(
        gCaseText(kAutomatic),
        {{R"({"schema": tru})", "invalid JSON literal"},
         {R"({"schema": "zarn.scheduler.problem.v1"})", "The schedule problem schema is not supported."},
         {gCaseText(R"("basePlan": "Stored", )"), "basePlan must be automatic, empty or stored"}},
        "no schedule json case files found", [](const std::wstring& path, TqCaseFileFailure failure) {
            // Only the names are handed back, so the helper needs to know nothing about the type
            // of a schedule case.
            std::vector<std::wstring> names;
            for (const TqCliScheduleCase& scheduleCase : gScheduleCasesFromPath(path, failure)) {
                names.push_back(scheduleCase.name);
            }
            return names;
        });
}

}  // namespace
}  // namespace schedule_cases_test
}  // namespace zarncli
