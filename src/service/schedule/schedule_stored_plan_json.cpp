/*
 * Turns stored-plan rejections and taken-off notes into JSON. Both go through one where-object
 * writer, to which a note hands its additional members as ready text, so the two forms share
 * member names and order.
 */
#include "service/schedule/schedule_stored_plan_json.h"

#include "foundation/utf8.h"
#include "service/schedule/schedule_diagnostics_json.h"
#include "service/schedule/schedule_json_text.h"
#include "service/schedule/schedule_load_json.h"
#include "service/serve_envelope.h"

namespace zarncli {

std::string gServeStoredPlanWhereJson(const TzStoredPlanRejection& rejection, std::string_view extraMembers) {
    std::string out = "{\"date\":";
    oAppendJsonString(out, rejection.date);
    out += ",\"machineId\":";
    oAppendJsonString(out, rejection.machineId);
    out += ",\"armId\":";
    oAppendJsonString(out, rejection.armId);
    // Cycles count from 1; a lower value means that no single cycle is concerned, and the member
    // is left out. The error message applies the same test.
    if (rejection.cycleIndex >= 1) {
        out += ",\"cycleIndex\":";
        oAppendJsonInteger(out, rejection.cycleIndex);
    }
    out += ",\"reasonCode\":";
    oAppendJsonString(out, rejection.reasonCode);
    out += extraMembers;
    // `sharing` is followed for every rejection, so it must point to a record even when there is
    // nothing to explain.
    if (rejection.sharing->qExplained) {
        out += ",\"sharing\":";
        oAppendSharingExplanationJson(out, *rejection.sharing);
    }
    out += '}';
    return out;
}

std::string gServeTakenOffNoteJson(const TzTakenOffEntry& note) {
    std::string extra = ",\"message\":";
    oAppendJsonString(extra, note.message);
    extra += ",\"molds\":";
    extra += gServeScheduleMoldsJson(note.molds);
    return gServeStoredPlanWhereJson(note, extra);
}

std::string gServeTakenOffListJson(const std::vector<TzTakenOffEntry>& notes) {
    // Empty text is not a JSON value, so a caller must test for it before writing a key in front.
    if (notes.empty()) return {};
    return gJsonArrayText(notes, [](std::string& out, const TzTakenOffEntry& note) { out += gServeTakenOffNoteJson(note); });
}

std::string gServeStoredPlanRejected(std::string_view idText, const TzStoredPlanRejection& rejection) {
    // Joined as wide text and converted to UTF-8 once at the end. Machine M1, arm A and cycle 3
    // read "M1 / A / cycle 3" after the date.
    std::wstring message = rejection.date + L" / " + rejection.machineId + L" / " + rejection.armId;
    if (rejection.cycleIndex >= 1) message += L" / cycle " + std::to_wstring(rejection.cycleIndex);
    message += L": " + rejection.message;
    return gServeError(idText, "stored_plan_rejected", gUtf8FromWide(message), gServeStoredPlanWhereJson(rejection, {}));
}

}  // namespace zarncli
