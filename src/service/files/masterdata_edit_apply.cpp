#include "service/files/masterdata_edit_apply.h"

#include <algorithm>
#include <utility>

#include "geometry/geometry_library.h"
#include "service/files/checked_member_values.h"
#include "service/files/masterdata_rows.h"
#include "service/files/mold_geometry_checks.h"
#include "service/layout_answer_json.h"
#include "service/serve_envelope.h"
#include "workbook/masterdata_size_cells.h"

namespace zarncli {

namespace {

std::string gEditPath(std::size_t index) { return "$.params.edits[" + std::to_string(index) + "]"; }

// The first mold of a row, null for none.
template <class TData>
auto* gFoundMold(TData& data, const TqRecordRows& rows, std::int32_t rowExcel) {
    const std::ptrdiff_t found = giMoldOfRow(data.molds, rows, rowExcel);
    return found < 0 ? nullptr : &data.molds[static_cast<std::size_t>(found)];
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

bool qNoAssetShape(const TqMold& mold) { return mold.geometryAssetId.empty() && mold.geometryAssetRevision.empty(); }

// Where the workbook keeps a round flag when the save rewrites a mold's size cells: the
// FootprintShape cell, and for a mold that no asset describes also the diameter mark of its size
// text, which a Size column holds (found, or added because a size column is missing).
bool qRoundMarkHeld(const TqMoldSheetColumns& c, bool qNoAsset) {
    return c.footprintShape >= 0 || (qNoAsset && (c.size >= 0 || c.length < 0 || c.width < 0 || c.height < 0));
}

std::string gEditMember(std::size_t index, const char* key) { return "edits[" + std::to_string(index) + "]." + key; }

// The mold count, which only a MoldCount column holds; the write-back adds none.
void oApplyMoldCount(TqMold& mold, const TqServeMoldEdit& edit, const TqMoldSheetColumns& c, std::size_t index,
                     std::vector<std::wstring>& warnings) {
    if (!edit.qHasMoldCount) return;
    const std::string member = gEditMember(index, "moldCount");
    if (c.moldCount < 0) {
        oAddMemberWarning(warnings, member, "was not written: the workbook has no MoldCount column");
        return;
    }
    mold.moldCount = gWrittenCount(edit.moldCount);
    if (edit.qMoldCountCut || mold.moldCount != edit.moldCount) {
        oAddMemberWarning(warnings, member, "was written as " + std::to_string(mold.moldCount));
    }
}

// The round flag as the next load reads it: as before while the save leaves the size cells
// alone, else as wanted where a round mark can be written, and not round where none can.
void oApplyRoundFlag(TqMold& mold, const TqMold& before, const TqServeMoldEdit& edit, const TqMoldSheetColumns& c,
                     std::size_t index, std::vector<std::wstring>& warnings) {
    const bool qRewritesSizes = qAnyDimension(edit) || edit.qHasCircleFootprint;
    if (!qRewritesSizes) return;
    const bool qWanted = edit.qHasCircleFootprint ? edit.qCircleFootprint : before.qCircleFootprint;
    const bool qNoAsset = qNoAssetShape(mold);
    mold.qCircleFootprint = qWanted && qRoundMarkHeld(c, qNoAsset);
    if (mold.qCircleFootprint == qWanted) return;
    const std::string member = gEditMember(index, "qCircleFootprint");
    if (edit.qHasCircleFootprint && mold.qCircleFootprint == before.qCircleFootprint) {
        oAddMemberWarning(warnings, member,
                          qNoAsset ? "was not written: the workbook has no FootprintShape or Size column"
                                   : "was not written: the workbook has no FootprintShape column");
    } else {
        oAddMemberWarning(warnings, member, "was written as false");
    }
}

// The Size cell of a mold that the load could not size, where its size text is not the one the
// planner typed; null where it is.
const TqUntypedSizeText* gUntypedSizeText(const TqWorkbookData& data, std::int32_t rowExcel) {
    const std::vector<TqUntypedSizeText>& cells = data.untypedSizeTexts;
    const auto found =
        std::lower_bound(cells.begin(), cells.end(), rowExcel,
                         [](const TqUntypedSizeText& cell, std::int32_t row) { return cell.rowExcel < row; });
    return found != cells.end() && found->rowExcel == rowExcel ? &*found : nullptr;
}

// A mold that the load could not size keeps every number the planner typed for it: a round flag
// sent without sizes changes its mark alone, in the FootprintShape cell where the sheet has one,
// else in the text the planner typed into the Size cell, with that text's own numbers only. Where
// the load composed the text from a lone length cell, the cell is empty and gets the mark alone;
// where the typed text ends empty, the next load composes it again. A formula there stays, so a
// flag that only its text could carry is not written.
void oApplyRoundMark(TqMold& mold, const TqMold& before, const TqMoldSheetColumns& c, const TqUntypedSizeText* untyped,
                     std::size_t index, std::vector<std::wstring>& warnings) {
    if (mold.qCircleFootprint == before.qCircleFootprint) return;
    // A composed text never carries a mark: a marked one is the mark an earlier edit typed.
    const bool qComposed = untyped != nullptr && untyped->qComposed && !qRoundSizeText(before.sizeText);
    const std::wstring typed = qComposed ? std::wstring() : before.sizeText;
    const bool qTextCarries = mold.qCircleFootprint ? c.footprintShape < 0 : qRoundSizeText(typed);
    if (!qTextCarries) return;
    if (untyped != nullptr && untyped->qFormula) {
        mold.qCircleFootprint = before.qCircleFootprint;
        const std::string row = std::to_string(before.rowExcel);
        oAddMemberWarning(
            warnings, gEditMember(index, "qCircleFootprint"),
            before.qCircleFootprint
                ? "was not written: the Size cell of row " + row +
                      " holds a formula whose value carries the round mark, which the save keeps"
                : "was not written: the workbook has no FootprintShape column, and the Size cell of row " + row +
                      " holds a formula, which the save keeps");
        return;
    }
    mold.sizeText = gRoundMarkedSizeText(typed, mold.qCircleFootprint);
    if (mold.sizeText.empty()) {
        TqMold composed = mold;
        composed.qCircleFootprint = false;  // as the load composes it, without the diameter mark
        mold.sizeText = gMoldSizeText(composed);
    }
}

// A mold of one diameter: the footprint sent gives both sides (Z follows X when both are sent).
// A mold that becomes round takes the larger side as its diameter, as the write-back writes it,
// and a side that changes so without being sent is named.
void oApplyOneDiameter(TqMold& mold, const TqMold& before, const TqServeMoldEdit& edit, std::size_t index,
                       std::vector<std::wstring>& warnings) {
    if (!qOneDiameter(mold)) return;
    if (edit.qHasFootprintX) {
        mold.footprintZUm = mold.footprintXUm;
    } else if (edit.qHasFootprintZ) {
        mold.footprintXUm = mold.footprintZUm;
    } else {
        const std::int64_t diameter = std::max(mold.footprintXUm, mold.footprintZUm);
        mold.footprintXUm = mold.footprintZUm = diameter;
    }
    if (qOneDiameter(before)) return;
    const struct {
        bool sent;
        const char* key;
        std::int64_t was;
        std::int64_t now;
    } sides[] = {{edit.qHasFootprintX, "footprintXMm", before.footprintXUm, mold.footprintXUm},
                 {edit.qHasFootprintZ, "footprintZMm", before.footprintZUm, mold.footprintZUm}};
    for (const auto& side : sides) {
        if (!side.sent && side.now != side.was) {
            oAddMemberWarning(warnings, gEditMember(index, side.key),
                              "was written as " + gServeJsonMillimetres(side.now));
        }
    }
}

// A footprint Z sent beside a footprint X of a mold of one diameter is written as that X.
void oNoteFollowedFootprint(const TqMold& mold, const TqServeMoldEdit& edit, std::size_t index,
                            std::vector<std::wstring>& warnings) {
    if (qOneDiameter(mold) && edit.qHasFootprintX && edit.qHasFootprintZ && mold.footprintZUm != edit.footprintZUm) {
        oAddMemberWarning(warnings, gEditMember(index, "footprintZMm"),
                          "was written as " + gServeJsonMillimetres(mold.footprintZUm));
    }
}

// The edit applied as the workbook will hold it: the identity, the weight and count as written,
// the sizes (at least a micrometre each, which the reader saw to), then the round flag and the
// diameter of a round mold, and the size values the size cells are written from.
void oApplyMoldEdit(TqMold& mold, const TqServeMoldEdit& edit, const TqMoldSheetColumns& c,
                    const TqUntypedSizeText* untyped, std::size_t index, std::vector<std::wstring>& warnings) {
    const TqMold before = mold;
    if (edit.qHasGeometrySourceKind) mold.geometrySourceKind = edit.geometrySourceKind;
    if (edit.qHasShapeDefinitionId) mold.shapeDefinitionId = edit.shapeDefinitionId;
    if (edit.qHasGeometryAssetId) mold.geometryAssetId = edit.geometryAssetId;
    if (edit.qHasGeometryAssetRevision) mold.geometryAssetRevision = edit.geometryAssetRevision;
    if (edit.qHasWeight) mold.weightKg = gWrittenKilograms(edit.weightKg);
    oApplyMoldCount(mold, edit, c, index, warnings);
    if (edit.qHasFootprintX) mold.footprintXUm = edit.footprintXUm;
    if (edit.qHasFootprintZ) mold.footprintZUm = edit.footprintZUm;
    if (edit.qHasHeight) mold.heightUm = edit.heightUm;
    oApplyRoundFlag(mold, before, edit, c, index, warnings);
    if (!qAnyDimension(edit) && qUnsizedMold(before)) {
        oApplyRoundMark(mold, before, c, untyped, index, warnings);
        return;
    }
    oApplyOneDiameter(mold, before, edit, index, warnings);
    oNoteFollowedFootprint(mold, edit, index, warnings);
    // The size cell is written from these: a diameter and a height for a round mold that no
    // asset describes, else the three extents. A mold that becomes or stops being round gets them
    // too, or the width of a mold that stops being round would be written from its height.
    if (!qAnyDimension(edit) && qOneDiameter(mold) == qOneDiameter(before)) return;
    if (qOneDiameter(mold)) {
        mold.statedDimensionsUm = {mold.footprintXUm, mold.heightUm};
    } else {
        mold.statedDimensionsUm = {mold.footprintXUm, mold.footprintZUm, mold.heightUm};
    }
}

// The lengths of one arm type only: the other type's columns are never written for this arm.
void oApplyArmEdit(TqArmSpec& arm, const TqServeArmEdit& edit) {
    if (edit.qHasMaxLoadWeight) arm.maxLoadWeightKg = edit.maxLoadWeightKg;
    const auto oLength = [](bool present, std::int64_t& field, std::int64_t sent) {
        if (present) field = gWrittenMicrometres(sent);
    };
    if (arm.armType == TqArmType::OffsetArm) {
        oLength(edit.qHasOffsetArmVertDiameter, arm.offsetArmVertDiameterUm, edit.offsetArmVertDiameterUm);
        oLength(edit.qHasOffsetArmSpiderDiameter, arm.offsetArmSpiderDiameterUm, edit.offsetArmSpiderDiameterUm);
        oLength(edit.qHasOffsetArmSpiderYOffset, arm.offsetArmSpiderYOffsetUm, edit.offsetArmSpiderYOffsetUm);
        oLength(edit.qHasOffsetArmHorzDiameter, arm.offsetArmHorzDiameterUm, edit.offsetArmHorzDiameterUm);
        if (edit.qHasRiserHeights) arm.offsetArmRiserHeightsUm = edit.offsetArmRiserHeightsUm;
        arm.rotationEnvelopeDiameterUm = arm.offsetArmVertDiameterUm;
        arm.spiderDiameterUm = arm.offsetArmSpiderDiameterUm;
    } else {
        oLength(edit.qHasRotationEnvelopeDiameter, arm.rotationEnvelopeDiameterUm, edit.rotationEnvelopeDiameterUm);
        oLength(edit.qHasStraightSpiderDiameter, arm.straightSpiderDiameterUm, edit.straightSpiderDiameterUm);
        oLength(edit.qHasCenterDeadHeight, arm.centerDeadHeightUm, edit.centerDeadHeightUm);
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
    const TqRecordRows rows = gMoldRows(data.molds, edits.size());
    for (std::size_t i = 0; i < edits.size(); ++i) {
        TqMold* mold = gFoundMold(data, rows, edits[i].rowExcel);
        if (mold == nullptr) {
            pathOut = gEditPath(i) + ".rowExcel";
            return false;
        }
        std::vector<std::wstring> applied(edits[i].warnings);
        oApplyMoldEdit(*mold, edits[i], data.moldColumns, gUntypedSizeText(data, mold->rowExcel), i, applied);
        if (warnings != nullptr) warnings->insert(warnings->end(), applied.begin(), applied.end());
    }
    return true;
}

bool qApplyServeArmEdits(TqWorkbookData& data, const std::vector<TqServeArmEdit>& edits, std::string& pathOut,
                         std::vector<std::wstring>* warnings) {
    const TqRecordRows rows = gArmRows(data.arms, edits.size());
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const std::ptrdiff_t found = giArmOfRow(data.arms, rows, edits[i].rowExcel, edits[i].qOffsetArm);
        TqArmSpec* arm = found < 0 ? nullptr : &data.arms[static_cast<std::size_t>(found)];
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
    const TqRecordRows rows = gMoldRows(data.molds, edits.size());
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const TqServeMoldEdit& edit = edits[i];
        const std::string base = gEditPath(i);
        TqMold* mold = gFoundMold(data, rows, edit.rowExcel);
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

bool qServeMoldSizesComplete(const TqWorkbookData& data, const std::vector<TqServeMoldEdit>& edits,
                             std::string& pathOut, std::string& messageOut) {
    const TqRecordRows rows = gMoldRows(data.molds, edits.size());
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const TqServeMoldEdit& edit = edits[i];
        if (!qAnyDimension(edit)) continue;
        const TqMold* mold = gFoundMold(data, rows, edit.rowExcel);
        if (mold == nullptr) continue;
        const struct {
            const char* key;
            const char* size;
            std::int64_t micrometres;
        } sizes[] = {{"footprintXMm", "footprint X", mold->footprintXUm},
                     {"footprintZMm", "footprint Z", mold->footprintZUm},
                     {"heightMm", "height", mold->heightUm}};
        for (const auto& size : sizes) {
            if (size.micrometres > 0) continue;
            pathOut = gEditPath(i) + "." + size.key;
            messageOut = gEditMember(i, size.key) + " is required: the mold of row " + std::to_string(edit.rowExcel) +
                         " has no " + size.size + ", and the workbook reads the sizes sent beside it only with it";
            return false;
        }
    }
    return true;
}

std::vector<TqArmSpec> gServeArmsAsRead(const TqWorkbookData& data, const std::vector<TqServeArmEdit>& edits,
                                        std::vector<std::wstring>& warnings) {
    std::vector<TqArmSpec> read = data.arms;
    const std::map<std::int32_t, const TqArmSpec*> rowArm = gMaxLoadArms(data, gServeArmRowEdits(edits));
    // The last edit that sent a load to each arm (the one the arm holds as sent), by row and type.
    std::map<std::pair<std::int32_t, bool>, std::size_t> senders;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        if (edits[i].qHasMaxLoadWeight) senders[{edits[i].rowExcel, edits[i].qOffsetArm}] = i;
    }
    // edits.size() for none.
    const auto giSender = [&](const TqArmSpec& arm) {
        const auto found = senders.find({arm.rowExcel, arm.armType == TqArmType::OffsetArm});
        return found == senders.end() ? edits.size() : found->second;
    };
    // The arms of each row whose load is written, in their order: walked for each row where the
    // rows are few, gathered in one pass where they are many.
    const bool qGathered = qIndexedLookups(rowArm.size());
    std::map<std::int32_t, std::vector<std::size_t>> rowArms;
    for (std::size_t k = 0; qGathered && k < read.size(); ++k) {
        if (rowArm.contains(read[k].rowExcel)) rowArms[read[k].rowExcel].push_back(k);
    }
    for (const auto& [rowExcel, written] : rowArm) {
        const double load = gWrittenKilograms(written->maxLoadWeightKg);
        const std::size_t writer = giSender(*written);
        const auto oReadLoad = [&, rowExcel = rowExcel](TqArmSpec& arm) {
            const std::string was = gServeJsonDouble(arm.maxLoadWeightKg);
            arm.maxLoadWeightKg = load;
            if (gServeJsonDouble(load) == was) return;
            if (const std::size_t sender = giSender(arm); sender < edits.size()) {
                oAddMemberWarning(warnings, gEditMember(sender, "maxLoadWeightKg"),
                                  load > 0 ? "was written as " + gServeJsonDouble(load)
                                           : "was written as an empty cell, which reads as 0");
            } else if (writer < edits.size()) {
                oAddMemberWarning(warnings, gEditMember(writer, "maxLoadWeightKg"),
                                  std::string("was written for row ") + std::to_string(rowExcel) + ", whose " +
                                      (arm.armType == TqArmType::OffsetArm ? "OffsetArm" : "Straight") +
                                      " arm reads it too: the row has one MaxLoadWeight cell");
            }
        };
        if (qGathered) {
            for (const std::size_t k : rowArms[rowExcel]) oReadLoad(read[k]);
        } else {
            for (TqArmSpec& arm : read) {
                if (arm.rowExcel == rowExcel) oReadLoad(arm);
            }
        }
    }
    return read;
}

std::vector<TqMoldRowEdit> gServeMoldRowEdits(const TqWorkbookData& before, const TqWorkbookData& after,
                                              const std::vector<TqServeMoldEdit>& edits) {
    std::vector<TqMoldRowEdit> rows;
    rows.reserve(edits.size());
    const TqRecordRows beforeRows = gMoldRows(before.molds, edits.size());
    const TqRecordRows afterRows = gMoldRows(after.molds, edits.size());
    for (const TqServeMoldEdit& edit : edits) {
        const TqMold* was = gFoundMold(before, beforeRows, edit.rowExcel);
        const TqMold* now = gFoundMold(after, afterRows, edit.rowExcel);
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
        const std::uint32_t kept = was != nullptr && now != nullptr ? gKeptLengths(*was, *now, before.moldColumns) : 0;
        std::uint32_t fields = gPresentFields(flags);
        // A round flag that the workbook cannot hold (answered "not written") writes no cell.
        if (edit.qHasCircleFootprint && was != nullptr && now != nullptr &&
            now->qCircleFootprint == was->qCircleFootprint && now->qCircleFootprint != edit.qCircleFootprint) {
            fields &= ~gEditBit(TqMoldEditField::CircleFootprint);
        }
        rows.push_back({edit.rowExcel, fields, kept});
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
