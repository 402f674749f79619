/*
 * Writes the inspection document by appending its members to one string in a fixed order, with the
 * arm and each mold built as objects of their own. Lengths are held in micrometres and leave as
 * millimetres. The sharing notes come from the session's selected plan, filtered by the load key
 * of the requested cycle, while arm, molds and layout come from the inspection. The byte limit is
 * worked out separately, and the caller compares it with the finished document.
 */
#include "service/schedule/schedule_layout_json.h"

#include <algorithm>
#include <string_view>

#include "foundation/length_text.h"
#include "scheduler/edits/sharing_notes.h"
#include "service/layout_answer_json.h"
#include "service/layout_result_json.h"
#include "service/schedule/schedule_diagnostics_json.h"
#include "service/schedule/schedule_json_text.h"
#include "service/serve_envelope.h"

namespace zarncli {

namespace {

// Ties a JSON key to the arm field it shows, so a further length needs only a table row. The key
// text starts with a comma, so a row can never be the first member of an object.
struct TqLayoutInspectionLength {
    const char* keyText;  // ",\"key\":"
    std::int64_t TqArmSpec::*field;
};

// Row order is the order of the members in the answer.
constexpr TqLayoutInspectionLength kLayoutInspectionStraightLengths[] = {
    {",\"rotationEnvelopeDiameterMm\":", &TqArmSpec::rotationEnvelopeDiameterUm},
    {",\"straightSpiderDiameterMm\":", &TqArmSpec::straightSpiderDiameterUm},
    {",\"centerDeadHeightMm\":", &TqArmSpec::centerDeadHeightUm},
};

constexpr TqLayoutInspectionLength kLayoutInspectionOffsetLengths[] = {
    {",\"offsetArmVertDiameterMm\":", &TqArmSpec::offsetArmVertDiameterUm},
    {",\"offsetArmSpiderDiameterMm\":", &TqArmSpec::offsetArmSpiderDiameterUm},
    {",\"offsetArmSpiderYOffsetMm\":", &TqArmSpec::offsetArmSpiderYOffsetUm},
    {",\"offsetArmHorzDiameterMm\":", &TqArmSpec::offsetArmHorzDiameterUm},
};

// The value must be in micrometres: 12500 stands for 12.5 mm.
void oAppendLayoutInspectionMillimetres(std::string& out, const char* keyText, std::int64_t micrometres) {
    out += keyText;
    out += gServeJsonMillimetres(micrometres);
}

// Sharing explanations name the loads they concern by this key, so a note belongs to the
// inspected cycle exactly when it lists the key.
bool qLayoutInspectionNote(const TzDiagnostic& note, const std::wstring& loadKey) {
    // Sharing that was not explained is passed over before its loads are looked at.
    if (!note.sharing->qExplained) return false;
    const std::vector<std::wstring>& loads = note.sharing->loads;
    return std::find(loads.begin(), loads.end(), loadKey) != loads.end();
}

}  // namespace

// Whatever is not Straight is written as an offset arm, so a further arm type would need its own
// branch here and in the choice of lengths.
std::string gServeScheduleLayoutArmJson(const TqArmSpec& arm) {
    const bool qStraight = arm.armType == TqArmType::Straight;
    std::string out = "{\"model\":";
    out += gServeJsonString(arm.model);
    out += qStraight ? ",\"armType\":\"Straight\"" : ",\"armType\":\"OffsetArm\"";
    out += ",\"maxLoadWeightKg\":";
    out += gServeJsonDouble(arm.maxLoadWeightKg);
    // This diameter is asked of the arm through a method and written for both types; the tables
    // below add the stored fields of the one type.
    oAppendLayoutInspectionMillimetres(out, ",\"spiderDiameterMm\":", arm.gSpiderDiameterUm());
    if (qStraight) {
        for (const TqLayoutInspectionLength& length : kLayoutInspectionStraightLengths) {
            oAppendLayoutInspectionMillimetres(out, length.keyText, arm.*length.field);
        }
    } else {
        for (const TqLayoutInspectionLength& length : kLayoutInspectionOffsetLengths) {
            oAppendLayoutInspectionMillimetres(out, length.keyText, arm.*length.field);
        }
        // The heights are a list of varying length, so they cannot be a table row; an arm without
        // risers gets an empty array.
        out += ",\"offsetArmRiserHeightsMm\":";
        oAppendJsonArray(out, arm.offsetArmRiserHeightsUm,
                         [](std::string& text, std::int64_t height) { text += gServeJsonMillimetres(height); });
    }
    out += '}';
    return out;
}

// Both arguments must describe the same mold: the id and quantity come from one, the name and
// measures from the other, and nothing here compares them.
std::string gServeScheduleLayoutMoldJson(const TqMold& mold, const TzMoldQty& moldQty) {
    std::string out = "{\"moldId\":";
    out += gServeJsonString(moldQty.moldId);
    out += ",\"name\":";
    out += gServeJsonString(mold.name);
    oAppendJsonIntegerMembers(out, {{",\"quantity\":", moldQty.qty}, {",\"seq\":", mold.seq}});
    oAppendLayoutInspectionMillimetres(out, ",\"footprintXMm\":", mold.footprintXUm);
    oAppendLayoutInspectionMillimetres(out, ",\"footprintZMm\":", mold.footprintZUm);
    oAppendLayoutInspectionMillimetres(out, ",\"heightMm\":", mold.heightUm);
    out += ",\"weightKg\":";
    out += gServeJsonDouble(mold.weightKg);
    out += ",\"qCircleFootprint\":";
    oAppendJsonTruth(out, mold.qCircleFootprint);
    // The asset id and its revision name one asset together, so they are written as a pair.
    if (!mold.geometryAssetId.empty() || !mold.geometryAssetRevision.empty()) {
        // One filled text is enough to write both members, the other then being an empty string.
        // Both are narrow strings, hence the escape between quotes written by hand.
        out += ",\"geometryAssetId\":\"";
        out += gJsonEscape(mold.geometryAssetId);
        out += "\",\"geometryAssetRevision\":\"";
        out += gJsonEscape(mold.geometryAssetRevision);
        out += '"';
    }
    // The colour goes out as a plain decimal number, so 0xFF8000 is written as 16744448; the hex
    // text after it is a stored field, not derived from this one.
    oAppendJsonIntegerMembers(out, {{",\"colorRgb\":", mold.colorRgb}});
    out += ",\"colorHex\":";
    out += gServeJsonString(mold.colorHex);
    out += '}';
    return out;
}

std::string gServeScheduleLayoutJson(const TqServeScheduleSession& session, const TqServeScheduleLayoutParams& params,
                                     const TzArmCycleLayoutInspection& inspection) {
    std::string out = "{\"schema\":\"zarn.schedule.layout-inspection.v1\",\"documentId\":\"";
    out += gJsonEscape(session.documentId);
    out += "\",\"revision\":";
    out += std::to_string(session.revision);
    out += ",\"date\":";
    out += gServeJsonString(params.date);
    out += ",\"machineId\":";
    out += gServeJsonString(params.machineId);
    out += ",\"armId\":";
    out += gServeJsonString(params.armId);
    oAppendJsonIntegerMembers(out, {{",\"cycleIndex\":", params.cycleIndex}});
    out += ",\"arm\":";
    out += gServeScheduleLayoutArmJson(inspection.armSpec);
    out += ",\"molds\":[";
    // Mold i is the mold of quantity i; a mold without its quantity is a broken inspection.
    for (std::size_t i = 0; i < inspection.molds.size(); ++i) {
        if (i > 0) out += ',';
        // The checked at() throws std::out_of_range when there are fewer quantities than molds,
        // instead of reading past the end.
        out += gServeScheduleLayoutMoldJson(inspection.molds[i], inspection.moldQtys.at(i));
    }
    out += "],\"sharing\":[";
    // The key takes the cycle before the arm, unlike the params. Date, machine and arm share one
    // type, so a swap among them would still compile.
    const std::wstring loadKey = gLoadRef(params.date, params.machineId, params.cycleIndex, params.armId);
    // Skipped notes make the index useless for placing commas: if the first of three notes is
    // skipped and the others match, the only comma goes before the third.
    bool qFirstNote = true;
    for (const TzDiagnostic& note : session.selected.diagnostics) {
        if (!qLayoutInspectionNote(note, loadKey)) continue;
        if (!qFirstNote) out += ',';
        qFirstNote = false;
        oAppendScheduleDiagnosticJson(out, note);
    }
    out += "],\"layout\":";
    // What the solver counted on its way is no part of the inspection.
    TqLayoutResult layout = inspection.layout;
    // The reset is made on a copy, because the inspection is const and stays as the caller gave
    // it.
    layout.profile = TqLayoutProfile{};
    out += gServeLayoutJson(layout, TqLengthUnit::Millimetres);
    out += '}';
    return out;
}

// Three requested copies give 65536 + 3 * 2048 = 71680 bytes. A negative count is raised to 0
// before the cast; otherwise -1 would wrap around and give 63488, less than the base.
std::uint64_t gServeScheduleLayoutByteLimit(const TzArmCycleLayoutInspection& inspection) {
    const std::int32_t requested = std::max<std::int32_t>(inspection.layout.requestedCount, 0);
    return 65536 + 2048 * static_cast<std::uint64_t>(requested);
}

}  // namespace zarncli
