#include "workbook/masterdata_columns.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "foundation/ascii.h"
#include "workbook/xlsx/xlsx_number.h"

namespace {

using TqAliases = std::array<const wchar_t*, 6>;

struct TqMoldColumnAliases {
    std::int32_t TqMoldSheetColumns::*column;
    TqAliases aliases;
};

constexpr std::array<TqMoldColumnAliases, 25> kMoldColumns{{
    {&TqMoldSheetColumns::seq, {L"序号", L"Seq"}},
    {&TqMoldSheetColumns::client, {L"客户", L"Client"}},
    {&TqMoldSheetColumns::name, {L"产品名称", L"产品名", L"Name", L"Product", L"Mold"}},
    {&TqMoldSheetColumns::minimumStock, {L"最低库存数量", L"最低库存", L"MinimumStock"}},
    {&TqMoldSheetColumns::moldCount, {L"模具总数", L"模具数", L"MoldCount"}},
    {&TqMoldSheetColumns::partsPerCycle, {L"一模出件数", L"单模产出", L"PartsPerCycle"}},
    {&TqMoldSheetColumns::footprintShape, {L"底面形状", L"形状", L"FootprintShape"}},
    {&TqMoldSheetColumns::geometrySourceKind, {L"GeometrySourceKind"}},
    {&TqMoldSheetColumns::shapeDefinitionId, {L"ShapeDefinitionId"}},
    {&TqMoldSheetColumns::geometryAssetId, {L"GeometryAssetId", L"CustomShapeAssetId"}},
    {&TqMoldSheetColumns::geometryAssetRevision, {L"GeometryAssetRevision", L"CustomShapeAssetRevision"}},
    {&TqMoldSheetColumns::weight, {L"模具重量", L"重", L"Weight", L"WeightKg"}},
    {&TqMoldSheetColumns::size, {L"开模后最大尺寸", L"尺寸", L"规格", L"Size", L"SizeCm"}},
    {&TqMoldSheetColumns::panelCount, {L"模板片数", L"片数", L"PanelCount"}},
    {&TqMoldSheetColumns::actualEquipment, {L"实际设备", L"ActualEquipment"}},
    {&TqMoldSheetColumns::changeFrequency, {L"换模频率", L"ChangeFrequency"}},
    {&TqMoldSheetColumns::material, {L"原材料", L"Material"}},
    {&TqMoldSheetColumns::baseWallThickness, {L"基础壁厚", L"BaseWallThickness"}},
    {&TqMoldSheetColumns::minimumMachine, {L"最小使用设备", L"MinimumMachine"}},
    {&TqMoldSheetColumns::paramMatch, {L"参数匹配", L"ParamMatch"}},
    {&TqMoldSheetColumns::otherFeatures, {L"其他特性", L"OtherFeatures"}},
    {&TqMoldSheetColumns::colour, {L"颜色", L"Color", L"Colour"}},
    {&TqMoldSheetColumns::length, {L"长", L"长(cm)", L"L", L"Lcm", L"Length", L"LengthCm"}},
    {&TqMoldSheetColumns::width, {L"宽", L"宽(cm)", L"W", L"Wcm", L"Width", L"WidthCm"}},
    {&TqMoldSheetColumns::height, {L"高", L"高(cm)", L"H", L"Hcm", L"Height", L"HeightCm"}},
}};

struct TqArmColumnAliases {
    TqArmColumnHeader column;
    TqAliases aliases;
};

const std::array<TqArmColumnAliases, 10> kArmColumns{{
    {{&TqArmSheetColumns::model, L"Model"}, {L"设备型号", L"型号", L"Model"}},
    {{&TqArmSheetColumns::straightEnvelopeDia, L"StraightEnvelopeDiaMm"},
     {L"直臂加热室回转空间直径/mm", L"StraightEnvelopeDiaMm"}},
    {{&TqArmSheetColumns::straightSpiderDia, L"StraightSpiderDiaMm"}, {L"直臂模盘直径/mm", L"StraightSpiderDiaMm"}},
    {{&TqArmSheetColumns::straightDeadHeight, L"StraightDeadHeightMm"},
     {L"直臂无效空间高/mm", L"StraightDeadHeightMm"}},
    {{&TqArmSheetColumns::offsetArmVertDia, L"OffsetArmVertDiaMm"},
     {L"L臂回转空间纵向直径/mm", L"OffsetArmVertDiaMm"}},
    {{&TqArmSheetColumns::offsetArmSpiderDia, L"OffsetArmSpiderDiaMm"}, {L"L臂模盘直径/mm", L"OffsetArmSpiderDiaMm"}},
    {{&TqArmSheetColumns::offsetArmSpiderY, L"OffsetArmSpiderYMm"}, {L"L臂模盘Y/mm", L"OffsetArmSpiderYMm"}},
    {{&TqArmSheetColumns::offsetArmHorzDia, L"OffsetArmHorzDiaMm"},
     {L"L臂回转空间横向直径/mm", L"OffsetArmHorzDiaMm"}},
    {{&TqArmSheetColumns::offsetArmRiserHeight, L"OffsetArmRiserHeightMm"},
     {L"L臂增高架高/mm", L"OffsetArmRiserHeightMm"}},
    {{&TqArmSheetColumns::maxLoadWeight, L"MaxLoadWeightKg"}, {L"最大承载重量", L"承载重量", L"MaxLoadWeightKg"}},
}};

const std::array<TqArmColumnHeader, 10> kArmHeaders = [] {
    std::array<TqArmColumnHeader, 10> headers{};
    for (std::size_t i = 0; i < kArmColumns.size(); ++i) {
        headers[i] = kArmColumns[i].column;
    }
    return headers;
}();

bool qDroppedFromKey(wchar_t c) {
    if (zarncli::qAsciiSpace(c)) {
        return true;
    }
    switch (c) {
        case L'(': case L')': case L'*': case L'-': case L'/': case L':':
        case L'[': case L'\\': case L']': case L'_': case L'{': case L'}':
        case L'\uFF08': case L'\uFF09': case L'\uFF1A': return true;
        default: return false;
    }
}

// The header keys of row 0, computed once for all the column keys of a sheet.
std::vector<std::wstring> gHeaderKeys(const tqxlsx::Sheet& sheet) {
    const std::int32_t columns = std::max<std::int32_t>(sheet.lastCol(), 24);
    std::vector<std::wstring> keys(static_cast<std::size_t>(columns));
    for (std::int32_t column = 0; column < columns; ++column) {
        keys[static_cast<std::size_t>(column)] = gHeaderKey(gCellText(sheet, 0, column));
    }
    return keys;
}

std::vector<std::wstring> gAliasKeys(std::span<const wchar_t* const> aliases) {
    std::vector<std::wstring> aliasKeys;
    for (const wchar_t* alias : aliases) {
        aliasKeys.push_back(alias == nullptr ? std::wstring() : gHeaderKey(alias));
    }
    return aliasKeys;
}

// The first column whose header key is one of the alias keys, -1 for none.
std::int32_t giExactColumn(const std::vector<std::wstring>& keys, const std::vector<std::wstring>& aliasKeys) {
    for (std::size_t column = 0; column < keys.size(); ++column) {
        const std::wstring& key = keys[column];
        if (!key.empty() && std::find(aliasKeys.begin(), aliasKeys.end(), key) != aliasKeys.end()) {
            return static_cast<std::int32_t>(column);
        }
    }
    return -1;
}

// How much of a header key an alias key finds in part: the alias where the header holds it, the
// whole header where it lies within the alias, 0 where neither or where either has fewer than 3
// characters. Where the alias holds the header, the header is all it accounts for, however long the
// alias is ("MoldCount" finds the three letters of a header "Mol", no more than "Mold" does).
std::size_t gPartialMatchLength(const std::wstring& key, const std::wstring& alias) {
    if (key.size() < 3 || alias.size() < 3) return 0;
    if (key.find(alias) != std::wstring::npos) return alias.size();
    return alias.find(key) != std::wstring::npos ? key.size() : 0;
}

// For each column, the keys of a table (as bits by their place in it) that its header names
// outright: its header key is one of their aliases.
using TqNamedKeys = std::vector<std::uint32_t>;

// Whether the header of `column` names a key other than `self` outright: such a header is that
// key's column alone ("Length (cm)" holds hcm, an alias of Height, but it is the length's), as the
// exact pass wins over a partial match in an earlier column.
bool qNamesAnotherKey(const TqNamedKeys* named, std::size_t column, std::uint32_t self) {
    return named != nullptr && ((*named)[column] & ~self) != 0;
}

// `exact`, when given, tells whether the exact pass found the column. `named`, when given, holds
// the keys that each header names outright, and `self` the bit of the key sought: the partial pass
// passes by a header that names another key outright.
std::int32_t giColumnOfKeys(const std::vector<std::wstring>& keys, std::span<const wchar_t* const> aliases,
                            bool* exact = nullptr, const TqNamedKeys* named = nullptr, std::uint32_t self = 0) {
    const std::vector<std::wstring> aliasKeys = gAliasKeys(aliases);
    if (const std::int32_t column = giExactColumn(keys, aliasKeys); column >= 0) {
        if (exact != nullptr) *exact = true;
        return column;
    }
    for (std::size_t column = 0; column < keys.size(); ++column) {
        if (qNamesAnotherKey(named, column, self)) continue;
        for (const std::wstring& alias : aliasKeys) {
            if (gPartialMatchLength(keys[column], alias) > 0) return static_cast<std::int32_t>(column);
        }
    }
    return -1;
}

std::span<const wchar_t* const> gPresentAliases(const TqAliases& aliases) {
    const auto end = std::find(aliases.begin(), aliases.end(), nullptr);
    return {aliases.data(), static_cast<std::size_t>(end - aliases.begin())};
}

template <class TEntry, std::size_t N>
TqNamedKeys gNamedKeys(const std::vector<std::wstring>& keys, const std::array<TEntry, N>& table) {
    static_assert(N <= 32, "one bit per key");
    std::unordered_map<std::wstring, std::uint32_t> byAlias;
    for (std::size_t i = 0; i < N; ++i) {
        for (const wchar_t* alias : gPresentAliases(table[i].aliases)) {
            byAlias[gHeaderKey(alias)] |= std::uint32_t{1} << i;
        }
    }
    TqNamedKeys named(keys.size(), 0);
    for (std::size_t column = 0; column < keys.size(); ++column) {
        const auto found = keys[column].empty() ? byAlias.end() : byAlias.find(keys[column]);
        if (found != byAlias.end()) named[column] = found->second;
    }
    return named;
}

constexpr std::size_t kNameKey = 2;
static_assert(kMoldColumns[kNameKey].column == &TqMoldSheetColumns::name);

// How much of a header key the name's aliases cover together: the length each finds in part
// (gPartialMatchLength) added, each alias once, and one that lies within another alias found in
// the header not again ("Product Name" 11, "Mold Name" 8, "Product Code" 7, "Customer Name" 4;
// "产品名称" 4, its "产品名" inside it).
std::size_t gNameClaim(const std::wstring& key, const std::vector<std::wstring>& aliasKeys) {
    std::array<std::size_t, std::tuple_size_v<TqAliases>> found{};
    for (std::size_t i = 0; i < aliasKeys.size(); ++i) found[i] = gPartialMatchLength(key, aliasKeys[i]);
    std::size_t claim = 0;
    for (std::size_t i = 0; i < aliasKeys.size(); ++i) {
        if (found[i] == 0) continue;
        bool qWithinFound = false;
        for (std::size_t j = 0; j < aliasKeys.size() && !qWithinFound; ++j) {
            qWithinFound = j != i && found[j] > 0 && aliasKeys[j].size() > aliasKeys[i].size() &&
                           aliasKeys[j].find(aliasKeys[i]) != std::wstring::npos;
        }
        if (!qWithinFound) claim += found[i];
    }
    return claim;
}

// The name's column. Its aliases "Product" and "Mold" name what the whole row is about, so they lie
// within the headers of many of its members ("Mold Weight (kg)", "MoldCount (pcs)", "Mold Colour"),
// and so do other members' aliases within a name header ("Product Name (Colour)", "Name & Size"),
// and "Name" lies within headers that name something else by its name ("Customer Name"). After the
// exact pass, the column is therefore the header that names the mold most: the one with the largest
// claim (gNameClaim), the leftmost among equals, so that "Product Name" wins over an earlier
// "Customer Name", "Mold No." or "Product Code". A header is passed by where it names another key
// outright, or where one alias of another key finds more of it than the name's claim, whether or
// not that key took the column: weight (6) over mold (4) in "Mold Weight (kg)", and "Name / Weight"
// stays nameless, warned, rather than wrongly named; but "Mold Name / Colour" (8 over 6) and
// "Product Name (Colour)" (11 over 6) are the name's, and a tie (name and size, 4 each) in
// "Name & Size" stays the name's too.
std::int32_t giNameColumn(const std::vector<std::wstring>& keys, const TqNamedKeys& named, bool& exact) {
    const std::vector<std::wstring> aliasKeys = gAliasKeys(gPresentAliases(kMoldColumns[kNameKey].aliases));
    if (const std::int32_t column = giExactColumn(keys, aliasKeys); column >= 0) {
        exact = true;
        return column;
    }
    std::vector<std::wstring> otherAliasKeys;
    for (std::size_t i = 0; i < kMoldColumns.size(); ++i) {
        if (i == kNameKey) continue;
        for (std::wstring& alias : gAliasKeys(gPresentAliases(kMoldColumns[i].aliases))) {
            if (alias.size() >= 3) otherAliasKeys.push_back(std::move(alias));
        }
    }
    const std::uint32_t self = std::uint32_t{1} << kNameKey;
    std::int32_t best = -1;
    std::size_t bestClaim = 0;
    for (std::size_t column = 0; column < keys.size(); ++column) {
        const std::size_t claim = gNameClaim(keys[column], aliasKeys);
        // Only a claim above the best so far can change the column: the others' aliases are tried
        // there alone.
        if (claim <= bestClaim || qNamesAnotherKey(&named, column, self)) continue;
        const bool qOutnamed = std::any_of(otherAliasKeys.begin(), otherAliasKeys.end(), [&](const std::wstring& alias) {
            return gPartialMatchLength(keys[column], alias) > claim;
        });
        if (qOutnamed) continue;
        best = static_cast<std::int32_t>(column);
        bestClaim = claim;
    }
    return best;
}

}  // namespace

std::span<const TqArmColumnHeader> gArmColumnHeaders() { return kArmHeaders; }

std::wstring gHeaderKey(std::wstring_view text) {
    std::wstring key;
    key.reserve(text.size());
    for (const wchar_t c : text) {
        if (!qDroppedFromKey(c)) {
            key += zarncli::gAsciiLower(c);
        }
    }
    return key;
}

std::int32_t giHeaderColumn(const tqxlsx::Sheet& sheet, std::span<const wchar_t* const> aliases) {
    return giColumnOfKeys(gHeaderKeys(sheet), aliases);
}

TqMoldSheetColumns gMoldSheetColumns(const tqxlsx::Sheet& sheet) {
    const std::vector<std::wstring> keys = gHeaderKeys(sheet);
    const TqNamedKeys named = gNamedKeys(keys, kMoldColumns);
    TqMoldSheetColumns columns;
    for (std::size_t i = 0; i < kMoldColumns.size(); ++i) {
        bool qExact = false;
        const std::uint32_t self = std::uint32_t{1} << i;
        columns.*kMoldColumns[i].column =
            i == kNameKey ? giNameColumn(keys, named, qExact)
                          : giColumnOfKeys(keys, gPresentAliases(kMoldColumns[i].aliases), &qExact, &named, self);
        if (qExact) columns.exactKeys |= self;
    }
    return columns;
}

bool qExactMoldColumn(const TqMoldSheetColumns& c, TqMoldColumnKey key) {
    for (std::size_t i = 0; i < kMoldColumns.size(); ++i) {
        if (kMoldColumns[i].column == key) return (c.exactKeys >> i & 1) != 0;
    }
    return false;
}

TqMoldColumnKey gSizeColumnOwner(const TqMoldSheetColumns& c, std::int32_t column) {
    constexpr TqMoldColumnKey kSizeKeys[] = {&TqMoldSheetColumns::length, &TqMoldSheetColumns::width,
                                             &TqMoldSheetColumns::height, &TqMoldSheetColumns::size};
    if (column < 0) return nullptr;
    TqMoldColumnKey only = nullptr;
    int readers = 0;
    for (const TqMoldColumnKey key : kSizeKeys) {
        if (c.*key != column) continue;
        ++readers;
        only = key;
        // Aliases of different keys never share a header key, so one exact match at most.
        if (qExactMoldColumn(c, key)) return key;
    }
    if (readers == 1) return only;
    return c.size == column ? &TqMoldSheetColumns::size : nullptr;
}

bool qOwnsSizeColumn(const TqMoldSheetColumns& c, TqMoldColumnKey key) {
    return c.*key >= 0 && gSizeColumnOwner(c, c.*key) == key;
}

TqArmSheetColumns gArmSheetColumns(const tqxlsx::Sheet& sheet) {
    const std::vector<std::wstring> keys = gHeaderKeys(sheet);
    const TqNamedKeys named = gNamedKeys(keys, kArmColumns);
    TqArmSheetColumns columns;
    for (std::size_t i = 0; i < kArmColumns.size(); ++i) {
        columns.*kArmColumns[i].column.column = giColumnOfKeys(keys, gPresentAliases(kArmColumns[i].aliases),
                                                               nullptr, &named, std::uint32_t{1} << i);
    }
    return columns;
}

std::wstring gCellText(const tqxlsx::Sheet& sheet, std::int32_t row, std::int32_t column) {
    if (column < 0) {
        return {};
    }
    switch (sheet.cellType(row, column)) {
        case tqxlsx::kCellNumber: return tqxlsx::gNumberText(sheet.readNum(row, column));
        case tqxlsx::kCellText: return gTrimmedText(sheet.readText(row, column));
        default: return {};
    }
}

double gCellNumber(const tqxlsx::Sheet& sheet, std::int32_t row, std::int32_t column) {
    if (column < 0) {
        return 0;
    }
    switch (sheet.cellType(row, column)) {
        case tqxlsx::kCellNumber:
        case tqxlsx::kCellBool: return sheet.readNum(row, column);
        case tqxlsx::kCellText: {
            double value = 0;
            return tqxlsx::qTryParseNumber(gCellText(sheet, row, column), value) ? value : 0;
        }
        default: return 0;
    }
}

std::wstring gTrimmedText(std::wstring_view text) {
    const auto blank = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; };
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && blank(text[first])) {
        ++first;
    }
    while (last > first && blank(text[last - 1])) {
        --last;
    }
    return std::wstring(text.substr(first, last - first));
}
