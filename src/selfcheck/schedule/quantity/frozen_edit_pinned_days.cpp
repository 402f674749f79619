// The idle-day and pinned-day cases of the frozen-edit dispatch scenario: days issued with
// dispatch lines built from the snapshot that planned them, then Generate.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "devtools/cli_files.h"
#include "devtools/layout_cases.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "selfcheck/schedule/fixtures/mold_copy_fixtures.h"
#include "selfcheck/schedule/quantity/frozen_edit_dispatch.h"
#include "selfcheck/schedule/quantity/frozen_edit_frames.h"
#include "service/layout_result_json.h"

namespace zarncli {
namespace {

// B on A1 in the first cycle of the last day, and A-1 taken off A1 on the day before, which has
// no load: the case file's own plan is not used.
constexpr std::string_view kIdleDayPlan =
    "{\"schema\":\"zarn.schedule.plan.v3\",\"firstDate\":\"2026-09-16\",\"lastDate\":\"2026-09-18\",\"loads\":[{"
    "\"date\":\"2026-09-18\",\"machineId\":\"M\",\"armId\":\"A1\",\"cycleIndex\":1,\"molds\":[{\"moldId\":\"B\","
    "\"moldInstanceIds\":[\"B-1\"]}],\"products\":[{\"productId\":\"PRODUCT-B\",\"moldId\":\"B\",\"startsQty\":1}]}],"
    "\"crewReleases\":[{\"date\":\"2026-09-17\",\"machineId\":\"M\",\"carrierId\":\"A1\",\"moldInstanceId\":\"A-1\"}]}";

// The last day of M, which the case narrows to the minutes 480 to 547 right after these members.
constexpr std::string_view kIdleDayLastDay = "{\"date\":\"2026-09-18\",\"machineId\":\"M\"";
constexpr std::string_view kIdleDayNarrowWindow = ",\"machineDayStartMinute\":480,\"machineDayEndMinute\":547";

// N on 2600A's first cycle of the first day.
constexpr std::string_view kPinnedDayPlan =
    "{\"schema\":\"zarn.schedule.plan.v3\",\"firstDate\":\"2026-06-25\",\"lastDate\":\"2026-06-26\",\"loads\":[{"
    "\"date\":\"2026-06-25\",\"machineId\":\"2600A\",\"armId\":\"A1\",\"cycleIndex\":1,\"molds\":[{\"moldId\":\"N\","
    "\"moldInstanceIds\":[\"N-1\"]}],\"products\":[{\"productId\":\"N\",\"moldId\":\"N\",\"startsQty\":1}]}]}";

constexpr std::string_view kPinnedDayArms =
    "[{\"armId\":\"A1\",\"armIndex\":1,\"armType\":\"Straight\",\"qAvailable\":true,\"straightSpiderDiameterMm\":2600,"
    "\"rotationEnvelopeDiameterMm\":2600,\"centerDeadHeightMm\":420}]";

std::string gPinProductText(std::string_view id) {
    const std::string quoted = "\"" + std::string(id) + "\"";
    return "{\"productId\":" + quoted + ",\"name\":" + quoted + ",\"heldSince\":\"2026-06-24\",\"moldId\":" + quoted +
           "}";
}

std::string gPinOrderText(std::string_view id, std::string_view productId, int orderedQty, std::string_view dueDate) {
    const std::string quoted = "\"" + std::string(id) + "\"";
    return "{\"orderId\":" + quoted + ",\"number\":" + quoted + ",\"productId\":\"" + std::string(productId) +
           "\",\"orderedQty\":" + std::to_string(orderedQty) + ",\"dueDate\":\"" + std::string(dueDate) +
           "\",\"priority\":50}";
}

// Two days: 2600A on both (four cycles, then two) and 2600B on the second (four); K, one N due
// on the first day, and J, four M due on the second.
std::string gPinnedDayProblem() {
    return "{\"schema\":\"zarn.scheduler.problem.v2\",\"basePlan\":\"automatic\",\"plan\":{\"schema\":"
           "\"zarn.schedule.plan.v3\",\"firstDate\":\"2026-06-25\",\"lastDate\":\"2026-06-26\",\"loads\":[]},"
           "\"moldTransferLagSlots\":8,\"moldToMoldClearance\":{\"minMm\":150,\"targetMm\":300},\"machineDayConfigs\":[" +
           gPinMachineDayConfig(kPinnedDayArms, "2026-06-25", "2600A", 4) + "," +
           gPinMachineDayConfig(kPinnedDayArms, "2026-06-26", "2600A", 2) + "," +
           gPinMachineDayConfig(kPinnedDayArms, "2026-06-26", "2600B", 4) + "],\"molds\":[" + gPinMoldText("M") + "," +
           gPinMoldText("N") + "],\"products\":[" + gPinProductText("M") + "," + gPinProductText("N") +
           "],\"netting\":{\"orders\":[" + gPinOrderText("K", "N", 1, "2026-06-25") + "," +
           gPinOrderText("J", "M", 4, "2026-06-26") + "]}}";
}

// `log` with the lines of a one-line log appended after its own.
std::string gIdleDayLogWith(std::string log, const std::string& line) {
    log.pop_back();
    return log + "," + line.substr(1);
}

}  // namespace

std::string gPinMachineDayConfig(std::string_view arms, std::string_view date, std::string_view machineId,
                                 int cycleSlotCount) {
    return "{\"date\":\"" + std::string(date) + "\",\"machineId\":\"" + std::string(machineId) +
           "\",\"qAvailable\":true,\"cycleSlotCount\":" + std::to_string(cycleSlotCount) + ",\"arms\":" +
           std::string(arms) + "}";
}

std::string gPinMoldText(std::string_view moldId) {
    return "{\"moldId\":\"" + std::string(moldId) +
           "\",\"footprintXMm\":500,\"footprintZMm\":500,\"heightMm\":300,\"weightKg\":20.0,\"moldInstanceIds\":" +
           gTestMoldInstanceIds(moldId, 1) + "}";
}

void oCheckFrozenEditIdleDay(TqZarnServeHost& host, TqCliErrorList& errors) {
    const std::filesystem::path path =
        std::filesystem::path(gUtf8FromWide(gDefaultScheduleCasesPath())) / "k3_sc_b_pin_release_on_idle_day.json";
    if (!std::filesystem::exists(path)) throw std::runtime_error("missing idle-day removal case");
    const std::string text = gReadFileUtf8(gWideFromUtf8(path.string()));
    std::string problem = gServeJsonMinified(gJsonWithoutRootMembers(text, {"plan", "expect", "log"}));
    const std::size_t lastDay = problem.find(kIdleDayLastDay);
    if (lastDay == std::string::npos) throw std::runtime_error("idle-day case has no machine day of M on 2026-09-18");
    problem.insert(lastDay + kIdleDayLastDay.size(), kIdleDayNarrowWindow);
    const std::string caseLog = gJsonScopeText(text, "log", '[', ']', true);

    const std::string first = gFrozenEditOpen(host, "idle", problem, kIdleDayPlan, caseLog);
    const std::string dispatchLog =
        gIdleDayLogWith(gIdleDayLogWith(caseLog, gDispatchLineFromSnapshot(first, L"2026-09-16", L"M", L"l1-1")),
                        gDispatchLineFromSnapshot(first, L"2026-09-17", L"M", L"l2-1"));
    const std::string dispatched = gFrozenEditOpen(host, "idle", problem, kIdleDayPlan, dispatchLog);
    oExpectBool(L"idle: the dispatched timeline unmounts A-1",
                gIdleDayTimelineReleases(dispatched).find("\"copy\":\"A-1\"") != std::string::npos, true, errors);

    bool qAccepted = false;
    const std::string generated = gJsonScopeText(
        gFrozenEditPreviewApply(host, "idle", 2, kFrozenEditGenerate, false, qAccepted), "snapshot", '{', '}', true);
    oExpectBool(L"idle: generate accepted while dispatched", qAccepted, true, errors);
    oExpectText(L"idle: generate keeps the executed release",
                gWideFromUtf8(gJsonScopeText(gJsonWithoutRootMembers(generated, {"machineDays"}), "crewReleases", '[',
                                             ']', false)),
                gWideFromUtf8(gJsonScopeText(kIdleDayPlan, "crewReleases", '[', ']', true)), errors);
    oExpectBool(L"idle: generate keeps its unmount on the dispatched timeline",
                gIdleDayTimelineReleases(generated) == gIdleDayTimelineReleases(dispatched), true, errors);
    oExpectBool(L"idle: generate keeps the dispatched days' loads and clock minutes",
                gDispatchedDaysLoadClockText(generated, L"2026-09-17") ==
                    gDispatchedDaysLoadClockText(dispatched, L"2026-09-17"),
                true, errors);
    const std::string lastCycles =
        gJsonScopeText(gSnapshotMachineDay(generated, L"2026-09-18", L"M"), "clockCycles", '[', ']', true);
    oExpectBool(L"idle: the later day's shot ends within its narrowed window",
                lastCycles.find("\"withinWindow\":true") != std::string::npos &&
                    lastCycles.find("\"withinWindow\":false") == std::string::npos,
                true, errors);
}

void oCheckFrozenEditPinnedDay(TqZarnServeHost& host, TqCliErrorList& errors) {
    const std::string problem = gPinnedDayProblem();
    const std::string first = gFrozenEditOpen(host, "pin", problem, kPinnedDayPlan, "[]");
    gFrozenEditOpen(host, "pin", problem, kPinnedDayPlan,
                    gDispatchLineFromSnapshot(first, L"2026-06-25", L"2600A", L"l1-1"));
    bool qAccepted = false;
    const std::string generated = gJsonScopeText(
        gFrozenEditPreviewApply(host, "pin", 2, kFrozenEditGenerate, false, qAccepted), "snapshot", '{', '}', true);
    oExpectBool(L"pin: generate accepted while dispatched", qAccepted, true, errors);
    oExpectText(L"pin: day 2's first machine-day stays closed",
                gWideFromUtf8(
                    gJsonScopeText(gSnapshotMachineDay(generated, L"2026-06-26", L"2600A"), "blocks", '[', ']', true)),
                L"[]", errors);
    oExpectText(L"pin: K and J made in full", gOwnerRemainingText(generated), L"J 0/0 K 0/0", errors);
}

}  // namespace zarncli
