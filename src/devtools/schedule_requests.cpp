/*
 * Turns request files into a scheduler problem, a manual edit, or both together. The file readers
 * load the text and hand it on; a check request then reads the same text twice, once as a problem
 * and once for its edit, whose mold list is read item by item.
 */
#include "devtools/schedule_requests.h"

#include "devtools/cli_files.h"
#include "factory/case_factory.h"
#include "foundation/json_scanners.h"
#include "foundation/scheduler_json.h"
#include "scheduler/problem/problem_reader.h"

namespace zarncli {

TzProblem gSchedulerProblemFromJsonFile(const std::wstring& path) {
    return gSchedulerProblemFromJsonText(gReadFileUtf8(path));
}

TzCheckRequest gSchedulerCheckRequestFromJsonFile(const std::wstring& path) {
    return gSchedulerCheckRequestFromJsonText(gReadFileUtf8(path));
}

TzCheckRequest gSchedulerCheckRequestFromJsonText(std::string_view text) {
    const TqSchedulerJsonObject document{std::string(text), false};
    TzCheckRequest request;
    // The problem is read before the edit is looked up, so an error in the problem is reported
    // first.
    request.problem = gSchedulerProblemFromJsonText(text);
    const std::string editText = gJsonObject(document, "edit");
    if (!editText.empty()) request.edit = gSchedulerManualEditFromJson(editText);
    return request;
}

TzManualEdit gSchedulerManualEditFromJson(std::string_view editText) {
    TzManualEdit edit;
    // Nested keys count too: in {"x":{"date":"A"},"date":"B"} the date read is A, so an edit
    // should not carry nested objects that reuse these names ahead of them.
    edit.operation = gOptionalJsonString(editText, "operation", std::wstring());
    edit.date = gOptionalJsonString(editText, "date", std::wstring());
    edit.machineId = gOptionalJsonString(editText, "machineId", std::wstring());
    qJsonIntAt(editText, gJsonValueOffset(editText, "cycleIndex"), "cycleIndex", edit.cycleIndex);
    edit.armId = gOptionalJsonString(editText, "armId", std::wstring());
    edit.moldQtys = gSchedulerMoldQtysFromJson(editText, "moldQtys");
    return edit;
}

std::vector<TzMoldQty> gSchedulerMoldQtysFromJson(std::string_view text, std::string_view key) {
    std::vector<TzMoldQty> moldQtys;
    for (const std::string& itemText : gJsonObjectTexts(gJsonScopeText(text, key, '[', ']', false))) {
        moldQtys.push_back(gSchedulerMoldQtyFromJson(itemText));
    }
    return moldQtys;
}

TzMoldQty gSchedulerMoldQtyFromJson(std::string_view moldQtyText) {
    TzMoldQty moldQty;
    moldQty.moldId = gOptionalJsonString(moldQtyText, "moldId", std::wstring());
    qJsonInt(moldQtyText, "qty", moldQty.qty);
    return moldQty;
}

}  // namespace zarncli
