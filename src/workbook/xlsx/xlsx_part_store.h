#pragma once
// The state behind the patching writer of XLSX packages and the services its operations share:
// changed parts kept as text by part path (looked up ignoring ASCII case), XML parts loaded
// changed copy first, documents turned into part text, the free names of new parts and
// relationships, content-type registration, and A1 cell references. The package reader uses the
// part loading and the cell references too.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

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
    // Worksheets parsed from this very package before (by a book's load), by lower-cased part
    // path; useSheet takes one instead of parsing the part again.
    std::map<std::string, pugi::xml_document> parsedSheets;
};

using XlsxTextOverride = std::pair<const std::string, std::string>;

// Loads a part from the package; a part that is not well-formed (or breaks the XML limits)
// gives "failed to parse xlsx XML part: " + path.
bool qLoadPackagePart(const XlsxZipReader& zip, const std::string& partPath, pugi::xml_document& doc,
                      std::wstring& error);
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

// Reads the leading column letters and row digits of an A1 reference into 0-based indexes;
// false for no letters, no row, row 0, or a cell outside the sheet. Bytes after the digits are
// ignored. The outputs change only on success.
bool qParseCellRef(std::string_view ref, std::int32_t& row, std::int32_t& column);
// Column letters in bijective base 26 (0 is A); a negative column has none.
std::string gColumnLetters(std::int32_t column);
std::string gCellRef(std::int32_t row, std::int32_t column);
// "$" column letters "$" row number, as a defined name refers to a cell.
std::string gAbsoluteCellRef(std::int32_t row, std::int32_t column);
std::string gRangeRef(std::int32_t firstRow, std::int32_t lastRow, std::int32_t firstColumn, std::int32_t lastColumn);

}  // namespace tqxlsx
