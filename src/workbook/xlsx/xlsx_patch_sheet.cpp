#include "workbook/xlsx/xlsx_patch_sheet.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "workbook/xlsx/xlsx_formula_shift.h"
#include "workbook/xlsx/xlsx_package_reader.h"
#include "workbook/xlsx/xlsx_xml.h"

namespace tqxlsx {

namespace {

// The children of a worksheet in the order its schema requires.
constexpr const char* kWorksheetChildOrder[] = {"sheetPr",
                                                "dimension",
                                                "sheetViews",
                                                "sheetFormatPr",
                                                "cols",
                                                "sheetData",
                                                "sheetCalcPr",
                                                "sheetProtection",
                                                "protectedRanges",
                                                "scenarios",
                                                "autoFilter",
                                                "sortState",
                                                "dataConsolidate",
                                                "customSheetViews",
                                                "mergeCells",
                                                "phoneticPr",
                                                "conditionalFormatting",
                                                "dataValidations",
                                                "hyperlinks",
                                                "printOptions",
                                                "pageMargins",
                                                "pageSetup",
                                                "headerFooter",
                                                "rowBreaks",
                                                "colBreaks",
                                                "customProperties",
                                                "cellWatches",
                                                "ignoredErrors",
                                                "smartTags",
                                                "drawing",
                                                "legacyDrawing",
                                                "legacyDrawingHF",
                                                "drawingHF",
                                                "picture",
                                                "oleObjects",
                                                "controls",
                                                "webPublishItems",
                                                "tableParts",
                                                "extLst"};

int giSchemaRank(const char* name) {
    int rank = 0;
    for (const char* known : kWorksheetChildOrder) {
        if (std::strcmp(known, name) == 0) {
            return rank;
        }
        ++rank;
    }
    return -1;
}

// Whether a child of a cell of the active sheet is its formula: "f", or "p:f" with p bound to
// the spreadsheet namespace there. The elements so spelled are found in one walk of the sheet,
// the first time one is asked about.
bool qFormulaElement(XlsxPatchState& book, pugi::xml_node element) {
    const std::string_view name = element.name();
    std::string_view prefix;
    if (name == "f") {
        return true;
    }
    if (element.type() != pugi::node_element || !qPrefixedName(name, "f", prefix)) {
        return false;
    }
    if (!book.prefixedFormulas) {
        book.prefixedFormulas.emplace(book.activeSheet, "f");
    }
    return book.prefixedFormulas->qHas(element);
}

// The first formula element among `from` and the siblings after it.
pugi::xml_node gFirstFormula(XlsxPatchState& book, pugi::xml_node from) {
    while (from && !qFormulaElement(book, from)) {
        from = from.next_sibling();
    }
    return from;
}

bool qSharedMaster(pugi::xml_node f) {
    return std::strcmp(f.attribute("t").as_string(), "shared") == 0 && f.attribute("ref");
}
bool qSharedMember(pugi::xml_node f) {
    return std::strcmp(f.attribute("t").as_string(), "shared") == 0 && !f.attribute("ref");
}

void oNoteMember(TqSharedFormulaMembers& members, pugi::xml_node f) {
    const std::string_view si = f.attribute("si").as_string();
    auto group = members.bySharedIndex.find(si);
    if (group == members.bySharedIndex.end()) {
        group = members.bySharedIndex.emplace(std::string(si), std::vector<pugi::xml_node>{}).first;
    }
    group->second.push_back(f);
}

// The members of the active sheet's shared formulas, found in one walk of its cells the first
// time they are asked for.
TqSharedFormulaMembers& gSharedMembers(XlsxPatchState& book) {
    if (!book.sharedMembers) {
        book.sharedMembers.emplace();
        for (pugi::xml_node rowNode : gSheetData(book.activeSheet).children("row")) {
            for (pugi::xml_node cell : rowNode.children("c")) {
                const pugi::xml_node f = gFirstFormula(book, cell.first_child());
                if (f && qSharedMember(f)) {
                    oNoteMember(*book.sharedMembers, f);
                }
            }
        }
    }
    return *book.sharedMembers;
}

// Every member of the shared formula whose master is `master` gets the formula it reads as for
// its own, so that writing the master's cell changes no other cell; cached values stay. A member
// whose text cannot be moved loses its formula: a save refuses such a write before it patches.
// The members are those of the master's index that are left: a group named by two masters goes
// with the first of them emptied, and the cell that holds the master is emptied whole anyway.
void oGiveMembersOwnFormulas(XlsxPatchState& book, pugi::xml_node masterCell, pugi::xml_node master) {
    TqSharedFormulaMembers& members = gSharedMembers(book);
    const auto found = members.bySharedIndex.find(std::string_view(master.attribute("si").as_string()));
    if (found == members.bySharedIndex.end() || found->second.empty()) {
        return;
    }
    std::vector<pugi::xml_node> group;
    group.swap(found->second);
    const std::string text = master.text().get();
    std::int32_t row = 0;
    std::int32_t column = 0;
    const bool qPlaced = qParseCellRef(masterCell.attribute("r").as_string(), row, column);
    const std::int64_t masterKey = gXlsxCellKey(row, column);
    for (pugi::xml_node f : group) {
        if (members.emptied.count(f.internal_object()) != 0) {
            continue;
        }
        pugi::xml_node cell = f.parent();
        std::string own;
        if (qPlaced && qParseCellRef(cell.attribute("r").as_string(), row, column) &&
            qSharedMemberFormula(text, masterKey, gXlsxCellKey(row, column), own)) {
            f.remove_attribute("t");
            f.remove_attribute("si");
            f.text().set(own.c_str());
            continue;
        }
        const pugi::xml_node next = gFirstFormula(book, f.next_sibling());
        cell.remove_child(f);
        if (next && qSharedMember(next)) {
            oNoteMember(members, next);
        }
    }
}

// The row with r = n, from the cursor on when the rows ascend and the cursor is not past it;
// `after` receives the first row beyond n when there is none with r = n.
pugi::xml_node gLocateRow(XlsxPatchState& book, std::int32_t n, pugi::xml_node& after) {
    pugi::xml_node sheetData = gSheetData(book.activeSheet);
    pugi::xml_node row = sheetData.child("row");
    if (book.qRowsOrdered && book.rowCursor && book.rowCursor.parent() == sheetData &&
        book.rowCursor.attribute("r").as_int() <= n) {
        row = book.rowCursor;
    }
    for (; row; row = row.next_sibling("row")) {
        const int r = row.attribute("r").as_int();
        if (r == n) {
            book.rowCursor = row;
            return row;
        }
        if (r > n) {
            after = row;
            return {};
        }
    }
    return {};
}

}  // namespace

bool qOnSheet(std::int32_t row, std::int32_t column) {
    return row >= 0 && column >= 0 && row < kXlsxMaxRows && column < kXlsxMaxColumns;
}

pugi::xml_node gEnsureWorksheetChild(pugi::xml_document& doc, const char* name) {
    pugi::xml_node worksheet = doc.child("worksheet");
    if (pugi::xml_node existing = worksheet.child(name)) {
        return existing;
    }
    const int rank = giSchemaRank(name);
    for (pugi::xml_node child : worksheet.children()) {
        if (child.type() == pugi::node_element && giSchemaRank(child.name()) > rank) {
            return worksheet.insert_child_before(name, child);
        }
    }
    return worksheet.append_child(name);
}

pugi::xml_node gSheetData(pugi::xml_document& doc) { return gEnsureWorksheetChild(doc, "sheetData"); }

void oResetRowCursor(XlsxPatchState& book) {
    book.rowCursor = {};
    int previous = 0;
    book.qRowsOrdered = true;
    for (pugi::xml_node row : gSheetData(book.activeSheet).children("row")) {
        const int r = row.attribute("r").as_int();
        if (r <= previous) {
            book.qRowsOrdered = false;
            return;
        }
        previous = r;
    }
}

pugi::xml_node gFindRow(XlsxPatchState& book, std::int32_t row) {
    pugi::xml_node after;
    return gLocateRow(book, row + 1, after);
}

pugi::xml_node gFindCell(XlsxPatchState& book, std::int32_t row, std::int32_t column) {
    pugi::xml_node found = gFindRow(book, row);
    if (!found) {
        return {};
    }
    const std::string ref = gCellRef(row, column);
    for (pugi::xml_node cell : found.children("c")) {
        if (ref == cell.attribute("r").as_string()) {
            return cell;
        }
    }
    return {};
}

pugi::xml_node gEnsureCell(XlsxPatchState& book, std::int32_t row, std::int32_t column) {
    pugi::xml_node after;
    pugi::xml_node rowNode = gLocateRow(book, row + 1, after);
    if (!rowNode) {
        pugi::xml_node sheetData = gSheetData(book.activeSheet);
        rowNode = after ? sheetData.insert_child_before("row", after) : sheetData.append_child("row");
        rowNode.append_attribute("r") = row + 1;
        book.rowCursor = rowNode;
    }
    book.usedRange.oAdd(row, column);
    const std::string ref = gCellRef(row, column);
    for (pugi::xml_node cell : rowNode.children("c")) {
        const char* text = cell.attribute("r").as_string();
        if (ref == text) {
            return cell;
        }
        std::int32_t r = 0;
        std::int32_t c = 0;
        if (qParseCellRef(text, r, c) && c > column) {
            pugi::xml_node created = rowNode.insert_child_before("c", cell);
            created.append_attribute("r") = ref.c_str();
            return created;
        }
    }
    pugi::xml_node created = rowNode.append_child("c");
    created.append_attribute("r") = ref.c_str();
    return created;
}

void oResetCell(XlsxPatchState& book, pugi::xml_node cell) {
    std::vector<pugi::xml_node> formulas;
    bool qMaster = false;
    for (pugi::xml_node f : cell.children()) {
        if (qFormulaElement(book, f)) {
            formulas.push_back(f);
            qMaster = qMaster || qSharedMaster(f);
        }
    }
    if (!formulas.empty()) {
        book.qFormulaDropped = true;
        // The members are found before this cell's formulas go, and what they name of it is gone.
        if (qMaster) {
            gSharedMembers(book);
        }
        if (book.sharedMembers) {
            for (pugi::xml_node f : formulas) {
                book.sharedMembers->emptied.insert(f.internal_object());
            }
        }
        for (pugi::xml_node f : formulas) {
            if (qSharedMaster(f)) {
                oGiveMembersOwnFormulas(book, cell, f);
            }
        }
    }
    const std::string r = cell.attribute("r").as_string();
    const std::string s = cell.attribute("s").as_string();
    while (pugi::xml_attribute first = cell.first_attribute()) {
        cell.remove_attribute(first);
    }
    cell.append_attribute("r") = r.c_str();
    if (!s.empty()) {
        cell.append_attribute("s") = s.c_str();
    }
    cell.remove_children();
}

std::int32_t gCellColumnKey(pugi::xml_node cell) {
    std::int32_t row = 0;
    std::int32_t column = 0;
    return qParseCellRef(cell.attribute("r").as_string(), row, column) ? column : kNoColumnKey;
}

bool qParseRangeRef(std::string_view text, std::int32_t& firstRow, std::int32_t& lastRow, std::int32_t& firstColumn,
                    std::int32_t& lastColumn) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        if (!qParseCellRef(text, firstRow, firstColumn)) {
            return false;
        }
        lastRow = firstRow;
        lastColumn = firstColumn;
        return true;
    }
    if (!qParseCellRef(text.substr(0, colon), firstRow, firstColumn) ||
        !qParseCellRef(text.substr(colon + 1), lastRow, lastColumn)) {
        return false;
    }
    if (lastRow < firstRow) {
        std::swap(firstRow, lastRow);
    }
    if (lastColumn < firstColumn) {
        std::swap(firstColumn, lastColumn);
    }
    return true;
}

void oSetDimension(pugi::xml_document& doc, const TqUsedRange& range) {
    const std::string ref =
        range.qAny ? gRangeRef(range.firstRow, range.lastRow, range.firstColumn, range.lastColumn) : "A1";
    oSetTextAttribute(gEnsureWorksheetChild(doc, "dimension"), "ref", ref.c_str());
}

void oRecountUsedRange(XlsxPatchState& book) {
    TqUsedRange range;
    for (pugi::xml_node row : gSheetData(book.activeSheet).children("row")) {
        for (pugi::xml_node cell : row.children("c")) {
            std::int32_t r = 0;
            std::int32_t c = 0;
            if (qParseCellRef(cell.attribute("r").as_string(), r, c)) {
                range.oAdd(r, c);
            }
        }
    }
    book.usedRange = range;
    oSetDimension(book.activeSheet, range);
}

void oGrowDimension(pugi::xml_document& doc, std::int32_t firstRow, std::int32_t lastRow, std::int32_t firstColumn,
                    std::int32_t lastColumn) {
    pugi::xml_node dimension = gEnsureWorksheetChild(doc, "dimension");
    std::int32_t r0 = 0, r1 = 0, c0 = 0, c1 = 0;
    if (qParseRangeRef(dimension.attribute("ref").as_string(), r0, r1, c0, c1)) {
        firstRow = std::min(firstRow, r0);
        lastRow = std::max(lastRow, r1);
        firstColumn = std::min(firstColumn, c0);
        lastColumn = std::max(lastColumn, c1);
    }
    oSetTextAttribute(dimension, "ref", gRangeRef(firstRow, lastRow, firstColumn, lastColumn).c_str());
}

namespace {

// Loads the styles part and finds the "xf" of a cell style; false with the message in
// `book.error` when the part, its "cellXfs" (or, when asked, its "borders") or the style is
// missing.
bool qLoadStyleXf(XlsxPatchState& book, std::int32_t styleIndex, bool qNeedBorders, pugi::xml_document& styles,
                  pugi::xml_node& xf) {
    if (!qLoadXmlPart(book, "xl/styles.xml", styles)) {
        return false;
    }
    pugi::xml_node sheet = styles.child("styleSheet");
    if (!sheet.child("cellXfs") || (qNeedBorders && !sheet.child("borders"))) {
        book.error = qNeedBorders ? L"styles.xml missing borders/cellXfs" : L"styles.xml missing cellXfs";
        return false;
    }
    xf = gNthChild(sheet.child("cellXfs"), "xf", styleIndex);
    if (!xf) {
        book.error = L"cell style index out of range: " + std::to_wstring(styleIndex);
        return false;
    }
    return true;
}

// Appends a copy of the xf as the last style and stores the styles part; its index, or kNoStyle.
template <class Edit>
std::int32_t gAddStyleCopy(XlsxPatchState& book, pugi::xml_document& styles, pugi::xml_node xf, Edit edit) {
    pugi::xml_node cellXfs = xf.parent();
    const std::int32_t copyIndex = gChildCount(cellXfs, "xf");
    edit(cellXfs.append_copy(xf));
    oSetCountAttribute(cellXfs, "xf");
    return oPutXmlPart(book, "xl/styles.xml", styles) ? copyIndex : kNoStyle;
}

}  // namespace

std::int32_t gStyleWithoutBorder(XlsxPatchState& book, std::int32_t styleIndex) {
    if (const auto cached = book.styleCache.find(styleIndex); cached != book.styleCache.end()) {
        return cached->second;
    }
    pugi::xml_document styles;
    pugi::xml_node xf;
    if (!qLoadStyleXf(book, styleIndex, false, styles, xf)) {
        return kNoStyle;
    }
    std::int32_t result = styleIndex;
    if (xf.attribute("borderId").as_int() != 0) {
        result = gAddStyleCopy(book, styles, xf, [](pugi::xml_node copy) {
            oSetIntAttribute(copy, "borderId", 0);
            copy.remove_attribute("applyBorder");
        });
        if (result == kNoStyle) {
            return kNoStyle;
        }
    }
    book.styleCache[styleIndex] = result;
    return result;
}

std::int32_t gStyleWithoutRightBorder(XlsxPatchState& book, std::int32_t styleIndex) {
    if (const auto cached = book.borderStyleCache.find(styleIndex); cached != book.borderStyleCache.end()) {
        return cached->second;
    }
    pugi::xml_document styles;
    pugi::xml_node xf;
    if (!qLoadStyleXf(book, styleIndex, true, styles, xf)) {
        return kNoStyle;
    }
    const std::int32_t borderId = xf.attribute("borderId").as_int();
    std::int32_t result = styleIndex;
    if (borderId != 0) {
        pugi::xml_node borders = styles.child("styleSheet").child("borders");
        pugi::xml_node border = gNthChild(borders, "border", borderId);
        if (!border) {
            book.error = L"cell border index out of range: " + std::to_wstring(borderId);
            return kNoStyle;
        }
        if (border.child("right").attribute("style")) {
            const std::int32_t borderCopyIndex = gChildCount(borders, "border");
            pugi::xml_node right = borders.append_copy(border).child("right");
            while (pugi::xml_attribute first = right.first_attribute()) {
                right.remove_attribute(first);
            }
            right.remove_children();
            oSetCountAttribute(borders, "border");
            result = gAddStyleCopy(book, styles, xf, [borderCopyIndex](pugi::xml_node copy) {
                oSetIntAttribute(copy, "borderId", borderCopyIndex);
                oSetIntAttribute(copy, "applyBorder", 1);
            });
            if (result == kNoStyle) {
                return kNoStyle;
            }
        }
    }
    book.borderStyleCache[styleIndex] = result;
    return result;
}

pugi::xml_node gNthChild(pugi::xml_node node, const char* name, std::int32_t index) {
    if (index < 0) {
        return {};
    }
    for (pugi::xml_node child : node.children(name)) {
        if (index-- == 0) {
            return child;
        }
    }
    return {};
}

std::int32_t gChildCount(pugi::xml_node node, const char* name) {
    std::int32_t count = 0;
    for ([[maybe_unused]] pugi::xml_node child : node.children(name)) {
        ++count;
    }
    return count;
}

void oSetCountAttribute(pugi::xml_node node, const char* name) {
    oSetIntAttribute(node, "count", gChildCount(node, name));
}

void oSetIntAttribute(pugi::xml_node node, const char* name, std::int32_t value) {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) {
        attribute = node.append_attribute(name);
    }
    attribute.set_value(value);
}

void oSetTextAttribute(pugi::xml_node node, const char* name, const char* value) {
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) {
        attribute = node.append_attribute(name);
    }
    attribute.set_value(value);
}

}  // namespace tqxlsx
