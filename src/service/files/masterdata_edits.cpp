#include "service/files/masterdata_edits.h"

#include "service/serve_params.h"

namespace zarncli {

const TqServeArmEditLength kServeArmEditLengths[7] = {
    {"rotationEnvelopeDiameterMm", &TqServeArmEdit::qHasRotationEnvelopeDiameter,
     &TqServeArmEdit::rotationEnvelopeDiameterUm},
    {"straightSpiderDiameterMm", &TqServeArmEdit::qHasStraightSpiderDiameter, &TqServeArmEdit::straightSpiderDiameterUm},
    {"centerDeadHeightMm", &TqServeArmEdit::qHasCenterDeadHeight, &TqServeArmEdit::centerDeadHeightUm},
    {"offsetArmVertDiameterMm", &TqServeArmEdit::qHasOffsetArmVertDiameter, &TqServeArmEdit::offsetArmVertDiameterUm},
    {"offsetArmSpiderDiameterMm", &TqServeArmEdit::qHasOffsetArmSpiderDiameter,
     &TqServeArmEdit::offsetArmSpiderDiameterUm},
    {"offsetArmSpiderYOffsetMm", &TqServeArmEdit::qHasOffsetArmSpiderYOffset, &TqServeArmEdit::offsetArmSpiderYOffsetUm},
    {"offsetArmHorzDiameterMm", &TqServeArmEdit::qHasOffsetArmHorzDiameter, &TqServeArmEdit::offsetArmHorzDiameterUm},
};

namespace {

// The value of a member every request carries, or null with `missing` naming it.
const TqServeJsonValue* gRequiredMember(const TqServeJsonObject& object, const std::string& path, std::string_view key,
                                        TqServeMissingMember& missing) {
    const TqServeJsonValue* value = object.gFind(key);
    if (value == nullptr) missing = {path + "." + std::string(key), std::string(key)};
    return value;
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
        micrometres = gServeMillimetres(object.reader, *value);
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
    edit.rowExcel = static_cast<std::int32_t>(gServeInteger(object.reader, *row));
    if (const TqServeJsonValue* circle = object.gFind("qCircleFootprint")) {
        edit.qHasCircleFootprint = true;
        edit.qCircleFootprint = gServeBool(object.reader, *circle);
    }
    oServeLengthEdit(object, "footprintXMm", edit.qHasFootprintX, edit.footprintXUm);
    oServeLengthEdit(object, "footprintZMm", edit.qHasFootprintZ, edit.footprintZUm);
    oServeLengthEdit(object, "heightMm", edit.qHasHeight, edit.heightUm);
    if (const TqServeJsonValue* weight = object.gFind("weightKg")) {
        edit.qHasWeight = true;
        edit.weightKg = gServeDouble(object.reader, *weight);
    }
    if (const TqServeJsonValue* count = object.gFind("moldCount")) {
        edit.qHasMoldCount = true;
        edit.moldCount = static_cast<std::int32_t>(gServeInteger(object.reader, *count));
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
    edit.rowExcel = static_cast<std::int32_t>(gServeInteger(object.reader, *row));
    const TqServeJsonValue* type = gRequiredMember(object, path, "armType", missing);
    if (type == nullptr) return;
    edit.qOffsetArm = gServeJsonObjectText(object.frame, *type) == "OffsetArm";
    for (const TqServeArmEditLength& length : kServeArmEditLengths) {
        oServeLengthEdit(object, length.key, edit.*length.present, edit.*length.micrometres);
    }
    if (const TqServeJsonValue* load = object.gFind("maxLoadWeightKg")) {
        edit.qHasMaxLoadWeight = true;
        edit.maxLoadWeightKg = gServeDouble(object.reader, *load);
    }
    if (const TqServeJsonValue* risers = object.gFind("offsetArmRiserHeightsMm")) {
        edit.qHasRiserHeights = true;
        for (const TqServeJsonValue& item : gServeArrayItems(object.reader, *risers)) {
            edit.offsetArmRiserHeightsUm.push_back(gServeMillimetres(object.reader, item));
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
