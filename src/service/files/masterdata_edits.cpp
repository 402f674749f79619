#include "service/files/masterdata_edits.h"

#include "service/files/checked_member_values.h"
#include "service/serve_params.h"
#include "workbook/masterdata_workbook.h"

namespace zarncli {

const TqServeArmEditLength kServeArmEditLengths[7] = {
    {"rotationEnvelopeDiameterMm", &TqServeArmEdit::qHasRotationEnvelopeDiameter,
     &TqServeArmEdit::rotationEnvelopeDiameterUm, false},
    {"straightSpiderDiameterMm", &TqServeArmEdit::qHasStraightSpiderDiameter, &TqServeArmEdit::straightSpiderDiameterUm,
     false},
    {"centerDeadHeightMm", &TqServeArmEdit::qHasCenterDeadHeight, &TqServeArmEdit::centerDeadHeightUm, false},
    {"offsetArmVertDiameterMm", &TqServeArmEdit::qHasOffsetArmVertDiameter, &TqServeArmEdit::offsetArmVertDiameterUm,
     true},
    {"offsetArmSpiderDiameterMm", &TqServeArmEdit::qHasOffsetArmSpiderDiameter,
     &TqServeArmEdit::offsetArmSpiderDiameterUm, true},
    {"offsetArmSpiderYOffsetMm", &TqServeArmEdit::qHasOffsetArmSpiderYOffset, &TqServeArmEdit::offsetArmSpiderYOffsetUm,
     true},
    {"offsetArmHorzDiameterMm", &TqServeArmEdit::qHasOffsetArmHorzDiameter, &TqServeArmEdit::offsetArmHorzDiameterUm,
     true},
};

namespace {

// The value of a member every request carries, or null with `missing` naming it.
const TqServeJsonValue* gRequiredMember(const TqServeJsonObject& object, const std::string& path, std::string_view key,
                                        TqServeMissingMember& missing) {
    const TqServeJsonValue* value = object.gFind(key);
    if (value == nullptr) missing = {path + "." + std::string(key), std::string(key)};
    return value;
}

// The edit's members as the answer's warnings name them: "edits[0]" for "$.params.edits[0]".
std::string gEditMemberName(const std::string& path) {
    constexpr std::string_view kParams = "$.params.";
    return path.starts_with(kParams) ? path.substr(kParams.size()) : path;
}

// The row an edit addresses; a row number that is no whole number is cut, and the edit goes to
// the row it was cut to.
std::int32_t gRowExcel(const TqServeJsonObject& object, const TqServeJsonValue& value, const std::string& name,
                       std::vector<std::wstring>& warnings) {
    const TqServeCheckedInteger row = gServeCheckedInteger32(object.reader, value);
    if (!row.qAsSent) oAddMemberWarning(warnings, name + ".rowExcel", "was read as " + std::to_string(row.value));
    return row.value;
}

// A weight in kilograms, which the workbook holds as at least 0.
void oWeightEdit(const TqServeJsonObject& object, std::string_view key, const std::string& name, bool& present,
                 double& kilograms, std::vector<std::wstring>& warnings) {
    const TqServeJsonValue* value = object.gFind(key);
    if (value == nullptr) return;
    present = true;
    kilograms = gServeCheckedDouble(object.reader, *value);
    if (gWrittenKilograms(kilograms) != kilograms) {
        oAddMemberWarning(warnings, name + "." + std::string(key), "was written as 0");
    }
}

const char* gArmTypeName(bool qOffsetArm) { return qOffsetArm ? "OffsetArm" : "Straight"; }

// A length of an arm edit: written as at least 0 into the columns of the edit's arm type, and
// not at all when it belongs to the other type.
void oNoteArmLength(const TqServeArmEdit& edit, bool qOffsetArmLength, const std::string& member,
                    std::int64_t micrometres, std::vector<std::wstring>& warnings) {
    if (qOffsetArmLength != edit.qOffsetArm) {
        oAddMemberWarning(warnings, member,
                          std::string("was not written: ") + (edit.qOffsetArm ? "an " : "a ") +
                              gArmTypeName(edit.qOffsetArm) + " arm does not use it");
    } else if (gWrittenMicrometres(micrometres) != micrometres) {
        oAddMemberWarning(warnings, member, "was written as 0");
    }
}

// The fingerprint and the edit items, each item read in order until a member is missing.
template <class TEdit, class TRead>
void oReadSaveParams(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                     std::string& fingerprint, std::vector<TEdit>& edits, TqServeMissingMember& missing,
                     TRead readEdit) {
    const TqServeJsonObject object(frame, reader, params);
    const TqServeJsonValue* text = gRequiredMember(object, "$.params", "fingerprint", missing);
    if (text == nullptr) return;
    fingerprint = gServeJsonObjectText(frame, *text);
    const TqServeJsonValue* list = gRequiredMember(object, "$.params", "edits", missing);
    if (list == nullptr) return;
    const std::vector<TqServeJsonValue> items = gServeArrayItems(reader, *list);
    edits.assign(items.size(), TEdit{});
    for (std::size_t i = 0; i < items.size() && missing.key.empty(); ++i) {
        const TqServeJsonObject item(frame, reader, items[i]);
        readEdit(item, "$.params.edits[" + std::to_string(i) + "]", edits[i], missing);
    }
}

}  // namespace

void oServeLengthEdit(const TqServeJsonObject& object, std::string_view key, bool& present, std::int64_t& micrometres) {
    if (const TqServeJsonValue* value = object.gFind(key)) {
        present = true;
        micrometres = gServeCheckedMillimetres(object.reader, *value);
    }
}

void oServeTextEdit(const TqServeJsonObject& object, std::string_view key, bool& present, std::string& text) {
    if (const TqServeJsonValue* value = object.gFind(key)) {
        present = true;
        text = gServeJsonObjectText(object.frame, *value);
    }
}

void oServeMoldEdit(const TqServeJsonObject& object, const std::string& path, TqServeMoldEdit& edit,
                    TqServeMissingMember& missing) {
    const TqServeJsonValue* row = gRequiredMember(object, path, "rowExcel", missing);
    if (row == nullptr) return;
    const std::string name = gEditMemberName(path);
    edit.rowExcel = gRowExcel(object, *row, name, edit.warnings);
    if (const TqServeJsonValue* circle = object.gFind("qCircleFootprint")) {
        edit.qHasCircleFootprint = true;
        edit.qCircleFootprint = gServeCheckedBool(object.reader, *circle);
    }
    oServeLengthEdit(object, "footprintXMm", edit.qHasFootprintX, edit.footprintXUm);
    oServeLengthEdit(object, "footprintZMm", edit.qHasFootprintZ, edit.footprintZUm);
    oServeLengthEdit(object, "heightMm", edit.qHasHeight, edit.heightUm);
    oWeightEdit(object, "weightKg", name, edit.qHasWeight, edit.weightKg, edit.warnings);
    if (const TqServeJsonValue* count = object.gFind("moldCount")) {
        edit.qHasMoldCount = true;
        const TqServeCheckedInteger sent = gServeCheckedInteger32(object.reader, *count);
        edit.moldCount = sent.value;
        if (!sent.qAsSent || gWrittenCount(sent.value) != sent.value) {
            oAddMemberWarning(edit.warnings, name + ".moldCount",
                              "was written as " + std::to_string(gWrittenCount(sent.value)));
        }
    }
    oServeTextEdit(object, "geometrySourceKind", edit.qHasGeometrySourceKind, edit.geometrySourceKind);
    oServeTextEdit(object, "shapeDefinitionId", edit.qHasShapeDefinitionId, edit.shapeDefinitionId);
    oServeTextEdit(object, "geometryAssetId", edit.qHasGeometryAssetId, edit.geometryAssetId);
    oServeTextEdit(object, "geometryAssetRevision", edit.qHasGeometryAssetRevision, edit.geometryAssetRevision);
}

void oServeArmEdit(const TqServeJsonObject& object, const std::string& path, TqServeArmEdit& edit,
                   TqServeMissingMember& missing) {
    const TqServeJsonValue* row = gRequiredMember(object, path, "rowExcel", missing);
    if (row == nullptr) return;
    const std::string name = gEditMemberName(path);
    edit.rowExcel = gRowExcel(object, *row, name, edit.warnings);
    const TqServeJsonValue* type = gRequiredMember(object, path, "armType", missing);
    if (type == nullptr) return;
    // Any text but "OffsetArm" picks the row's Straight arm, also one that names no arm type.
    const std::string typeText = gServeJsonObjectText(object.frame, *type);
    edit.qOffsetArm = typeText == "OffsetArm";
    if (typeText != gArmTypeName(edit.qOffsetArm)) {
        oAddMemberWarning(edit.warnings, name + ".armType", "was read as Straight");
    }
    for (const TqServeArmEditLength& length : kServeArmEditLengths) {
        oServeLengthEdit(object, length.key, edit.*length.present, edit.*length.micrometres);
        if (edit.*length.present) {
            oNoteArmLength(edit, length.qOffsetArm, name + "." + std::string(length.key), edit.*length.micrometres,
                           edit.warnings);
        }
    }
    oWeightEdit(object, "maxLoadWeightKg", name, edit.qHasMaxLoadWeight, edit.maxLoadWeightKg, edit.warnings);
    if (const TqServeJsonValue* risers = object.gFind("offsetArmRiserHeightsMm")) {
        edit.qHasRiserHeights = true;
        const std::string member = name + ".offsetArmRiserHeightsMm";
        const std::vector<TqServeJsonValue> items = gServeArrayItems(object.reader, *risers);
        for (const TqServeJsonValue& item : items) {
            edit.offsetArmRiserHeightsUm.push_back(gServeCheckedMillimetres(object.reader, item));
        }
        if (!edit.qOffsetArm) {
            oNoteArmLength(edit, true, member, 0, edit.warnings);
        } else {
            for (std::size_t k = 0; k < items.size(); ++k) {
                oNoteArmLength(edit, true, member + "[" + std::to_string(k) + "]", edit.offsetArmRiserHeightsUm[k],
                               edit.warnings);
            }
        }
    }
}

void oServeSaveMoldsParams(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                           std::string& fingerprint, std::vector<TqServeMoldEdit>& edits,
                           TqServeMissingMember& missing) {
    oReadSaveParams(frame, reader, params, fingerprint, edits, missing, oServeMoldEdit);
}

void oServeSaveArmsParams(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                          std::string& fingerprint, std::vector<TqServeArmEdit>& edits, TqServeMissingMember& missing) {
    oReadSaveParams(frame, reader, params, fingerprint, edits, missing, oServeArmEdit);
}

}  // namespace zarncli
