#include "workbook/xlsx/xlsx_package_reader.h"

#include <algorithm>
#include <cstring>

#include "foundation/ascii.h"
#include "foundation/utf8.h"
#include "workbook/xlsx/xlsx_xml.h"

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

// The code unit that the escape "_xHHHH_" at `i` names, or -1 when none stands there.
std::int32_t giRunTextEscape(const std::wstring& raw, std::size_t i) {
    if (i + 6 >= raw.size() || raw[i] != L'_' || raw[i + 1] != L'x' || raw[i + 6] != L'_') {
        return -1;
    }
    std::int32_t code = 0;
    for (std::size_t k = i + 2; k < i + 6; ++k) {
        const wchar_t h = raw[k];
        if (!zarncli::qAsciiHexDigit(h)) {
            return -1;
        }
        code = code * 16 + (zarncli::qAsciiDigit(h) ? h - L'0' : zarncli::gAsciiLower(h) - L'a' + 10);
    }
    return code;
}

// Notes the part where its root element is `local` of `ns` under a prefix, which the root itself
// declares, having no element around it.
void oNotePrefixedRoot(const XlsxZipReader& zip, const std::string& partPath, const pugi::xml_document& doc,
                       std::string_view local, std::string_view ns, std::vector<XlsxPrefixedPart>* prefixed) {
    const pugi::xml_node root = doc.document_element();
    std::string_view prefix;
    if (prefixed == nullptr || !qPrefixedName(root.name(), local, prefix)) {
        return;
    }
    const std::string declaration = "xmlns:" + std::string(prefix);
    if (root.attribute(declaration.c_str()).value() == ns) {
        prefixed->push_back({zip.gStoredName(partPath), root.name()});
    }
}

}  // namespace

std::string_view XlsxSharedStrings::gRaw(std::size_t index) const {
    const std::uint32_t begin = index == 0 ? 0 : ends[index - 1];
    return {texts.data() + begin, ends[index] - begin};
}

void XlsxProbeSheet::oAddLoaded(std::int32_t row, std::int32_t column, XlsxLoadedCell cell) {
    cell.key = gXlsxCellKey(row, column);
    const bool qAfterAll = qInKeyOrder && (cells.empty() || cells.back().key < cell.key);
    if (cell.kind() == XlsxLoadedKind::Empty) {
        // An empty cell reads as no cell at all; it is kept only to undo a cell read before
        // under its key, and goes when the cells are put in order.
        if (qAfterAll) {
            return;
        }
    } else if (column >= lastCol) {
        lastCol = column == 2147483647 ? column : column + 1;
    }
    qInKeyOrder = qAfterAll;
    cells.push_back(cell);
}

void XlsxProbeSheet::oFinishCells() {
    cursor = 0;
    if (qInKeyOrder) {
        return;
    }
    oKeepLastOfEachKey(cells, [](const XlsxLoadedCell& cell) { return cell.kind() == XlsxLoadedKind::Empty; });
    qInKeyOrder = true;
}

const XlsxLoadedCell* XlsxProbeSheet::gLoaded(std::int32_t row, std::int32_t column) const {
    const std::int64_t key = gXlsxCellKey(row, column);
    const std::size_t count = cells.size();
    if (count == 0) {
        return nullptr;
    }
    // Reads walk a sheet row by row, the columns of a row in any order: the search starts at the
    // cell found last and widens from there, so that it stays among the few cells of that row.
    const std::size_t at = std::min(cursor, count - 1);
    if (cells[at].key == key) {
        return &cells[at];
    }
    std::size_t first = 0;  // the cell, when held, lies in [first, last)
    std::size_t last = count;
    std::size_t step = 1;
    if (cells[at].key < key) {
        first = at + 1;
        while (at + step < count && cells[at + step].key < key) {
            first = at + step + 1;
            step *= 2;
        }
        last = std::min(count, at + step + 1);
    } else {
        last = at;
        while (step <= at && cells[at - step].key > key) {
            last = at - step;
            step *= 2;
        }
        first = step <= at ? at - step : 0;
    }
    const auto begin = cells.begin() + static_cast<std::ptrdiff_t>(first);
    const auto found = std::lower_bound(begin, cells.begin() + static_cast<std::ptrdiff_t>(last), key,
                                        [](const XlsxLoadedCell& cell, std::int64_t k) { return cell.key < k; });
    if (found == cells.end() || found->key != key) {
        return nullptr;
    }
    cursor = static_cast<std::size_t>(found - cells.begin());
    return &*found;
}

std::wstring XlsxProbeSheet::gText(const XlsxLoadedCell& cell) const {
    const std::string_view own = cell.kind() == XlsxLoadedKind::Shared || cell.textBytes == 0
                                     ? std::string_view()
                                     : std::string_view(texts.data() + cell.textAt, cell.textBytes);
    switch (cell.kind()) {
        case XlsxLoadedKind::Number:
        case XlsxLoadedKind::Text: return gWideFromUtf8(own);
        case XlsxLoadedKind::RunText: return gDecodedRunText(own);
        case XlsxLoadedKind::Shared: return gDecodedRunText(sharedStrings->gRaw(cell.textAt));
        case XlsxLoadedKind::False: return L"FALSE";
        case XlsxLoadedKind::True: return L"TRUE";
        case XlsxLoadedKind::Empty: break;
    }
    return {};
}

bool XlsxProbeSheet::qTextEmpty(const XlsxLoadedCell& cell) const {
    // Neither decoding takes a non-empty text to an empty one.
    switch (cell.kind()) {
        case XlsxLoadedKind::Shared: return sharedStrings->gRaw(cell.textAt).empty();
        case XlsxLoadedKind::Empty: return true;
        case XlsxLoadedKind::False:
        case XlsxLoadedKind::True: return false;
        default: return cell.textBytes == 0;
    }
}

std::string_view XlsxProbeSheet::gFormulaText(const XlsxLoadedFormula& formula) const {
    return {formulaTexts.data() + formula.at, formula.textBytes};
}

std::string_view XlsxProbeSheet::gFormulaSi(const XlsxLoadedFormula& formula) const {
    return {formulaTexts.data() + formula.at + formula.textBytes, formula.siBytes};
}

std::string_view XlsxProbeSheet::gFormulaRef(const XlsxLoadedFormula& formula) const {
    return {formulaTexts.data() + formula.at + formula.textBytes + formula.siBytes, formula.refBytes};
}

XlsxProbeCell XlsxProbeSheet::gCell(std::int32_t row, std::int32_t column) const {
    XlsxProbeCell probe;
    const XlsxLoadedCell* cell = gLoaded(row, column);
    if (cell == nullptr || cell->kind() == XlsxLoadedKind::Empty) {
        return probe;
    }
    probe.qEmpty = false;
    probe.qNumber = cell->kind() == XlsxLoadedKind::Number;
    probe.qBool = cell->kind() == XlsxLoadedKind::False || cell->kind() == XlsxLoadedKind::True;
    probe.qBoolValue = cell->kind() == XlsxLoadedKind::True;
    probe.number = probe.qNumber ? cell->number : 0;
    probe.text = gText(*cell);
    return probe;
}

void XlsxProbeSheet::useCell(std::int32_t row, std::int32_t column, XlsxProbeCell cell) {
    XlsxLoadedCell loaded;
    XlsxLoadedKind kind = XlsxLoadedKind::Text;
    if (cell.qEmpty) {
        kind = XlsxLoadedKind::Empty;
    } else if (cell.qBool) {
        kind = cell.qBoolValue ? XlsxLoadedKind::True : XlsxLoadedKind::False;
    } else {
        kind = cell.qNumber ? XlsxLoadedKind::Number : XlsxLoadedKind::Text;
        const std::string utf8 = gUtf8FromWide(cell.text);
        loaded.number = cell.qNumber ? cell.number : 0;
        loaded.textAt = static_cast<std::uint32_t>(texts.size());
        loaded.textBytes = static_cast<std::uint32_t>(utf8.size());
        texts.insert(texts.end(), utf8.begin(), utf8.end());
    }
    loaded.kindBits = static_cast<std::uint32_t>(kind);
    oAddLoaded(row, column, loaded);
    oFinishCells();
}

bool qReadXlsxSheetList(const XlsxZipReader& zip, std::vector<XlsxSheetRef>& sheets, std::wstring& error,
                        std::vector<XlsxPrefixedPart>* prefixed) {
    pugi::xml_document workbook;
    pugi::xml_document rels;
    const std::string workbookPath = "xl/workbook.xml";
    const std::string relsPath = "xl/_rels/workbook.xml.rels";
    if (!qLoadPackagePart(zip, workbookPath, workbook, error) || !qLoadPackagePart(zip, relsPath, rels, error)) {
        return false;
    }
    // A workbook part so spelled lists no sheet; relationships so spelled leave every sheet
    // without its part, which fails the list.
    oNotePrefixedRoot(zip, workbookPath, workbook, "workbook", kSpreadsheetNs, prefixed);
    oNotePrefixedRoot(zip, relsPath, rels, "Relationships", kPackageRelsNs, prefixed);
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
    return gDecodedRunText(utf8);
}

std::wstring gDecodedRunText(std::string_view utf8) {
    const std::wstring raw = gWideFromUtf8(utf8);
    if (raw.find(L"_x") == std::wstring::npos) {
        return raw;
    }
    std::wstring out;
    out.reserve(raw.size());
    std::size_t i = 0;
    while (i < raw.size()) {
        const std::int32_t code = giRunTextEscape(raw, i);
        if (code >= 0xD800 && code <= 0xDBFF) {
            // A character beyond U+FFFF is escaped as its UTF-16 pair, one escape a unit.
            const std::int32_t low = giRunTextEscape(raw, i + 7);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out.push_back(static_cast<wchar_t>(0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00)));
                i += 14;
                continue;
            }
        }
        if (code < 0) {
            out.push_back(raw[i]);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            // Half of a pair without the other half names no character: the escape stays as the
            // cell holds it, and reading goes on after it as it would after any escape.
            out.append(raw, i, 7);
            i += 7;
        } else {
            out.push_back(static_cast<wchar_t>(code));
            i += 7;
        }
    }
    return out;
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
    auto sharedStrings = std::make_shared<XlsxSharedStrings>();
    std::vector<XlsxSheetRef> sheets;
    if (!qReadXlsxSharedStrings(zip, *sharedStrings, probe.error) || !qReadXlsxSheetList(zip, sheets, probe.error)) {
        return probe;
    }
    return gXlsxProbeSheetOf(zip, sharedStrings, sheets, sheetIndex);
}

}  // namespace tqxlsx
