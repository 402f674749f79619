#pragma once
// The state behind the patching writer of XLSX packages and the services its operations share:
// changed parts kept as text by part path (looked up ignoring ASCII case), XML parts loaded
// changed copy first, documents turned into part text, the free names of new parts and
// relationships, content-type registration, and A1 cell references. The package reader uses the
// part loading and the cell references too.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "workbook/xlsx/xlsx_xml.h"
#include "workbook/xlsx/xlsx_xml_text.h"
#include "workbook/xlsx/xlsx_zip_reader.h"

namespace tqxlsx {

// Sheet rows and columns a reference may name: 1048576 rows, columns A to XFD.
inline constexpr std::int32_t kXlsxMaxRows = 1048576;
inline constexpr std::int32_t kXlsxMaxColumns = 16384;

// One sheet of a book: its name and the part path of its worksheet.
struct XlsxSheetRef {
    std::wstring name;
    std::string partPath;
};

// The range that the cells with a valid reference span, grown one cell at a time.
struct TqUsedRange {
    bool qAny = false;
    std::int32_t firstRow = 0;
    std::int32_t lastRow = 0;
    std::int32_t firstColumn = 0;
    std::int32_t lastColumn = 0;

    void oAdd(std::int32_t row, std::int32_t column) {
        if (!qAny) {
            firstRow = lastRow = row;
            firstColumn = lastColumn = column;
            qAny = true;
        }
        firstRow = std::min(firstRow, row);
        lastRow = std::max(lastRow, row);
        firstColumn = std::min(firstColumn, column);
        lastColumn = std::max(lastColumn, column);
    }
};

// The members of the active sheet's shared formulas by their shared index ("si"): of each cell,
// its first formula element where that is of type "shared" without a "ref", in sheet order. They
// are found in one walk of the sheet when the first master is emptied, so that emptying a master
// visits its own group and not every cell of the sheet; a sheet whose every row masters a formula
// of its own cost the rows times the cells before. A group leaves its list when its master is
// emptied; a member that then loses its formula shows the cell's next formula element, which joins
// the list of its own index. The elements of a cell emptied since are gone: they stay named in the
// lists and are passed over.
struct TqSharedFormulaMembers {
    std::map<std::string, std::vector<pugi::xml_node>, std::less<>> bySharedIndex;
    std::unordered_set<const pugi::xml_node_struct*> emptied;
};

struct XlsxPatchState {
    std::wstring error;  // last failure; a later success leaves it
    std::wstring sourcePath;
    XlsxZipReader zip;
    std::vector<XlsxSheetRef> sheetRefs;
    XlsxTextParts textOverrides;
    XlsxBinaryParts binaryOverrides;
    std::map<std::int32_t, std::int32_t> styleCache;
    std::map<std::int32_t, std::int32_t> borderStyleCache;
    std::set<std::string> mergeRefs;
    pugi::xml_document activeSheet;
    std::string activePartPath;
    std::int32_t activeIndex = 2147483647;  // no sheet chosen yet
    bool qSheetLoaded = false;
    // A cell was written or cleared: dependent formula results must be recomputed on opening.
    bool qCellsEdited = false;
    // A formula was dropped: the calculation chain would name a cell without one.
    bool qFormulaDropped = false;
    // Package parts that copies leave out (a calculation chain once a formula was dropped).
    std::vector<std::string> omittedParts;
    // The row of the last cell lookup in the active sheet, a starting point for the next one
    // while the rows of `activeSheet` ascend strictly (`qRowsOrdered`); null when unknown.
    pugi::xml_node rowCursor;
    bool qRowsOrdered = false;
    // What the commit of the active sheet must do, learnt when the sheet was normalised and kept
    // up by the cell edits since, so that the commit need not walk every cell of a large sheet
    // once more: the rows whose cells were out of column order then (no cell edit puts an ordered
    // row out of order; a removed row leaves the list), and the range that the cells span.
    std::vector<pugi::xml_node> disorderedRows;
    TqUsedRange usedRange;
    // Of every worksheet that a sheet's selection parsed from the package itself, by lower-cased
    // part path: whether an element of it has the local name "f", a formula with a prefix or
    // without, as the parse found. What reads the package may take it instead of the bytes.
    std::map<std::string, bool> packageSheetFormulas;
    // The formula elements of `activeSheet` spelled with a prefix that stands for the
    // spreadsheet namespace, found once the first such element is asked about. What was found
    // stays true while the sheet is active: no edit names an element with a prefix, and an edit
    // drops a declaration only together with the elements it is in scope for (a cell emptied).
    std::optional<TqPrefixedElements> prefixedFormulas;
    // Built when a master of the active sheet is first emptied; forgotten with the sheet, and when
    // its commit rebuilds rows, whose elements it names.
    std::optional<TqSharedFormulaMembers> sharedMembers;
};

using XlsxTextOverride = std::pair<const std::string, std::string>;

enum class TqPartRead : std::uint8_t { Ok, Failed, OverBudget };
// Reads an XML part of the package into a block from `allocate` (its bytes and one more, which
// the caller owns on every outcome; `data` stays null when none was taken) and counts it against
// the package's read budget (once per part) and the item limits: at most kXlsxMaxXmlItems cells,
// and as many shared strings, in the part, and kXlsxMaxPackageItems in the whole package. Over
// the budget, or over the items of the package: "xlsx package exceeds the read budget at part: "
// + path; over the items of the part: the parse failure's message. `counts` are the part's own.
// A part is refused before it is held whole: in UTF-8 or Latin-1 on its declared size alone
// (its text is at least as long as its bytes), in UTF-16 or UTF-32 as it is counted inflating.
TqPartRead gReadPackageXml(const XlsxZipReader& zip, const std::string& partPath, void* (*allocate)(std::size_t),
                           void*& data, std::size_t& size, TqXmlCounts& counts, std::wstring& error);
// Counts a part that a reader leaves unread against the package's read budget as reading it
// would, with the counts that reading the same bytes gave in another package (the entry of that
// package's budget): OverBudget, with the message of gReadPackageXml, exactly when reading it
// here would pass the budget. A part counted before counts nothing again.
TqPartRead gChargeUnreadPart(const XlsxZipReader& zip, const std::string& partPath, const TqXmlCounts& counts,
                             std::wstring& error);
// Loads a part from the package; a part that is not well-formed (or breaks the XML limits)
// gives "failed to parse xlsx XML part: " + path, one that would pass the package's read budget
// the message of gReadPackageXml. `formulaElement` as qParseXlsxXmlOwned tells it.
bool qLoadPackagePart(const XlsxZipReader& zip, const std::string& partPath, pugi::xml_document& doc,
                      std::wstring& error, bool* formulaElement = nullptr);
// Loads a part, its changed text first, else from the package; failures go to `book.error`.
bool qLoadXmlPart(XlsxPatchState& book, const std::string& partPath, pugi::xml_document& doc);
// The changed text that names the same part ignoring ASCII case, or null.
XlsxTextOverride* gFindTextOverride(XlsxPatchState& book, std::string_view partPath);
const XlsxTextOverride* gFindTextOverride(const XlsxPatchState& book, std::string_view partPath);
// Stores a part's text; an existing entry keeps the spelling of its first insertion.
void oPutTextOverride(XlsxPatchState& book, const std::string& partPath, std::string text);
// Stores the document's part text; false with "failed to write xlsx part: " + path when the
// text would exceed the part cap (nothing is stored then).
bool oPutXmlPart(XlsxPatchState& book, const std::string& partPath, const pugi::xml_document& doc);
// Whether the part exists as changed text, as a binary part or in the package.
bool qHasPart(const XlsxPatchState& book, std::string_view partPath);
// prefix + N + suffix for the smallest N from 1 to 99999 that names no part; empty when none.
std::string gNewPartPath(const XlsxPatchState& book, std::string_view prefix, std::string_view suffix);
// "rId" + one more than the largest "rIdN" of the relationships document.
std::string gNewRelationshipId(const pugi::xml_document& relationships);
// Registers a part's content type unless its part name (with leading "/") is registered.
bool qAddContentTypeOverride(XlsxPatchState& book, const std::string& partName, const std::string& contentType);

// Where a row number or a cell reference puts a row or cell: nowhere (the text does not place
// it), on the sheet, or beyond its last row or column, which the format cannot hold.
enum class TqXlsxPlace : std::uint8_t { None, OnSheet, Beyond };
// A row's "r" read as pugixml reads an integer attribute (white space, a sign, decimal or "0x"
// digits, held to 32 bits): 1 to kXlsxMaxRows places the row (0-based in `row`), more is beyond.
TqXlsxPlace gRowNumberPlace(std::string_view r, std::int32_t& row);
// The leading column letters and row digits of an A1 reference as 0-based indexes; None for no
// letters, no digits or row 0. Bytes after the digits are ignored. The outputs change only when
// the cell is on the sheet.
TqXlsxPlace gCellRefPlace(std::string_view ref, std::int32_t& row, std::int32_t& column);
// gCellRefPlace is OnSheet.
bool qParseCellRef(std::string_view ref, std::int32_t& row, std::int32_t& column);
// "xlsx cell out of range: " + part + "!" + what + " in " + path, `what` cut to 40 bytes.
std::wstring gOutOfSheetMessage(const std::wstring& path, const std::string& partPath, std::string_view what);
// Column letters in bijective base 26 (0 is A); a negative column has none.
std::string gColumnLetters(std::int32_t column);
std::string gCellRef(std::int32_t row, std::int32_t column);
// "$" column letters "$" row number, as a defined name refers to a cell.
std::string gAbsoluteCellRef(std::int32_t row, std::int32_t column);
std::string gRangeRef(std::int32_t firstRow, std::int32_t lastRow, std::int32_t firstColumn, std::int32_t lastColumn);

}  // namespace tqxlsx
