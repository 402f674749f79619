#pragma once
// Reads an XLSX package into plain records: the sheet names in workbook order and, per sheet,
// every cell with its kind and value. It understands the part of SpreadsheetML our workbooks
// use (the workbook with its relationships, the shared strings, the cells of "sheetData") and
// matches element and attribute names literally, without namespaces. It never writes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "workbook/xlsx/xlsx_part_store.h"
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

struct XlsxProbeSheet {
    bool qOk = false;
    std::wstring error;
    std::int32_t lastCol = 0;  // largest column + 1 over the cells that are not empty
    std::map<std::int64_t, XlsxProbeCell> cells;

    XlsxProbeCell gCell(std::int32_t row, std::int32_t column) const;
    void useCell(std::int32_t row, std::int32_t column, XlsxProbeCell cell);
};

struct XlsxProbeBook {
    bool qOk = false;
    std::wstring error;
    std::vector<std::wstring> sheetNames;
};

XlsxProbeBook gXlsxProbeBook(const std::wstring& path);
XlsxProbeSheet gXlsxProbeSheet(const std::wstring& path, std::int32_t sheetIndex);

// The sheets of the workbook part through its relationships.
bool qReadXlsxSheetList(const XlsxZipReader& zip, std::vector<XlsxSheetRef>& sheets, std::wstring& error);
// The text of a shared-string item "si" or an inline string "is", escapes decoded.
std::wstring gStringItemText(pugi::xml_node item);
// Appends the "t" texts under a node, phonetic runs left out.
void oAppendRunTexts(pugi::xml_node node, std::string& text);

// The shared-string table of an opened package; empty when the part is missing or not
// well-formed, which is not a failure.
std::vector<std::wstring> gXlsxSharedStrings(const XlsxZipReader& zip);
// The cells of one sheet of an opened package, given its shared strings and sheet list: the
// sheet probe without opening the package again.
XlsxProbeSheet gXlsxProbeSheetOf(const XlsxZipReader& zip, const std::vector<std::wstring>& sharedStrings,
                                 const std::vector<XlsxSheetRef>& sheets, std::int32_t sheetIndex);
// The same, leaving the parsed worksheet in `parsed` (reset when the probe fails).
XlsxProbeSheet gXlsxProbeSheetOf(const XlsxZipReader& zip, const std::vector<std::wstring>& sharedStrings,
                                 const std::vector<XlsxSheetRef>& sheets, std::int32_t sheetIndex,
                                 pugi::xml_document& parsed);

}  // namespace tqxlsx
