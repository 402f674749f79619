#include "workbook/xlsx/xlsx_package_reader.h"

#include <cstring>

#include "foundation/ascii.h"
#include "foundation/utf8.h"
#include "workbook/xlsx/xlsx_number.h"

namespace tqxlsx {

namespace {

// The part path of a relationship target: leading slashes dropped, and "xl/" put in front
// unless the target already starts there (in any case). Nothing else is resolved.
std::string gSheetPartPath(std::string target) {
    if (target.empty()) {
        return target;
    }
    target.erase(0, target.find_first_not_of('/') == std::string::npos ? target.size() : target.find_first_not_of('/'));
    if (zarncli::gAsciiLowerText(target.substr(0, 3)) == "xl/") {
        return target;
    }
    return "xl/" + target;
}

// strtol in base 10 on the classic rules: white space, a sign, digits; no digits read as 0.
// A value outside 32 bits names no shared string.
std::int64_t gSharedStringIndex(const char* text) {
    const char* p = text;
    while (zarncli::qAsciiSpace(*p)) {
        ++p;
    }
    const bool qNegative = *p == '-';
    p += (*p == '-' || *p == '+') ? 1 : 0;
    std::int64_t value = 0;
    for (; zarncli::qAsciiDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        if (value > 0x7FFFFFFFLL + 1) {
            return -1;
        }
    }
    return qNegative ? -value : value;
}

XlsxProbeCell gReadCell(pugi::xml_node c, const std::vector<std::wstring>& sharedStrings) {
    XlsxProbeCell cell;
    const char* t = c.attribute("t").as_string();
    const char* v = c.child_value("v");
    if (std::strcmp(t, "b") == 0) {
        cell.qEmpty = false;
        cell.qBool = true;
        cell.qBoolValue = std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0 || std::strcmp(v, "TRUE") == 0;
        cell.text = cell.qBoolValue ? L"TRUE" : L"FALSE";
    } else if (std::strcmp(t, "inlineStr") == 0) {
        if (pugi::xml_node is = c.child("is")) {
            cell.text = gStringItemText(is);
        }
        cell.qEmpty = cell.text.empty();
    } else if (std::strcmp(t, "s") == 0) {
        const std::int64_t index = gSharedStringIndex(v);
        if (index >= 0 && index < static_cast<std::int64_t>(sharedStrings.size())) {
            cell.qEmpty = false;
            cell.text = sharedStrings[static_cast<std::size_t>(index)];
        }
    } else if (std::strcmp(t, "e") == 0) {
        // error values are not kept
    } else if (std::strcmp(t, "str") == 0) {
        if (*v != '\0') {
            cell.qEmpty = false;
            cell.text = gWideFromUtf8(v);
        }
    } else if (*v != '\0') {
        cell.qEmpty = false;
        cell.qNumber = qTryParseNumberUtf8(v, cell.number);
        cell.text = gWideFromUtf8(v);
    }
    return cell;
}

// The row of a "row" element: its "r" when 1 or more, else the row of its first cell with a
// usable reference, else the implied row.
std::int32_t gRowIndex(pugi::xml_node row, std::int32_t impliedRow) {
    const int r = row.attribute("r").as_int();
    if (r >= 1) {
        return r - 1;
    }
    for (pugi::xml_node c : row.children("c")) {
        std::int32_t cellRow = 0;
        std::int32_t cellColumn = 0;
        if (qParseCellRef(c.attribute("r").as_string(), cellRow, cellColumn)) {
            return cellRow;
        }
    }
    return impliedRow;
}

}  // namespace

XlsxProbeCell XlsxProbeSheet::gCell(std::int32_t row, std::int32_t column) const {
    const auto found = cells.find(gXlsxCellKey(row, column));
    return found == cells.end() ? XlsxProbeCell{} : found->second;
}

void XlsxProbeSheet::useCell(std::int32_t row, std::int32_t column, XlsxProbeCell cell) {
    if (!cell.qEmpty && column >= lastCol) {
        lastCol = column == 2147483647 ? column : column + 1;
    }
    // Cells of a sheet arrive in key order: with the end as hint each one is stored in constant time.
    cells.insert_or_assign(cells.end(), gXlsxCellKey(row, column), std::move(cell));
}

bool qReadXlsxSheetList(const XlsxZipReader& zip, std::vector<XlsxSheetRef>& sheets, std::wstring& error) {
    pugi::xml_document workbook;
    pugi::xml_document rels;
    if (!qLoadPackagePart(zip, "xl/workbook.xml", workbook, error) ||
        !qLoadPackagePart(zip, "xl/_rels/workbook.xml.rels", rels, error)) {
        return false;
    }
    std::map<std::string, std::string> targets;
    for (pugi::xml_node rel : rels.child("Relationships").children("Relationship")) {
        targets[rel.attribute("Id").as_string()] = rel.attribute("Target").as_string();
    }
    std::vector<XlsxSheetRef> found;
    for (pugi::xml_node sheet : workbook.child("workbook").child("sheets").children("sheet")) {
        std::wstring name = gWideFromUtf8(sheet.attribute("name").as_string());
        const auto target = targets.find(sheet.attribute("r:id").as_string());
        if (target == targets.end()) {
            error = L"missing workbook relationship for sheet: " + name;
            return false;
        }
        found.push_back({std::move(name), gSheetPartPath(target->second)});
    }
    sheets = std::move(found);
    return true;
}

void oAppendRunTexts(pugi::xml_node node, std::string& text) {
    const char* name = node.name();
    if (std::strcmp(name, "rPh") == 0 || std::strcmp(name, "phoneticPr") == 0) {
        return;
    }
    if (std::strcmp(name, "t") == 0) {
        text += node.child_value();
    }
    // Nesting is bounded by the XML parse, so the recursion is too.
    for (pugi::xml_node child : node.children()) {
        oAppendRunTexts(child, text);
    }
}

std::wstring gStringItemText(pugi::xml_node item) {
    std::string utf8;
    oAppendRunTexts(item, utf8);
    const std::wstring raw = gWideFromUtf8(utf8);
    if (raw.find(L"_x") == std::wstring::npos) {
        return raw;
    }
    std::wstring out;
    out.reserve(raw.size());
    std::size_t i = 0;
    while (i < raw.size()) {
        if (i + 6 < raw.size() && raw[i] == L'_' && raw[i + 1] == L'x' && raw[i + 6] == L'_' &&
            zarncli::qAsciiHexDigit(raw[i + 2]) && zarncli::qAsciiHexDigit(raw[i + 3]) &&
            zarncli::qAsciiHexDigit(raw[i + 4]) && zarncli::qAsciiHexDigit(raw[i + 5])) {
            wchar_t code = 0;
            for (std::size_t k = i + 2; k < i + 6; ++k) {
                const wchar_t h = raw[k];
                code = static_cast<wchar_t>(code * 16 +
                                            (zarncli::qAsciiDigit(h) ? h - L'0' : zarncli::gAsciiLower(h) - L'a' + 10));
            }
            out.push_back(code == 13 ? L'\n' : code);
            i += 7;
        } else {
            out.push_back(raw[i]);
            ++i;
        }
    }
    return out;
}

std::vector<std::wstring> gXlsxSharedStrings(const XlsxZipReader& zip) {
    std::vector<std::wstring> strings;
    pugi::xml_document doc;
    std::wstring ignored;
    if (qLoadPackagePart(zip, "xl/sharedStrings.xml", doc, ignored)) {
        for (pugi::xml_node si : doc.child("sst").children("si")) {
            strings.push_back(gStringItemText(si));
        }
    }
    return strings;
}

XlsxProbeSheet gXlsxProbeSheetOf(const XlsxZipReader& zip, const std::vector<std::wstring>& sharedStrings,
                                 const std::vector<XlsxSheetRef>& sheets, std::int32_t sheetIndex) {
    pugi::xml_document doc;
    return gXlsxProbeSheetOf(zip, sharedStrings, sheets, sheetIndex, doc);
}

XlsxProbeSheet gXlsxProbeSheetOf(const XlsxZipReader& zip, const std::vector<std::wstring>& sharedStrings,
                                 const std::vector<XlsxSheetRef>& sheets, std::int32_t sheetIndex,
                                 pugi::xml_document& doc) {
    XlsxProbeSheet probe;
    doc.reset();
    if (sheetIndex < 0 || static_cast<std::size_t>(sheetIndex) >= sheets.size()) {
        probe.error = L"sheet index out of range: " + std::to_wstring(sheetIndex);
        return probe;
    }
    if (!qLoadPackagePart(zip, sheets[static_cast<std::size_t>(sheetIndex)].partPath, doc, probe.error)) {
        return probe;
    }
    std::int32_t impliedRow = 0;
    for (pugi::xml_node row : doc.child("worksheet").child("sheetData").children("row")) {
        const std::int32_t rowIndex = gRowIndex(row, impliedRow);
        std::int32_t column = 0;
        for (pugi::xml_node c : row.children("c")) {
            std::int32_t refRow = 0;
            std::int32_t refColumn = 0;
            if (qParseCellRef(c.attribute("r").as_string(), refRow, refColumn)) {
                column = refColumn;
            }
            probe.useCell(rowIndex, column, gReadCell(c, sharedStrings));
            ++column;  // at most one per cell, and cells are capped far below 2^31
        }
        impliedRow = rowIndex + 1;
    }
    probe.qOk = true;
    return probe;
}

XlsxProbeBook gXlsxProbeBook(const std::wstring& path) {
    XlsxProbeBook probe;
    XlsxZipReader zip;
    std::vector<XlsxSheetRef> sheets;
    if (!zip.open(path, probe.error) || !qReadXlsxSheetList(zip, sheets, probe.error)) {
        return probe;
    }
    for (XlsxSheetRef& sheet : sheets) {
        probe.sheetNames.push_back(std::move(sheet.name));
    }
    probe.qOk = true;
    return probe;
}

XlsxProbeSheet gXlsxProbeSheet(const std::wstring& path, std::int32_t sheetIndex) {
    XlsxProbeSheet probe;
    XlsxZipReader zip;
    if (!zip.open(path, probe.error)) {
        return probe;
    }
    const std::vector<std::wstring> sharedStrings = gXlsxSharedStrings(zip);
    std::vector<XlsxSheetRef> sheets;
    if (!qReadXlsxSheetList(zip, sheets, probe.error)) {
        return probe;
    }
    return gXlsxProbeSheetOf(zip, sharedStrings, sheets, sheetIndex);
}

}  // namespace tqxlsx
