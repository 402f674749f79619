#include "service/files/masterdata_edit_apply.h"

#include "geometry/geometry_library.h"
#include "service/files/checked_member_values.h"
#include "service/files/mold_geometry_checks.h"
#include "service/layout_answer_json.h"

namespace zarncli {

namespace {

std::string gEditPath(std::size_t index) { return "$.params.edits[" + std::to_string(index) + "]"; }

TqMold* gMoldOfRow(TqWorkbookData& data, std::int32_t rowExcel) {
    for (TqMold& mold : data.molds) {
        if (mold.rowExcel == rowExcel) return &mold;
    }
    return nullptr;
}

TqArmSpec* gArmOfRow(TqWorkbookData& data, std::int32_t rowExcel, bool qOffsetArm) {
    const TqArmType type = qOffsetArm ? TqArmType::OffsetArm : TqArmType::Straight;
    for (TqArmSpec& arm : data.arms) {
        if (arm.rowExcel == rowExcel && arm.armType == type) return &arm;
    }
    return nullptr;
}

// The bits of the fields whose presence flag is set.
template <class TField, std::size_t N>
std::uint32_t gPresentFields(const std::pair<bool, TField> (&flags)[N]) {
    std::uint32_t fields = 0;
    for (const auto& [present, field] : flags) {
        if (present) fields |= gEditBit(field);
    }
    return fields;
}

bool qAnyDimension(const TqServeMoldEdit& edit) { return edit.qHasFootprintX || edit.qHasFootprintZ || edit.qHasHeight; }

// The edit's identity fields: how many of the four it carries.
int gIdentityFieldCount(const TqServeMoldEdit& edit) {
    return int{edit.qHasGeometrySourceKind} + int{edit.qHasShapeDefinitionId} + int{edit.qHasGeometryAssetId} +
           int{edit.qHasGeometryAssetRevision};
}

// A round mold that no asset describes has one diameter, which its footprint X holds.
bool qOneDiameter(const TqMold& mold) {
    return mold.qCircleFootprint && mold.geometryAssetId.empty() && mold.geometryAssetRevision.empty();
}

// The lengths of an edit that the workbook holds otherwise than sent, judged on the mold as the
// edit left it: the cells hold no length below 0, and the footprint Z of a mold of one diameter
// follows a footprint X sent with it.
void oNoteMoldLengths(const TqMold& mold, const TqServeMoldEdit& edit, std::size_t index,
                      std::vector<std::wstring>& warnings) {
    const std::int64_t writtenZ = qOneDiameter(mold) && edit.qHasFootprintX ? mold.footprintXUm : edit.footprintZUm;
    const struct {
        bool present;
        const char* key;
        std::int64_t sent;
        std::int64_t written;
    } lengths[] = {
        {edit.qHasFootprintX, "footprintXMm", edit.footprintXUm, gWrittenMicrometres(edit.footprintXUm)},
        {edit.qHasFootprintZ, "footprintZMm", edit.footprintZUm, gWrittenMicrometres(writtenZ)},
        {edit.qHasHeight, "heightMm", edit.heightUm, gWrittenMicrometres(edit.heightUm)},
    };
    for (const auto& length : lengths) {
        if (length.present && length.written != length.sent) {
            oAddMemberWarning(warnings, "edits[" + std::to_string(index) + "]." + length.key,
                              "was written as " + gServeJsonMillimetres(length.written));
        }
    }
}

void oApplyMoldEdit(TqMold& mold, const TqServeMoldEdit& edit) {
    if (edit.qHasFootprintX) mold.footprintXUm = edit.footprintXUm;
    if (edit.qHasFootprintZ) mold.footprintZUm = edit.footprintZUm;
    if (edit.qHasHeight) mold.heightUm = edit.heightUm;
    if (edit.qHasCircleFootprint) mold.qCircleFootprint = edit.qCircleFootprint;
    if (edit.qHasWeight) mold.weightKg = edit.weightKg;
    if (edit.qHasMoldCount) mold.moldCount = edit.moldCount;
    if (edit.qHasGeometrySourceKind) mold.geometrySourceKind = edit.geometrySourceKind;
    if (edit.qHasShapeDefinitionId) mold.shapeDefinitionId = edit.shapeDefinitionId;
    if (edit.qHasGeometryAssetId) mold.geometryAssetId = edit.geometryAssetId;
    if (edit.qHasGeometryAssetRevision) mold.geometryAssetRevision = edit.geometryAssetRevision;
    if (!qAnyDimension(edit)) return;
    // The size cell is written from these: a diameter and a height for a round mold that no
    // asset describes, else the three extents.
    if (qOneDiameter(mold)) {
        if (edit.qHasFootprintX) {
            mold.footprintZUm = mold.footprintXUm;
        } else if (edit.qHasFootprintZ) {
            mold.footprintXUm = mold.footprintZUm;
        }
        mold.statedDimensionsUm = {mold.footprintXUm, mold.heightUm};
    } else {
        mold.statedDimensionsUm = {mold.footprintXUm, mold.footprintZUm, mold.heightUm};
    }
}

void oApplyArmEdit(TqArmSpec& arm, const TqServeArmEdit& edit) {
    if (edit.qHasMaxLoadWeight) arm.maxLoadWeightKg = edit.maxLoadWeightKg;
    if (edit.qHasRotationEnvelopeDiameter) arm.rotationEnvelopeDiameterUm = edit.rotationEnvelopeDiameterUm;
    if (edit.qHasStraightSpiderDiameter) arm.straightSpiderDiameterUm = edit.straightSpiderDiameterUm;
    if (edit.qHasCenterDeadHeight) arm.centerDeadHeightUm = edit.centerDeadHeightUm;
    if (edit.qHasOffsetArmVertDiameter) arm.offsetArmVertDiameterUm = edit.offsetArmVertDiameterUm;
    if (edit.qHasOffsetArmSpiderDiameter) arm.offsetArmSpiderDiameterUm = edit.offsetArmSpiderDiameterUm;
    if (edit.qHasOffsetArmSpiderYOffset) arm.offsetArmSpiderYOffsetUm = edit.offsetArmSpiderYOffsetUm;
    if (edit.qHasOffsetArmHorzDiameter) arm.offsetArmHorzDiameterUm = edit.offsetArmHorzDiameterUm;
    if (edit.qHasRiserHeights) arm.offsetArmRiserHeightsUm = edit.offsetArmRiserHeightsUm;
    if (arm.armType == TqArmType::OffsetArm) {
        arm.rotationEnvelopeDiameterUm = arm.offsetArmVertDiameterUm;
        arm.spiderDiameterUm = arm.offsetArmSpiderDiameterUm;
    } else {
        arm.spiderDiameterUm = arm.straightSpiderDiameterUm;
    }
    arm.diameterUm = arm.gSpiderDiameterUm();
    arm.spiders = arm.gDefaultSpiders();
}

// One complete shape replacement of `mold`, whose fields the edits already carry.
bool qValidateShapeReplacement(TqMold& mold, const TqServeMoldEdit& edit, const std::string& base, std::string& pathOut,
                               std::string& messageOut) {
    const bool qAllDimensions = edit.qHasFootprintX && edit.qHasFootprintZ && edit.qHasHeight;
    if (!mold.geometryAssetId.empty() && !qAllDimensions) {
        pathOut = base;
        messageOut = "changing shape must replace footprint X, footprint Z, and height atomically";
        return false;
    }
    if (!qValidateMoldGeometrySourceState(mold, base, pathOut, messageOut)) return false;
    if (mold.geometryAssetId.empty()) {
        mold.geometryAssetRevision.clear();
        mold.geometryAsset.reset();
        return true;
    }
    mold.geometryAsset = gGeometryLibraryAsset(mold.geometryAssetId);
    if (mold.geometryAsset == nullptr) {
        pathOut = base + ".geometryAssetId";
        messageOut = "geometry asset is not present in the desktop library";
        return false;
    }
    if (edit.geometryAssetRevision != mold.geometryAsset->revision) {
        pathOut = base + ".geometryAssetRevision";
        messageOut = "geometryAssetRevision does not match the imported geometry asset";
        return false;
    }
    mold.geometryAssetRevision = mold.geometryAsset->revision;
    return qValidateGeneratedShapeBinding(mold, base, pathOut, messageOut) &&
           qValidateMoldGeometryEnvelope(mold, base, pathOut, messageOut);
}

}  // namespace

bool qApplyServeMoldEdits(TqWorkbookData& data, const std::vector<TqServeMoldEdit>& edits, std::string& pathOut,
                          std::vector<std::wstring>* warnings) {
    for (std::size_t i = 0; i < edits.size(); ++i) {
        TqMold* mold = gMoldOfRow(data, edits[i].rowExcel);
        if (mold == nullptr) {
            pathOut = gEditPath(i) + ".rowExcel";
            return false;
        }
        oApplyMoldEdit(*mold, edits[i]);
        if (warnings != nullptr) {
            warnings->insert(warnings->end(), edits[i].warnings.begin(), edits[i].warnings.end());
            oNoteMoldLengths(*mold, edits[i], i, *warnings);
        }
    }
    return true;
}

bool qApplyServeArmEdits(TqWorkbookData& data, const std::vector<TqServeArmEdit>& edits, std::string& pathOut,
                         std::vector<std::wstring>* warnings) {
    for (std::size_t i = 0; i < edits.size(); ++i) {
        TqArmSpec* arm = gArmOfRow(data, edits[i].rowExcel, edits[i].qOffsetArm);
        if (arm == nullptr) {
            pathOut = gEditPath(i) + ".rowExcel";
            return false;
        }
        oApplyArmEdit(*arm, edits[i]);
        if (warnings != nullptr) warnings->insert(warnings->end(), edits[i].warnings.begin(), edits[i].warnings.end());
    }
    return true;
}

bool qValidateServeMoldGeometryEdits(TqWorkbookData& data, const std::vector<TqServeMoldEdit>& edits,
                                     std::string& pathOut, std::string& messageOut) {
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const TqServeMoldEdit& edit = edits[i];
        const std::string base = gEditPath(i);
        TqMold* mold = gMoldOfRow(data, edit.rowExcel);
        if (mold == nullptr) {
            pathOut = base + ".rowExcel";
            messageOut = "mold edit row is no longer present";
            return false;
        }
        const int identityFields = gIdentityFieldCount(edit);
        if (identityFields != 0 && identityFields != 4) {
            pathOut = base;
            messageOut = "a shape change must apply all four source and identity fields together";
            return false;
        }
        if (identityFields == 0) {
            const bool qResizes = qAnyDimension(edit) || edit.qHasCircleFootprint;
            if (qResizes && (!mold->geometryAssetId.empty() || !mold->geometryAssetRevision.empty())) {
                pathOut = base;
                messageOut = "an active custom shape can change dimensions only as one complete shape replacement";
                return false;
            }
            continue;
        }
        if (!qValidateShapeReplacement(*mold, edit, base, pathOut, messageOut)) return false;
    }
    return true;
}

std::vector<TqMoldRowEdit> gServeMoldRowEdits(const std::vector<TqServeMoldEdit>& edits) {
    std::vector<TqMoldRowEdit> rows;
    rows.reserve(edits.size());
    for (const TqServeMoldEdit& edit : edits) {
        const std::pair<bool, TqMoldEditField> flags[] = {
            {edit.qHasFootprintX, TqMoldEditField::FootprintX},
            {edit.qHasFootprintZ, TqMoldEditField::FootprintZ},
            {edit.qHasHeight, TqMoldEditField::Height},
            {edit.qHasCircleFootprint, TqMoldEditField::CircleFootprint},
            {edit.qHasWeight, TqMoldEditField::Weight},
            {edit.qHasMoldCount, TqMoldEditField::MoldCount},
            {edit.qHasGeometrySourceKind, TqMoldEditField::GeometrySourceKind},
            {edit.qHasShapeDefinitionId, TqMoldEditField::ShapeDefinitionId},
            {edit.qHasGeometryAssetId, TqMoldEditField::GeometryAssetId},
            {edit.qHasGeometryAssetRevision, TqMoldEditField::GeometryAssetRevision},
        };
        rows.push_back({edit.rowExcel, gPresentFields(flags)});
    }
    return rows;
}

std::vector<TqArmRowEdit> gServeArmRowEdits(const std::vector<TqServeArmEdit>& edits) {
    std::vector<TqArmRowEdit> rows;
    rows.reserve(edits.size());
    for (const TqServeArmEdit& edit : edits) {
        const std::pair<bool, TqArmEditField> flags[] = {
            {edit.qHasMaxLoadWeight, TqArmEditField::MaxLoadWeight},
            {edit.qHasRotationEnvelopeDiameter, TqArmEditField::RotationEnvelopeDiameter},
            {edit.qHasStraightSpiderDiameter, TqArmEditField::StraightSpiderDiameter},
            {edit.qHasCenterDeadHeight, TqArmEditField::CenterDeadHeight},
            {edit.qHasOffsetArmVertDiameter, TqArmEditField::OffsetArmVertDiameter},
            {edit.qHasOffsetArmSpiderDiameter, TqArmEditField::OffsetArmSpiderDiameter},
            {edit.qHasOffsetArmSpiderYOffset, TqArmEditField::OffsetArmSpiderYOffset},
            {edit.qHasOffsetArmHorzDiameter, TqArmEditField::OffsetArmHorzDiameter},
            {edit.qHasRiserHeights, TqArmEditField::RiserHeights},
        };
        rows.push_back({edit.rowExcel, edit.qOffsetArm ? TqArmType::OffsetArm : TqArmType::Straight,
                        gPresentFields(flags)});
    }
    return rows;
}

}  // namespace zarncli
