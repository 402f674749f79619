#pragma once
// The columns of the masterdata workbook and the tolerant cell readers of both workbooks. The
// factories keep their masterdata as ordinary spreadsheets, so no column has a fixed place:
// each is found by its header in the first row, compared with Chinese and English aliases
// after a normalisation that ignores blanks, brackets, a few punctuation marks and ASCII
// letter case. Sheet index 0 lists products and molds, sheet index 1 the equipment with its
// arm specifications; rows and columns are 0-based and row 0 is the header row.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "workbook/xlsx/xlsx_book.h"

// Column indexes of the product sheet, -1 where no header matched.
struct TqMoldSheetColumns {
    std::int32_t seq = -1;
    std::int32_t client = -1;
    std::int32_t name = -1;
    std::int32_t minimumStock = -1;
    std::int32_t moldCount = -1;
    std::int32_t partsPerCycle = -1;
    std::int32_t footprintShape = -1;
    std::int32_t geometrySourceKind = -1;
    std::int32_t shapeDefinitionId = -1;
    std::int32_t geometryAssetId = -1;
    std::int32_t geometryAssetRevision = -1;
    std::int32_t weight = -1;
    std::int32_t size = -1;
    std::int32_t panelCount = -1;
    std::int32_t actualEquipment = -1;
    std::int32_t changeFrequency = -1;
    std::int32_t material = -1;
    std::int32_t baseWallThickness = -1;
    std::int32_t minimumMachine = -1;
    std::int32_t paramMatch = -1;
    std::int32_t otherFeatures = -1;
    std::int32_t colour = -1;
    std::int32_t length = -1;
    std::int32_t width = -1;
    std::int32_t height = -1;
    // The keys above whose column the exact pass found (a header that is one of the key's aliases,
    // not one that merely holds an alias or lies within one), one bit per key in table order.
    std::uint32_t exactKeys = 0;
};

// Column indexes of the equipment sheet, -1 where no header matched.
struct TqArmSheetColumns {
    std::int32_t model = -1;
    std::int32_t straightEnvelopeDia = -1;
    std::int32_t straightSpiderDia = -1;
    std::int32_t straightDeadHeight = -1;
    std::int32_t offsetArmVertDia = -1;
    std::int32_t offsetArmSpiderDia = -1;
    std::int32_t offsetArmSpiderY = -1;
    std::int32_t offsetArmHorzDia = -1;
    std::int32_t offsetArmRiserHeight = -1;
    std::int32_t maxLoadWeight = -1;
};

// One equipment column in table order with the header that the write-back adds when it is
// missing (the English alias).
struct TqArmColumnHeader {
    std::int32_t TqArmSheetColumns::*column;
    const wchar_t* header;
};
std::span<const TqArmColumnHeader> gArmColumnHeaders();

// The normalised form of a header: ASCII white space, ( ) * - / : [ \ ] _ { } and the
// full-width （ ） ： dropped, ASCII letters lower-cased, every other character kept.
std::wstring gHeaderKey(std::wstring_view text);
// The first column whose header key equals an alias key, else the first whose key (3 or more
// characters) contains, or lies within, an alias key of 3 or more characters; -1 when none.
// Columns 0 to max(lastCol, 24) - 1 are examined; a null alias counts as empty.
std::int32_t giHeaderColumn(const tqxlsx::Sheet& sheet, std::span<const wchar_t* const> aliases);
// The columns of every key of the table, each as giHeaderColumn finds it, except that the partial
// match passes by a header that is an alias of another key of the same table: such a header names
// that key outright, and its column is that key's alone ("Length (cm)" holds hcm, an alias of
// Height, "H [cm]" lies within widthcm, an alias of Width). A header that names no key outright
// may still be found for several ("LengthWidth", "Size (Length x Width x Height)"). The name's
// aliases "Product", "Mold" and "Name" lie within the headers of the row's other members, so its
// partial match takes the header that its aliases cover most together ("Product Name" 11 before an
// earlier "Customer Name" 4 or "Product Code" 7), the leftmost among equals, and passes by a header
// where one alias of another key finds more of it than the name's aliases do ("Mold Weight (kg)"
// is the weight's, "Product Name (Colour)" and "Mold Name / Colour" the name's).
TqMoldSheetColumns gMoldSheetColumns(const tqxlsx::Sheet& sheet);

// One key of the product sheet, as the member of TqMoldSheetColumns that holds its column.
using TqMoldColumnKey = std::int32_t TqMoldSheetColumns::*;
// Whether the exact pass found the column of `key`.
bool qExactMoldColumn(const TqMoldSheetColumns& c, TqMoldColumnKey key);
// The size member (Length, Width, Height or Size) whose value a column holds: the only one of them
// read from it; where several are, the one whose alias the header is (the exact pass; on a loaded
// sheet no other key is read from such a column, but a column record may say otherwise), failing
// that Size when it is the Size column (a size header that names the lengths, "Size (Length x Width
// x Height)", holds the size text, which the load reads the lengths from first); null for none
// (also for a column that no size member is read from).
TqMoldColumnKey gSizeColumnOwner(const TqMoldSheetColumns& c, std::int32_t column);
// Whether the column of the size member `key` is there and holds its value.
bool qOwnsSizeColumn(const TqMoldSheetColumns& c, TqMoldColumnKey key);
// The equipment columns, found as gMoldSheetColumns finds the product ones.
TqArmSheetColumns gArmSheetColumns(const tqxlsx::Sheet& sheet);

// A number's text, a text trimmed, or empty text for an empty or boolean cell (and for a
// negative column, which stands for a column the sheet does not have).
std::wstring gCellText(const tqxlsx::Sheet& sheet, std::int32_t row, std::int32_t column);
// A number, a boolean as 1 or 0, a text that is wholly a number after trimming, else 0.
double gCellNumber(const tqxlsx::Sheet& sheet, std::int32_t row, std::int32_t column);
// Without leading and trailing space, tab, carriage return and line feed.
std::wstring gTrimmedText(std::wstring_view text);
