#include "service/files/masterdata_edit_columns.h"

#include <span>
#include <string_view>
#include <type_traits>

#include "workbook/xlsx/xlsx_part_store.h"

namespace zarncli {

namespace {

// A column of a sheet and the member of a record that the load reads from it.
template <class TColumns>
struct TqColumnMember {
    std::int32_t TColumns::*column;
    std::string_view member;
};

// Every product column, in table order, with the mold member read from it.
constexpr TqColumnMember<TqMoldSheetColumns> kMoldColumnMembers[] = {
    {&TqMoldSheetColumns::seq, "seq"},
    {&TqMoldSheetColumns::client, "client"},
    {&TqMoldSheetColumns::name, "name"},
    {&TqMoldSheetColumns::minimumStock, "minimumStock"},
    {&TqMoldSheetColumns::moldCount, "moldCount"},
    {&TqMoldSheetColumns::partsPerCycle, "partsPerCycle"},
    {&TqMoldSheetColumns::footprintShape, "qCircleFootprint"},
    {&TqMoldSheetColumns::geometrySourceKind, "geometrySourceKind"},
    {&TqMoldSheetColumns::shapeDefinitionId, "shapeDefinitionId"},
    {&TqMoldSheetColumns::geometryAssetId, "geometryAssetId"},
    {&TqMoldSheetColumns::geometryAssetRevision, "geometryAssetRevision"},
    {&TqMoldSheetColumns::weight, "weightKg"},
    {&TqMoldSheetColumns::size, "sizeText"},
    {&TqMoldSheetColumns::panelCount, "panelCount"},
    {&TqMoldSheetColumns::actualEquipment, "actualEquipment"},
    {&TqMoldSheetColumns::changeFrequency, "changeFrequency"},
    {&TqMoldSheetColumns::material, "material"},
    {&TqMoldSheetColumns::baseWallThickness, "baseWallThicknessMm"},
    {&TqMoldSheetColumns::minimumMachine, "minimumMachine"},
    {&TqMoldSheetColumns::paramMatch, "paramMatch"},
    {&TqMoldSheetColumns::otherFeatures, "otherFeatures"},
    {&TqMoldSheetColumns::colour, "colorHex"},
    {&TqMoldSheetColumns::length, "footprintXMm"},
    {&TqMoldSheetColumns::width, "footprintZMm"},
    {&TqMoldSheetColumns::height, "heightMm"},
};

// Every equipment column, in table order, with the arm member read from it.
constexpr TqColumnMember<TqArmSheetColumns> kArmColumnMembers[] = {
    {&TqArmSheetColumns::model, "model"},
    {&TqArmSheetColumns::straightEnvelopeDia, "rotationEnvelopeDiameterMm"},
    {&TqArmSheetColumns::straightSpiderDia, "straightSpiderDiameterMm"},
    {&TqArmSheetColumns::straightDeadHeight, "centerDeadHeightMm"},
    {&TqArmSheetColumns::offsetArmVertDia, "offsetArmVertDiameterMm"},
    {&TqArmSheetColumns::offsetArmSpiderDia, "offsetArmSpiderDiameterMm"},
    {&TqArmSheetColumns::offsetArmSpiderY, "offsetArmSpiderYOffsetMm"},
    {&TqArmSheetColumns::offsetArmHorzDia, "offsetArmHorzDiameterMm"},
    {&TqArmSheetColumns::offsetArmRiserHeight, "offsetArmRiserHeightsMm"},
    {&TqArmSheetColumns::maxLoadWeight, "maxLoadWeightKg"},
};

// The column of an edit member's own field on its sheet: the arm member of that name.
std::int32_t TqArmSheetColumns::*gArmColumnOf(std::string_view member) {
    for (const auto& entry : kArmColumnMembers) {
        if (entry.member == member) return entry.column;
    }
    return nullptr;
}

// Refuses the member at edit `index` when one of the columns written for it is read as more
// than one member; true when every such column stands for one member (or is missing).
template <class TColumns, std::size_t N>
bool qColumnsOwn(const TColumns& c, const TqColumnMember<TColumns> (&members)[N],
                 std::type_identity_t<std::span<std::int32_t TColumns::*const>> written, std::size_t index,
                 std::string_view key, std::string& pathOut, std::string& messageOut) {
    for (std::int32_t TColumns::*field : written) {
        const std::int32_t column = c.*field;
        if (column < 0) continue;
        std::vector<std::string_view> readers;
        for (const auto& entry : members) {
            if (c.*entry.column == column) readers.push_back(entry.member);
        }
        if (readers.size() < 2) continue;
        const std::string name = "edits[" + std::to_string(index) + "]." + std::string(key);
        std::string as;
        for (std::size_t k = 0; k < readers.size(); ++k) {
            as += k == 0 ? "as " : k + 1 == readers.size() ? " and as " : ", as ";
            as += readers[k];
        }
        pathOut = "$.params." + name;
        messageOut = name + " cannot be saved: the save writes column " + tqxlsx::gColumnLetters(column) +
                     " for it, which the workbook reads " + as;
        return false;
    }
    return true;
}

}  // namespace

bool qServeMoldEditColumnsOwn(const TqWorkbookData& data, const std::vector<TqServeMoldEdit>& edits,
                              std::string& pathOut, std::string& messageOut) {
    using C = TqMoldSheetColumns;
    const TqMoldSheetColumns& c = data.moldColumns;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const TqServeMoldEdit& edit = edits[i];
        // A size change writes the lengths and the size text; it is named at its first member.
        static constexpr std::int32_t C::*kSizes[] = {&C::length, &C::width, &C::height, &C::size};
        const std::pair<bool, std::string_view> sizeMembers[] = {{edit.qHasFootprintX, "footprintXMm"},
                                                                 {edit.qHasFootprintZ, "footprintZMm"},
                                                                 {edit.qHasHeight, "heightMm"},
                                                                 {edit.qHasCircleFootprint, "qCircleFootprint"}};
        for (const auto& [present, key] : sizeMembers) {
            if (!present) continue;
            if (!qColumnsOwn<C>(c, kMoldColumnMembers, kSizes, i, key, pathOut, messageOut)) return false;
            break;
        }
        const struct {
            bool present;
            std::string_view key;
            std::int32_t C::*column;
        } own[] = {{edit.qHasWeight, "weightKg", &C::weight},
                   {edit.qHasMoldCount, "moldCount", &C::moldCount},
                   {edit.qHasGeometrySourceKind, "geometrySourceKind", &C::geometrySourceKind},
                   {edit.qHasShapeDefinitionId, "shapeDefinitionId", &C::shapeDefinitionId},
                   {edit.qHasGeometryAssetId, "geometryAssetId", &C::geometryAssetId},
                   {edit.qHasGeometryAssetRevision, "geometryAssetRevision", &C::geometryAssetRevision}};
        for (const auto& member : own) {
            if (!member.present) continue;
            std::int32_t C::*const written[] = {member.column};
            if (!qColumnsOwn<C>(c, kMoldColumnMembers, written, i, member.key, pathOut, messageOut)) return false;
        }
    }
    return true;
}

bool qServeArmEditColumnsOwn(const TqWorkbookData& data, const std::vector<TqServeArmEdit>& edits, std::string& pathOut,
                             std::string& messageOut) {
    using C = TqArmSheetColumns;
    const TqArmSheetColumns& c = data.armColumns;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const TqServeArmEdit& edit = edits[i];
        const auto check = [&](std::string_view key) {
            std::int32_t C::*const written[] = {gArmColumnOf(key)};
            return qColumnsOwn<C>(c, kArmColumnMembers, written, i, key, pathOut, messageOut);
        };
        if (edit.qHasMaxLoadWeight && !check("maxLoadWeightKg")) return false;
        // The lengths of the other arm type are not written for this arm.
        for (const TqServeArmEditLength& length : kServeArmEditLengths) {
            if (edit.*length.present && length.qOffsetArm == edit.qOffsetArm && !check(length.key)) return false;
        }
        if (edit.qHasRiserHeights && edit.qOffsetArm && !check("offsetArmRiserHeightsMm")) return false;
    }
    return true;
}

namespace {

std::string gEditMemberName(std::size_t index, std::string_view key) {
    return "edits[" + std::to_string(index) + "]." + std::string(key);
}

}  // namespace

std::string gServeMoldEditMemberAt(const std::vector<TqServeMoldEdit>& edits, const TqMoldSheetColumns& c,
                                   std::int32_t row, std::int32_t column) {
    const bool qSizeCell = column == c.length || column == c.width || column == c.height || column == c.size ||
                           column == c.footprintShape;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const TqServeMoldEdit& edit = edits[i];
        if (column < 0 || (row != 0 && edit.rowExcel != row + 1)) continue;
        const std::pair<bool, std::string_view> sizes[] = {{edit.qHasFootprintX, "footprintXMm"},
                                                           {edit.qHasFootprintZ, "footprintZMm"},
                                                           {edit.qHasHeight, "heightMm"},
                                                           {edit.qHasCircleFootprint, "qCircleFootprint"}};
        for (const auto& [present, key] : sizes) {
            if (present && qSizeCell) return gEditMemberName(i, key);
        }
        // The identity columns, and the FootprintShape cell that a shape change writes too.
        const std::pair<bool, std::int32_t> identity[] = {{edit.qHasGeometrySourceKind, c.geometrySourceKind},
                                                          {edit.qHasShapeDefinitionId, c.shapeDefinitionId},
                                                          {edit.qHasGeometryAssetId, c.geometryAssetId},
                                                          {edit.qHasGeometryAssetRevision, c.geometryAssetRevision}};
        constexpr std::string_view kIdentityKeys[] = {"geometrySourceKind", "shapeDefinitionId", "geometryAssetId",
                                                      "geometryAssetRevision"};
        for (std::size_t k = 0; k < 4; ++k) {
            if (identity[k].first && (identity[k].second == column || column == c.footprintShape)) {
                return gEditMemberName(i, kIdentityKeys[k]);
            }
        }
        if (edit.qHasWeight && column == c.weight) return gEditMemberName(i, "weightKg");
        if (edit.qHasMoldCount && column == c.moldCount) return gEditMemberName(i, "moldCount");
    }
    return {};
}

std::string gServeArmEditMemberAt(const std::vector<TqServeArmEdit>& edits, const TqArmSheetColumns& c,
                                  std::int32_t row, std::int32_t column) {
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const TqServeArmEdit& edit = edits[i];
        if (column < 0 || (row != 0 && edit.rowExcel != row + 1)) continue;
        if (edit.qHasMaxLoadWeight && column == c.maxLoadWeight) return gEditMemberName(i, "maxLoadWeightKg");
        for (const TqServeArmEditLength& length : kServeArmEditLengths) {
            if (edit.*length.present && length.qOffsetArm == edit.qOffsetArm && c.*gArmColumnOf(length.key) == column) {
                return gEditMemberName(i, length.key);
            }
        }
        if (edit.qHasRiserHeights && edit.qOffsetArm && column == c.offsetArmRiserHeight) {
            return gEditMemberName(i, "offsetArmRiserHeightsMm");
        }
    }
    return {};
}

}  // namespace zarncli
