/*
 * Composes the five JSON problem texts that the start-by question sections open, all from one
 * template. A form holds the parts that differ, and the template pastes them in as they are,
 * without escaping or checking, so a form can also carry a malformed date. The set is built on the
 * first request and shared read-only afterwards; a section that needs another variant edits a copy
 * of a text.
 */
#include "selfcheck/schedule/start_by/start_by_question_fixtures.h"

#include <vector>
#include <string_view>

namespace zarncli {
namespace {

struct TqStartByFixtureDay {
    std::string_view date;
    std::string_view machineId;
    bool qAvailable;
};

// What tells the five problems apart; the rest of each text is the same.
struct TqStartByFixtureForm {
    // The first date is fixed in the template at 2026-09-01, so this alone sets the length of the
    // window.
    std::string_view lastDate;
    std::vector<TqStartByFixtureDay> days;
    std::string_view moldInstanceIds;  // the array text
    // Used for both X and Z, so the footprint is square. Like the ordered quantity it is pasted
    // without quotes and must be a JSON number.
    std::string_view footprintMm;
    std::string_view orderedQty;
    std::string_view dueDate;
    std::string_view orderTail;  // members after "priority", each led by a comma
};

std::string gStartByFixtureDay(const TqStartByFixtureDay& day) {
    std::string text = "{\"date\":\"";
    text += day.date;
    text += "\",\"machineId\":\"";
    text += day.machineId;
    text += "\",\"qAvailable\":";
    // Closes or opens the machine day only; the arm below it stays available in either case.
    text += day.qAvailable ? "true" : "false";
    // Four slots with one part per cycle give each mold copy at most 4 starts a day.
    text +=
        ",\"cycleSlotCount\":4,\"arms\":[{\"armId\":\"A1\",\"armIndex\":0,\"qAvailable\":true,"
        "\"model\":\"straight2600\",\"armType\":\"Straight\",\"straightSpiderDiameterMm\":2600,"
        "\"rotationEnvelopeDiameterMm\":2600,\"centerDeadHeightMm\":420}]}";
    return text;
}

std::string gStartByFixtureProblem(const TqStartByFixtureForm& form) {
    std::string text =
        "{\"schema\":\"zarn.scheduler.problem.v2\",\"basePlan\":\"automatic\",\"plan\":{\"schema\":"
        "\"zarn.schedule.plan.v3\",\"firstDate\":\"2026-09-01\",\"lastDate\":\"";
    text += form.lastDate;
    text +=
        "\",\"loads\":[]},\"moldTransferLagSlots\":0,\"moldToMoldClearance\":{\"minMm\":150,\"targetMm\":300},"
        "\"machineDayConfigs\":[";
    bool qFirst = true;
    for (const TqStartByFixtureDay& day : form.days) {
        if (!qFirst) text += ',';
        qFirst = false;
        text += gStartByFixtureDay(day);
    }
    text += "],\"molds\":[{\"moldId\":\"M1\",\"moldInstanceIds\":";
    text += form.moldInstanceIds;
    text += ",\"partsPerCycle\":1,\"footprintXMm\":";
    text += form.footprintMm;
    text += ",\"footprintZMm\":";
    text += form.footprintMm;
    text +=
        ",\"heightMm\":300,\"weightKg\":40}],\"netting\":{\"orders\":[{\"orderId\":\"J1\",\"number\":\"J1\","
        "\"productId\":\"PJ1\",\"orderedQty\":";
    text += form.orderedQty;
    text += ",\"dueDate\":\"";
    text += form.dueDate;
    text += "\",\"priority\":50";
    // An empty tail ends the order behind its priority; a tail without its leading comma would
    // break the JSON.
    text += form.orderTail;
    text +=
        "}]},\"products\":[{\"productId\":\"PJ1\",\"name\":\"PJ1\",\"heldSince\":\"2026-08-31\","
        "\"moldId\":\"M1\"}]}";
    return text;
}

TqStartByQuestionFixtures gBuildStartByQuestionFixtures() {
    constexpr std::string_view kOneCopy = "[\"M1-1\"]";
    TqStartByQuestionFixtures fixtures;
    fixtures.base = gStartByFixtureProblem({"2026-09-02",
                                            {{"2026-09-01", "TQ-1", true}, {"2026-09-02", "TQ-1", true}},
                                            "[\"M1-1\",\"M1-2\"]",
                                            "600",
                                            "16",
                                            "2026-09-02",
                                            ""});
    // The order is allowed on TQ-2 alone, whose single day is closed, while the open days belong
    // to TQ-1. None of the 8 starts can be planned.
    fixtures.otherMachine = gStartByFixtureProblem(
        {"2026-09-02",
         {{"2026-09-01", "TQ-1", true}, {"2026-09-02", "TQ-1", true}, {"2026-09-01", "TQ-2", false}},
         kOneCopy,
         "300",
         "8",
         "2026-09-02",
         ",\"allowedMachineIds\":[\"TQ-2\"]"});
    // The window's first day is closed, and the one copy makes at most 2 x 4 = 8 of the 12 starts
    // on the two open days.
    fixtures.lateStart = gStartByFixtureProblem(
        {"2026-09-03",
         {{"2026-09-01", "TQ-1", false}, {"2026-09-02", "TQ-1", true}, {"2026-09-03", "TQ-1", true}},
         kOneCopy,
         "300",
         "12",
         "2026-09-03",
         ""});
    // The second machine day lacks the zero in its month, while the due date is well formed, so
    // the odd day is what withholds the rows.
    fixtures.oddDay = gStartByFixtureProblem({"2026-09-02",
                                              {{"2026-09-01", "TQ-1", true}, {"2026-9-02", "TQ-1", true}},
                                              kOneCopy,
                                              "300",
                                              "8",
                                              "2027-01-01",
                                              ""});
    // Due the day before the window opens, so no machine day lies on or before the due date and
    // all 4 starts are short.
    fixtures.overdue = gStartByFixtureProblem({"2026-09-02",
                                               {{"2026-09-01", "TQ-1", true}, {"2026-09-02", "TQ-1", true}},
                                               kOneCopy,
                                               "300",
                                               "4",
                                               "2026-08-31",
                                               ""});
    return fixtures;
}

}  // namespace

const TqStartByQuestionFixtures& gStartByQuestionFixtures() {
    // Initialised once, even with concurrent first calls, and alive until the program ends, so
    // callers may keep references into it.
    static const TqStartByQuestionFixtures fixtures = gBuildStartByQuestionFixtures();
    return fixtures;
}

}  // namespace zarncli
