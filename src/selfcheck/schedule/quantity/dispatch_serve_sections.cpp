// Dispatch sections of the quantity account suite that talk to an in-process serve host: a stored
// open of facts that lost a dispatched machine day is refused naming the dispatch, and the
// resident document still answers a Generate preview.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "devtools/cli_files.h"
#include "devtools/layout_cases.h"
#include "factory/case_factory.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "selfcheck/schedule/quantity/dispatch_sections.h"
#include "selfcheck/schedule/quantity/quantity_frames.h"
#include "service/host/serve_host.h"
#include "service/layout_result_json.h"

namespace zarncli {

void oDispatchRefusedApplySection(TqCliErrorList& errors) {
    const std::string fileName = "k3_startby_allowed_machine_slower.json";
    const std::filesystem::path path = std::filesystem::path(gUtf8FromWide(gDefaultScheduleCasesPath())) / fileName;
    if (!std::filesystem::exists(path)) throw std::runtime_error("missing case " + fileName);
    const std::string problem = gJsonWithoutRootMembers(gReadFileUtf8(gWideFromUtf8(path.string())), {"expect", "log"});
    TqZarnServeHost host;
    const std::string opened =
        gQuantityFrameAnswer(host, "schedule.open",
                             "{\"documentId\":\"dispatch-apply\",\"basePlan\":\"empty\",\"problem\":" + problem +
                                 ",\"plan\":" + gJsonScopeText(problem, "plan", '{', '}', true) + ",\"log\":[]}");
    gJsonScopeText(opened, "result", '{', '}', true);
    std::string kept;
    for (const std::string& config : gJsonObjectTexts(gJsonScopeText(problem, "machineDayConfigs", '[', ']', true))) {
        if (gOptionalJsonString(config, "date", L"") == L"2026-09-02" &&
            gOptionalJsonString(config, "machineId", L"") == L"TQ-1") {
            continue;
        }
        kept += (kept.empty() ? "" : ",") + config;
    }
    std::string changed = gServeJsonMinified(gJsonWithoutRootMembers(problem, {"machineDayConfigs"}));
    changed.pop_back();
    changed += ",\"machineDayConfigs\":[" + kept + "]}";
    const std::string refused = gQuantityFrameAnswer(
        host, "schedule.open",
        "{\"documentId\":\"dispatch-apply\",\"basePlan\":\"stored\",\"takeOff\":true,\"problem\":" + changed +
            ",\"plan\":{\"schema\":\"zarn.schedule.plan.v3\",\"firstDate\":\"2026-09-01\",\"lastDate\":\"2026-09-02\","
            "\"loads\":[]},\"log\":[{\"lineId\":\"l1-1\",\"kind\":\"dispatch\",\"enteredAt\":{\"date\":\"2026-09-01\","
            "\"minuteOfDay\":479},\"date\":\"2026-09-02\",\"machineId\":\"TQ-1\",\"positions\":[],\"loads\":[],"
            "\"moldRemovals\":[],\"owners\":[]}]}");
    const std::string error = gJsonScopeText(refused, "error", '{', '}', false);
    oExpectBool(L"Apply refuses the missing dispatched day", !error.empty(), true, errors);
    oExpectBool(L"Apply names its dispatch", error.find("Dispatch l1-1") != std::string::npos, true, errors);
    if (error.empty()) return;
    const std::string answer =
        gQuantityFrameAnswer(host, "schedule.preview",
                             "{\"documentId\":\"dispatch-apply\",\"revision\":1,\"sequence\":1,\"operation\":{\"type\":"
                             "\"generateSchedule\"}}");
    bool qAccepted = false;
    if (!qJsonBool(gJsonScopeText(answer, "result", '{', '}', true), "accepted", qAccepted)) qAccepted = false;
    oExpectBool(L"Generate answers after refused Apply", qAccepted, true, errors);
}

}  // namespace zarncli
