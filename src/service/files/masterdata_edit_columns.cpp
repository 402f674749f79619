#include "service/files/masterdata_edit_columns.h"

#include <algorithm>
#include <map>
#include <span>
#include <string_view>
#include <type_traits>

#include "service/files/masterdata_rows.h"
#include "workbook/masterdata_size_cells.h"
#include "workbook/xlsx/xlsx_part_store.h"

namespace zarncli {

namespace {

// A column of a sheet, the member of a record that the load reads from it, and whether two
// records hold that member otherwise.
template <class TColumns, class TRecord>
struct TqColumnMember {
    std::int32_t TColumns::*column;
    std::string_view member;
    bool (*qDiffers)(const TRecord& before, const TRecord& after);
};

template <auto Field, class TRecord>
bool qFieldDiffers(const TRecord& before, const TRecord& after) {
    return !(before.*Field == after.*Field);
}

// The size text is written from the size values and the round flag; the record's own text is
// composed by the save, so those are what tell whether the cell gets a new text.
bool qSizeTextDiffers(const TqMold& before, const TqMold& after) {
    return before.sizeText != after.sizeText || before.statedDimensionsUm != after.statedDimensionsUm ||
           before.qCircleFootprint != after.qCircleFootprint;
}

// The owner of a data member: the record whose field `Field` is.
template <class T>
struct TqFieldOwner;
template <class TOwner, class TValue>
struct TqFieldOwner<TValue TOwner::*> {
    using type = TOwner;
};

template <auto Field, class TColumns, class TRecord = typename TqFieldOwner<decltype(Field)>::type>
constexpr TqColumnMember<TColumns, TRecord> gColumn(std::int32_t TColumns::*column, std::string_view member) {
    return {column, member, &qFieldDiffers<Field, TRecord>};
}

using TqMoldColumnMember = TqColumnMember<TqMoldSheetColumns, TqMold>;
using TqArmColumnMember = TqColumnMember<TqArmSheetColumns, TqArmSpec>;

// Every product column, in table order, with the mold member read from it.
constexpr TqMoldColumnMember kMoldColumnMembers[] = {
    gColumn<&TqMold::seq>(&TqMoldSheetColumns::seq, "seq"),
    gColumn<&TqMold::client>(&TqMoldSheetColumns::client, "client"),
    gColumn<&TqMold::name>(&TqMoldSheetColumns::name, "name"),
    gColumn<&TqMold::minimumStock>(&TqMoldSheetColumns::minimumStock, "minimumStock"),
    gColumn<&TqMold::moldCount>(&TqMoldSheetColumns::moldCount, "moldCount"),
    gColumn<&TqMold::partsPerCycle>(&TqMoldSheetColumns::partsPerCycle, "partsPerCycle"),
    gColumn<&TqMold::qCircleFootprint>(&TqMoldSheetColumns::footprintShape, "qCircleFootprint"),
    gColumn<&TqMold::geometrySourceKind>(&TqMoldSheetColumns::geometrySourceKind, "geometrySourceKind"),
    gColumn<&TqMold::shapeDefinitionId>(&TqMoldSheetColumns::shapeDefinitionId, "shapeDefinitionId"),
    gColumn<&TqMold::geometryAssetId>(&TqMoldSheetColumns::geometryAssetId, "geometryAssetId"),
    gColumn<&TqMold::geometryAssetRevision>(&TqMoldSheetColumns::geometryAssetRevision, "geometryAssetRevision"),
    gColumn<&TqMold::weightKg>(&TqMoldSheetColumns::weight, "weightKg"),
    {&TqMoldSheetColumns::size, "sizeText", &qSizeTextDiffers},
    gColumn<&TqMold::panelCount>(&TqMoldSheetColumns::panelCount, "panelCount"),
    gColumn<&TqMold::actualEquipment>(&TqMoldSheetColumns::actualEquipment, "actualEquipment"),
    gColumn<&TqMold::changeFrequency>(&TqMoldSheetColumns::changeFrequency, "changeFrequency"),
    gColumn<&TqMold::material>(&TqMoldSheetColumns::material, "material"),
    gColumn<&TqMold::baseWallThicknessMm>(&TqMoldSheetColumns::baseWallThickness, "baseWallThicknessMm"),
    gColumn<&TqMold::minimumMachine>(&TqMoldSheetColumns::minimumMachine, "minimumMachine"),
    gColumn<&TqMold::paramMatch>(&TqMoldSheetColumns::paramMatch, "paramMatch"),
    gColumn<&TqMold::otherFeatures>(&TqMoldSheetColumns::otherFeatures, "otherFeatures"),
    gColumn<&TqMold::colorHex>(&TqMoldSheetColumns::colour, "colorHex"),
    gColumn<&TqMold::footprintXUm>(&TqMoldSheetColumns::length, "footprintXMm"),
    gColumn<&TqMold::footprintZUm>(&TqMoldSheetColumns::width, "footprintZMm"),
    gColumn<&TqMold::heightUm>(&TqMoldSheetColumns::height, "heightMm"),
};

// Every equipment column, in table order, with the arm member read from it.
constexpr TqArmColumnMember kArmColumnMembers[] = {
    gColumn<&TqArmSpec::model>(&TqArmSheetColumns::model, "model"),
    gColumn<&TqArmSpec::rotationEnvelopeDiameterUm>(&TqArmSheetColumns::straightEnvelopeDia,
                                                    "rotationEnvelopeDiameterMm"),
    gColumn<&TqArmSpec::straightSpiderDiameterUm>(&TqArmSheetColumns::straightSpiderDia, "straightSpiderDiameterMm"),
    gColumn<&TqArmSpec::centerDeadHeightUm>(&TqArmSheetColumns::straightDeadHeight, "centerDeadHeightMm"),
    gColumn<&TqArmSpec::offsetArmVertDiameterUm>(&TqArmSheetColumns::offsetArmVertDia, "offsetArmVertDiameterMm"),
    gColumn<&TqArmSpec::offsetArmSpiderDiameterUm>(&TqArmSheetColumns::offsetArmSpiderDia, "offsetArmSpiderDiameterMm"),
    gColumn<&TqArmSpec::offsetArmSpiderYOffsetUm>(&TqArmSheetColumns::offsetArmSpiderY, "offsetArmSpiderYOffsetMm"),
    gColumn<&TqArmSpec::offsetArmHorzDiameterUm>(&TqArmSheetColumns::offsetArmHorzDia, "offsetArmHorzDiameterMm"),
    gColumn<&TqArmSpec::offsetArmRiserHeightsUm>(&TqArmSheetColumns::offsetArmRiserHeight, "offsetArmRiserHeightsMm"),
    gColumn<&TqArmSpec::maxLoadWeightKg>(&TqArmSheetColumns::maxLoadWeight, "maxLoadWeightKg"),
};

// The entry of `member` in a column table.
template <class TColumns, class TRecord, std::size_t N>
const TqColumnMember<TColumns, TRecord>& gEntryOf(const TqColumnMember<TColumns, TRecord> (&members)[N],
                                                  std::string_view member) {
    const auto* entry = std::find_if(std::begin(members), std::end(members),
                                     [&](const auto& candidate) { return candidate.member == member; });
    if (entry == std::end(members)) throw std::logic_error("masterdata column table lacks a member");
    return *entry;
}

// A member that a save writes for an edit, and the member of the edit that a refusal names.
struct TqWrittenMember {
    std::string_view member;
    std::string_view namedAt;
};

std::string gEditMemberName(std::size_t index, std::string_view key) {
    return "edits[" + std::to_string(index) + "]." + std::string(key);
}

bool qRefused(const std::string& name, const std::string& why, std::string& pathOut, std::string& messageOut) {
    pathOut = "$.params." + name;
    messageOut = name + " cannot be saved: " + why;
    return false;
}

// Why a member written in `column` cannot be saved there: the members read from it, in table order.
template <class TColumns, class TRecord, std::size_t N>
std::string gSharedColumnWhy(const TColumns& c, const TqColumnMember<TColumns, TRecord> (&members)[N],
                             std::int32_t column) {
    const auto readers = static_cast<std::size_t>(
        std::count_if(std::begin(members), std::end(members), [&](const auto& m) { return c.*m.column == column; }));
    std::string as;
    std::size_t k = 0;
    for (const auto& other : members) {
        if (c.*other.column != column) continue;
        as += k == 0 ? "as " : k + 1 == readers ? " and as " : ", as ";
        as += other.member;
        ++k;
    }
    return "the save writes column " + tqxlsx::gColumnLetters(column) + " for it, which the workbook reads " + as;
}

// Refuses the first written member that gets a new value in a column which a member outside
// `sent` is read from as well; true when there is none.
template <class TColumns, class TRecord, std::size_t N>
bool qColumnsOwn(const TColumns& c, const TqColumnMember<TColumns, TRecord> (&members)[N], const TRecord& before,
                 const TRecord& after, std::span<const TqWrittenMember> written, std::span<const std::string_view> sent,
                 std::size_t index, std::string& pathOut, std::string& messageOut) {
    for (const TqWrittenMember& member : written) {
        const TqColumnMember<TColumns, TRecord>& entry = gEntryOf(members, member.member);
        const std::int32_t column = c.*entry.column;
        if (column < 0 || !entry.qDiffers(before, after)) continue;
        bool qUnsentReader = false;
        for (const auto& other : members) {
            if (c.*other.column != column) continue;
            qUnsentReader = qUnsentReader || std::find(sent.begin(), sent.end(), other.member) == sent.end();
        }
        if (!qUnsentReader) continue;
        return qRefused(gEditMemberName(index, member.namedAt), gSharedColumnWhy(c, members, column), pathOut,
                        messageOut);
    }
    return true;
}

// The size members of a size edit that the save does not write: one read from a column that
// another size member owns is carried by the size text, and must read so; a column that several
// lengths share without an owner is written for none of them unless they agree, so a new value
// there cannot be saved: whatever the cell held, it would show the planner a length that one of
// its members no longer has, even where the next load takes the lengths from the size text.
bool qUnwrittenSizesHold(const TqMoldSheetColumns& c, const TqMold& before, const TqMold& after,
                         std::span<const TqWrittenMember> sizes, std::size_t index, std::string& pathOut,
                         std::string& messageOut) {
    if (sizes.empty()) return true;
    const std::uint32_t kept = gKeptLengths(before, after, c);
    const TqMoldLengthCells cells = gMoldLengthCells(after, c);
    const TqSizeCellsRead read = gSizeCellsRead(after, c);
    const std::int64_t extents[] = {after.footprintXUm, after.footprintZUm, after.heightUm};
    const std::int64_t readExtents[] = {read.footprintXUm, read.footprintZUm, read.heightUm};
    for (const TqWrittenMember& member : sizes) {
        const TqMoldColumnKey key = gEntryOf(kMoldColumnMembers, member.member).column;
        const std::int32_t column = c.*key;
        const TqMoldColumnKey owner = gSizeColumnOwner(c, column);
        const int length = giMoldLengthIndex(key);  // -1 for the size text
        const bool qAgreed = owner == nullptr && giWrittenLength(c, cells, column) >= 0;
        if (column < 0 || owner == key || qAgreed) continue;
        const std::string name = gEditMemberName(index, member.namedAt);
        if (owner == nullptr) {
            const auto k = static_cast<std::size_t>(length);
            if (length < 0 || (kept & gEditBit(kMoldLengthKeys[k].field)) != 0) continue;
            return qRefused(name, gSharedColumnWhy(c, kMoldColumnMembers, column), pathOut, messageOut);
        }
        // The member reads the owner's cell: harmless where the load takes it from elsewhere (a size
        // text of three values) or where that cell reads what the member holds.
        bool qReadOtherwise = read.sizeText != gMoldSizeText(after);
        if (length >= 0) {
            const auto k = static_cast<std::size_t>(length);
            qReadOtherwise =
                read.lengthsCm[k] != gSavedCentimetres(cells.micrometres[k]) && readExtents[k] != extents[k];
        }
        if (!qReadOtherwise) continue;
        const std::string what = member.namedAt == member.member ? std::string("it") : std::string(member.member);
        const std::string_view holder = std::find_if(std::begin(kMoldColumnMembers), std::end(kMoldColumnMembers),
                                                     [&](const TqMoldColumnMember& m) { return m.column == owner; })
                                            ->member;
        return qRefused(name,
                        "the workbook reads " + what + " from column " + tqxlsx::gColumnLetters(column) +
                            ", which holds " + std::string(holder),
                        pathOut, messageOut);
    }
    return true;
}

// The record at the position that an applied edit names: the snapshot holds one for every edit.
template <class TRecord>
const TRecord& gRecordAt(const std::vector<TRecord>& records, std::ptrdiff_t found) {
    if (found < 0) throw std::logic_error("an applied masterdata edit names no resident row");
    return records[static_cast<std::size_t>(found)];
}

// The members of a mold edit, by the flag that sends each.
struct TqSentMoldMember {
    bool TqServeMoldEdit::*present;
    std::string_view member;
};
constexpr TqSentMoldMember kSizeMembers[] = {{&TqServeMoldEdit::qHasFootprintX, "footprintXMm"},
                                             {&TqServeMoldEdit::qHasFootprintZ, "footprintZMm"},
                                             {&TqServeMoldEdit::qHasHeight, "heightMm"},
                                             {&TqServeMoldEdit::qHasCircleFootprint, "qCircleFootprint"}};
constexpr TqSentMoldMember kOwnMoldMembers[] = {{&TqServeMoldEdit::qHasWeight, "weightKg"},
                                                {&TqServeMoldEdit::qHasMoldCount, "moldCount"},
                                                {&TqServeMoldEdit::qHasGeometrySourceKind, "geometrySourceKind"},
                                                {&TqServeMoldEdit::qHasShapeDefinitionId, "shapeDefinitionId"},
                                                {&TqServeMoldEdit::qHasGeometryAssetId, "geometryAssetId"},
                                                {&TqServeMoldEdit::qHasGeometryAssetRevision, "geometryAssetRevision"}};
// What a size change writes: the three lengths and the size text, whatever of them it was sent.
constexpr std::string_view kSizeWrites[] = {"footprintXMm", "footprintZMm", "heightMm", "sizeText"};

bool qSizeEdit(const TqServeMoldEdit& edit) {
    return std::any_of(std::begin(kSizeMembers), std::end(kSizeMembers),
                       [&](const TqSentMoldMember& m) { return edit.*m.present; });
}

// Adds `member` to what the edits of one record send, once: the list stays as short as the
// members there are, however many edits the record has.
void oAddSent(std::vector<std::string_view>& sent, std::string_view member) {
    if (std::find(sent.begin(), sent.end(), member) == sent.end()) sent.push_back(member);
}

// The members that the edits of each mold's row send or write as a size change, by the mold's
// position in `before`.
std::map<std::ptrdiff_t, std::vector<std::string_view>> gSentMoldMembers(const std::vector<TqServeMoldEdit>& edits,
                                                                         const TqWorkbookData& before,
                                                                         const TqRecordRows& rows) {
    std::map<std::ptrdiff_t, std::vector<std::string_view>> sent;
    for (const TqServeMoldEdit& edit : edits) {
        std::vector<std::string_view>& members = sent[giMoldOfRow(before.molds, rows, edit.rowExcel)];
        if (qSizeEdit(edit)) {
            for (std::string_view member : kSizeWrites) oAddSent(members, member);
        }
        const auto oAdd = [&](std::span<const TqSentMoldMember> flags) {
            for (const TqSentMoldMember& m : flags) {
                if (edit.*m.present) oAddSent(members, m.member);
            }
        };
        oAdd(kSizeMembers);
        oAdd(kOwnMoldMembers);
    }
    return sent;
}

// The members that the edits of each arm specification send, by its position in `before`.
std::map<std::ptrdiff_t, std::vector<std::string_view>> gSentArmMembers(const std::vector<TqServeArmEdit>& edits,
                                                                        const TqWorkbookData& before,
                                                                        const TqRecordRows& rows) {
    std::map<std::ptrdiff_t, std::vector<std::string_view>> sent;
    for (const TqServeArmEdit& edit : edits) {
        std::vector<std::string_view>& members = sent[giArmOfRow(before.arms, rows, edit.rowExcel, edit.qOffsetArm)];
        if (edit.qHasMaxLoadWeight) oAddSent(members, "maxLoadWeightKg");
        for (const TqServeArmEditLength& length : kServeArmEditLengths) {
            if (edit.*length.present) oAddSent(members, length.key);
        }
        if (edit.qHasRiserHeights) oAddSent(members, "offsetArmRiserHeightsMm");
    }
    return sent;
}

}  // namespace

bool qServeMoldEditColumnsOwn(const TqWorkbookData& before, const TqWorkbookData& after,
                              const std::vector<TqServeMoldEdit>& edits, std::string& pathOut,
                              std::string& messageOut) {
    const TqMoldSheetColumns& c = before.moldColumns;
    const TqRecordRows beforeRows = gMoldRows(before.molds, edits.size());
    const TqRecordRows afterRows = gMoldRows(after.molds, edits.size());
    const std::map<std::ptrdiff_t, std::vector<std::string_view>> sentOf = gSentMoldMembers(edits, before, beforeRows);
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const TqServeMoldEdit& edit = edits[i];
        const std::ptrdiff_t found = giMoldOfRow(before.molds, beforeRows, edit.rowExcel);
        const TqMold& was = gRecordAt(before.molds, found);
        const TqMold& now = gRecordAt(after.molds, giMoldOfRow(after.molds, afterRows, edit.rowExcel));
        const std::vector<std::string_view>& sent = sentOf.at(found);
        std::vector<TqWrittenMember> sizes;
        std::vector<TqWrittenMember> written;
        if (qSizeEdit(edit)) {
            const TqMoldLengthCells cells = gMoldLengthCells(now, c);
            // A length the edit did not send, and the size text, are named at its first size member.
            const auto first = std::find_if(std::begin(kSizeMembers), std::end(kSizeMembers),
                                            [&](const TqSentMoldMember& m) { return edit.*m.present; });
            for (std::string_view member : kSizeWrites) {
                const auto own = std::find_if(std::begin(kSizeMembers), std::end(kSizeMembers),
                                              [&](const TqSentMoldMember& m) { return m.member == member; });
                const bool qOwn = own != std::end(kSizeMembers) && edit.*own->present;
                sizes.push_back({member, qOwn ? member : first->member});
                // A column shared by size members is written for its owner alone, and a Size
                // column that the name is read from too not at all where the length and
                // FootprintShape cells take what the edit changes.
                const TqMoldColumnKey key = gEntryOf(kMoldColumnMembers, member).column;
                const TqMoldColumnKey owner = gSizeColumnOwner(c, c.*key);
                if (key == &TqMoldSheetColumns::size && qNameColumnKeepsSizes(c, was, now)) continue;
                if (owner == key || (owner == nullptr && giWrittenLength(c, cells, c.*key) >= 0)) {
                    written.push_back(sizes.back());
                }
            }
        }
        for (const TqSentMoldMember& m : kOwnMoldMembers) {
            if (edit.*m.present) written.push_back({m.member, m.member});
        }
        if (!qColumnsOwn(c, kMoldColumnMembers, was, now, written, sent, i, pathOut, messageOut) ||
            !qUnwrittenSizesHold(c, was, now, sizes, i, pathOut, messageOut)) {
            return false;
        }
    }
    return true;
}

bool qServeArmEditColumnsOwn(const TqWorkbookData& before, const TqWorkbookData& after,
                             const std::vector<TqServeArmEdit>& edits, std::string& pathOut, std::string& messageOut) {
    const TqArmSheetColumns& c = before.armColumns;
    const TqRecordRows beforeRows = gArmRows(before.arms, edits.size());
    const TqRecordRows afterRows = gArmRows(after.arms, edits.size());
    const std::map<std::ptrdiff_t, std::vector<std::string_view>> sentOf = gSentArmMembers(edits, before, beforeRows);
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const TqServeArmEdit& edit = edits[i];
        std::vector<TqWrittenMember> written;
        if (edit.qHasMaxLoadWeight) written.push_back({"maxLoadWeightKg", "maxLoadWeightKg"});
        // The lengths of the other arm type are not written for this arm.
        for (const TqServeArmEditLength& length : kServeArmEditLengths) {
            if (edit.*length.present && length.qOffsetArm == edit.qOffsetArm) {
                written.push_back({length.key, length.key});
            }
        }
        if (edit.qHasRiserHeights && edit.qOffsetArm) {
            written.push_back({"offsetArmRiserHeightsMm", "offsetArmRiserHeightsMm"});
        }
        const std::ptrdiff_t found = giArmOfRow(before.arms, beforeRows, edit.rowExcel, edit.qOffsetArm);
        const TqArmSpec& was = gRecordAt(before.arms, found);
        const TqArmSpec& now = gRecordAt(after.arms, giArmOfRow(after.arms, afterRows, edit.rowExcel, edit.qOffsetArm));
        if (!qColumnsOwn(c, kArmColumnMembers, was, now, written, sentOf.at(found), i, pathOut, messageOut)) {
            return false;
        }
    }
    return true;
}

std::string gServeMoldEditMemberAt(const std::vector<TqServeMoldEdit>& edits, const TqMoldSheetColumns& c,
                                   std::int32_t row, std::int32_t column) {
    const bool qSizeCell =
        column == c.length || column == c.width || column == c.height || column == c.size || column == c.footprintShape;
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
            if (edit.*length.present && length.qOffsetArm == edit.qOffsetArm &&
                c.*gEntryOf(kArmColumnMembers, length.key).column == column) {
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
