// The where-object of a refused or taken-off stored load, the taken-off notes and the
// "stored_plan_rejected" error line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/schedule/schedule_diagnostics_json.h"
#include "service/schedule/schedule_stored_plan_json.h"

namespace schedule_stored_plan_json_test {
namespace {

// Only the cycle varies between tests; the place, reason and sentence stay fixed so that the
// expected texts can spell them out.
TzStoredPlanRejection gRejection(std::int32_t cycleIndex) {
    TzStoredPlanRejection rejection;
    rejection.date = L"2026-09-01";
    rejection.machineId = L"TQ-1";
    rejection.armId = L"A1";
    rejection.cycleIndex = cycleIndex;
    rejection.reasonCode = L"copy_unavailable";
    rejection.message = L"The copy is elsewhere.";
    return rejection;
}

TEST(ScheduleStoredPlanJson, TheWhereObjectNamesACycleOnlyFromOneOn) {
    // The extra text lands just before the closing brace, after reasonCode, so it has to bring its
    // own leading comma. Cycle 3 is written as a member, while 0 and -2 drop the member rather
    // than write the number.
    struct Case {
        std::int32_t cycleIndex;
        const char* extra;
        const char* expected;
    };
    const Case cases[] = {
        {0, "", R"({"date":"2026-09-01","machineId":"TQ-1","armId":"A1","reasonCode":"copy_unavailable"})"},
        {-2, "", R"({"date":"2026-09-01","machineId":"TQ-1","armId":"A1","reasonCode":"copy_unavailable"})"},
        {3, ",\"x\":1",
         R"({"date":"2026-09-01","machineId":"TQ-1","armId":"A1","cycleIndex":3,"reasonCode":"copy_unavailable","x":1})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zarncli::gServeStoredPlanWhereJson(gRejection(c.cycleIndex), c.extra), c.expected) << c.cycleIndex;
    }
    // A rejection with nothing filled in still writes its four text members as empty strings; its
    // default cycle index counts as no cycle.
    TzStoredPlanRejection blank;
    EXPECT_EQ(zarncli::gServeStoredPlanWhereJson(blank, ""), R"({"date":"","machineId":"","armId":"","reasonCode":""})");
}

TEST(ScheduleStoredPlanJson, ANoteCarriesMessageAndMoldsBeforeItsSharingExplanation) {
    TzTakenOffEntry note;
    // Assigning through the base reference fills only the rejection part of the note and leaves
    // its molds and sharing to be set below.
    static_cast<TzStoredPlanRejection&>(note) = gRejection(2);
    // The quantity 1 and the flag do not reach the text: a written mold has only its id and its
    // instance ids.
    note.molds = {TzMoldQty{L"M1", 1, {L"M1-1"}, false}};
    note.sharing.gEditable().qExplained = true;
    note.sharing.gEditable().ruleId = L"same-material";
    // The expected sharing text comes from its own writer, so this test fixes where the
    // explanation stands in the note, not what it says.
    const std::string sharing = zarncli::gServeSharingExplanationJson(*note.sharing);
    EXPECT_EQ(zarncli::gServeTakenOffListJson({note}),
              R"([{"date":"2026-09-01","machineId":"TQ-1","armId":"A1","cycleIndex":2,"reasonCode":"copy_unavailable",)"
              R"("message":"The copy is elsewhere.","molds":[{"moldId":"M1","moldInstanceIds":["M1-1"]}],"sharing":)" +
                  sharing + "}]");
    // An empty list gives empty text and not "[]", so a caller can tell that there is nothing to
    // write.
    EXPECT_EQ(zarncli::gServeTakenOffListJson({}), "");
}

TEST(ScheduleStoredPlanJson, TheRejectedAnswerNamesThePlaceAndTheSentence) {
    // Cycle 0 is left out twice, from the place in the sentence and from the params. The message
    // joins date, machine and arm with " / " and puts a colon before the rejection's own sentence.
    EXPECT_EQ(zarncli::gServeStoredPlanRejected("7", gRejection(0)),
              R"({"id":7,"error":{"code":"stored_plan_rejected","message":"2026-09-01 / TQ-1 / A1: The copy is elsewhere.",)"
              R"("params":{"date":"2026-09-01","machineId":"TQ-1","armId":"A1","reasonCode":"copy_unavailable"}}})");
    // With cycle 4 both halves of the error change together: the sentence gains " / cycle 4" and
    // the params gain cycleIndex.
    EXPECT_EQ(zarncli::gServeStoredPlanRejected("7", gRejection(4)),
              R"({"id":7,"error":{"code":"stored_plan_rejected","message":"2026-09-01 / TQ-1 / A1 / cycle 4: The copy is elsewhere.",)"
              R"("params":{"date":"2026-09-01","machineId":"TQ-1","armId":"A1","cycleIndex":4,"reasonCode":"copy_unavailable"}}})");
}

}  // namespace
}  // namespace schedule_stored_plan_json_test
