#pragma once
// Reads an XLSX package into plain records: the sheet names in workbook order and, per sheet,
// every cell with its kind and value. It understands the part of SpreadsheetML our workbooks
// use (the workbook with its relationships, the shared strings, the cells of "sheetData") and
// matches element and attribute names literally, without namespaces, but for a cell's formula,
// which it finds under any prefix bound to the spreadsheet namespace. It never writes.
// Worksheets and shared strings are read as XML streams, never as documents, and their cells and
// texts are kept compactly: a sheet of a million cells costs tens of megabytes, not hundreds.
// Rows and columns beyond the format's limits refuse the sheet, whether numbered or implied.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "workbook/xlsx/xlsx_part_store.h"
#include "workbook/xlsx/xlsx_xml_memory.h"
#include "workbook/xlsx/xlsx_zip_reader.h"

namespace tqxlsx {

struct XlsxProbeCell {
    bool qEmpty = true;
    bool qNumber = false;
    bool qBool = false;
    bool qBoolValue = false;
    double number = 0;
    std::wstring text;  // a number's text as written, "TRUE" / "FALSE" for a boolean
};

// The key of a cell: row in the high 32 bits, the column as unsigned in the low 32 bits.
inline std::int64_t gXlsxCellKey(std::int32_t row, std::int32_t column) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32 |
                                     static_cast<std::uint32_t>(column));
}

// The shared-string table of a package: each item's text as its runs give it, in UTF-8 with its
// "_xHHHH_" escapes still in it, all in one block.
struct XlsxSharedStrings {
    std::vector<char, XlsxLargeAllocator<char>> texts;
    std::vector<std::uint32_t, XlsxLargeAllocator<std::uint32_t>> ends;  // where item i ends in `texts`

    std::size_t size() const { return ends.size(); }
    std::string_view gRaw(std::size_t index) const;
};

// How a loaded cell holds its value. Texts are UTF-8 in the sheet's block (or the shared
// table's) and become wide text when read: plain texts as they are, run texts and shared strings
// with their escapes decoded.
enum class XlsxLoadedKind : std::uint8_t { Empty, Number, False, True, Text, RunText, Shared };

struct XlsxLoadedCell {
    std::int64_t key = 0;
    double number = 0;
    std::uint32_t textAt = 0;  // in the sheet's text block; a shared string's index
    std::uint32_t textBytes : 28 = 0;
    std::uint32_t kindBits : 4 = 0;

    XlsxLoadedKind kind() const { return static_cast<XlsxLoadedKind>(kindBits); }
};

// Sorts records by their `key`, stably, and keeps the last one read under each key, as a map
// would keep it, leaving out those that `qDropped` names.
template <class Records, class Dropped>
void oKeepLastOfEachKey(Records& records, Dropped qDropped) {
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if ((i + 1 < records.size() && records[i + 1].key == records[i].key) || qDropped(records[i])) {
            continue;
        }
        records[kept++] = std::move(records[i]);
    }
    records.resize(kept);
}

// How a cell holds a formula: one of its own, the master (the cell with the text and the range)
// or a member of a shared formula, an array formula over a range, or a data table.
enum class XlsxFormulaKind : std::uint8_t { Own, SharedMaster, SharedMember, Array, DataTable };

// The "f" element of a cell that has one, as the file holds it: its text, its shared index and
// its range lie one after another in the sheet's formula block (UTF-8, as in the element). Only
// such cells are kept, so a sheet without formulas costs nothing.
struct XlsxLoadedFormula {
    std::int64_t key = 0;
    std::uint32_t at = 0;
    std::uint32_t textBytes = 0;
    std::uint32_t siBytes = 0;  // the shared index of a shared formula
    std::uint32_t refBytes = 0;  // the range of a shared master, an array formula or a data table
    XlsxFormulaKind kind = XlsxFormulaKind::Own;
};

struct XlsxProbeSheet {
    bool qOk = false;
    std::wstring error;
    std::int32_t lastCol = 0;  // largest column + 1 over the cells that are not empty
    // Every cell element read that is not empty, in key order, one per key (the last read: an
    // empty cell read later under a key takes the cell before away). An empty cell reads exactly
    // as a missing one, so it takes no record: a sheet of millions of empty cells costs nothing.
    std::vector<XlsxLoadedCell, XlsxLargeAllocator<XlsxLoadedCell>> cells;
    std::vector<char, XlsxLargeAllocator<char>> texts;
    std::shared_ptr<const XlsxSharedStrings> sharedStrings;
    // The formulas of the cells, in key order, one per key (the last read), and their texts.
    std::vector<XlsxLoadedFormula, XlsxLargeAllocator<XlsxLoadedFormula>> formulas;
    std::vector<char, XlsxLargeAllocator<char>> formulaTexts;
    // A formula stands in a cell that is not read, since its row or cell, or the sheet data or
    // worksheet around it, is spelled with a namespace prefix: no save can tell what writing
    // any cell of the sheet does to it.
    bool qFormulasUnread = false;
    // The name of the root element as written where it is the spreadsheet's worksheet under a
    // namespace prefix ("x:worksheet"), as exporters that spell every element so write it: the
    // sheet then reads as no cells. Empty otherwise.
    std::string prefixedWorksheet;

    XlsxProbeCell gCell(std::int32_t row, std::int32_t column) const;
    void useCell(std::int32_t row, std::int32_t column, XlsxProbeCell cell);
    // The stored cell, or null; a read near the one before (the cells of a row, in any order, as
    // records are read row by row) takes a few steps from there.
    const XlsxLoadedCell* gLoaded(std::int32_t row, std::int32_t column) const;
    // The text of a stored cell as gCell gives it (a number's as written, "TRUE" or "FALSE").
    std::wstring gText(const XlsxLoadedCell& cell) const;
    // Whether that text is empty, without building it.
    bool qTextEmpty(const XlsxLoadedCell& cell) const;
    // The text, the shared index and the range of a stored formula.
    std::string_view gFormulaText(const XlsxLoadedFormula& formula) const;
    std::string_view gFormulaSi(const XlsxLoadedFormula& formula) const;
    std::string_view gFormulaRef(const XlsxLoadedFormula& formula) const;

    // Adds a cell as the reader finds it; oFinishCells puts them in key order afterwards.
    void oAddLoaded(std::int32_t row, std::int32_t column, XlsxLoadedCell cell);
    void oFinishCells();

    mutable std::size_t cursor = 0;
    bool qInKeyOrder = true;
};

struct XlsxProbeBook {
    bool qOk = false;
    std::wstring error;
    std::vector<std::wstring> sheetNames;
};

XlsxProbeBook gXlsxProbeBook(const std::wstring& path);
XlsxProbeSheet gXlsxProbeSheet(const std::wstring& path, std::int32_t sheetIndex);

// A part that the reader reads nothing of since its root element, the one it looks for, is spelled
// with a namespace prefix bound to that element's namespace ("x:workbook"), as exporters that so
// spell every element write it: the part's name as the package stores it and the root element's
// name as written (neither need be well-formed UTF-8).
struct XlsxPrefixedPart {
    std::string name;
    std::string element;
};

// The sheets of the workbook part through its relationships. `prefixed`, when given, gets the
// workbook part and then its relationships where either is spelled so, also when the list then
// cannot be read.
bool qReadXlsxSheetList(const XlsxZipReader& zip, std::vector<XlsxSheetRef>& sheets, std::wstring& error,
                        std::vector<XlsxPrefixedPart>* prefixed = nullptr);
// The text of a shared-string item "si" or an inline string "is", escapes decoded.
std::wstring gStringItemText(pugi::xml_node item);
// Appends the "t" texts under a node, phonetic runs left out.
void oAppendRunTexts(pugi::xml_node node, std::string& text);
// A run text (UTF-8) as wide text with its "_xHHHH_" escapes decoded, each to the character it
// names: "_x000D_" is the carriage return that Excel and the cell writer escape so, since the
// XML text itself holds every line end as a line feed. A character beyond U+FFFF comes as the
// escapes of its UTF-16 pair, a high one straight before a low one; an escape of half a pair on
// its own names no character and stays in the text as its seven characters.
std::wstring gDecodedRunText(std::string_view utf8);

// The shared-string table of an opened package; empty when the part is missing or not
// well-formed, which is not a failure. False only when the part would pass the package's read
// budget, which refuses the package. `prefixed`, when given, gets the part where its root is the
// table spelled with a prefix (XlsxPrefixedPart), which then reads as empty.
bool qReadXlsxSharedStrings(const XlsxZipReader& zip, XlsxSharedStrings& strings, std::wstring& error,
                            std::vector<XlsxPrefixedPart>* prefixed = nullptr);
// The cells of one sheet of an opened package, given its shared strings and sheet list: the
// sheet probe without opening the package again.
XlsxProbeSheet gXlsxProbeSheetOf(const XlsxZipReader& zip,
                                 const std::shared_ptr<const XlsxSharedStrings>& sharedStrings,
                                 const std::vector<XlsxSheetRef>& sheets, std::int32_t sheetIndex);

}  // namespace tqxlsx
