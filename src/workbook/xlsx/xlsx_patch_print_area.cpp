// The two sheet settings that live in the workbook part: the print area, a defined name scoped
// to the sheet, and the hidden state of the sheet's entry in the sheet list.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "workbook/xlsx/xlsx_patch_book.h"
#include "workbook/xlsx/xlsx_patch_sheet.h"

namespace tqxlsx {

namespace {

constexpr const char* kPrintAreaWorkbookPath = "xl/workbook.xml";
constexpr const char* kPrintAreaName = "_xlnm.Print_Area";

// The children of a workbook in the order its schema requires.
constexpr const char* kWorkbookChildOrder[] = {"fileVersion",    "fileSharing",
                                               "workbookPr",     "workbookProtection",
                                               "bookViews",      "sheets",
                                               "functionGroups", "externalReferences",
                                               "definedNames",   "calcPr",
                                               "oleSize",        "customWorkbookViews",
                                               "pivotCaches",    "smartTagPr",
                                               "smartTagTypes",  "webPublishing",
                                               "fileRecoveryPr", "webPublishObjects",
                                               "extLst"};

int giWorkbookRank(const char* name) {
    int rank = 0;
    for (const char* known : kWorkbookChildOrder) {
        if (std::strcmp(known, name) == 0) {
            return rank;
        }
        ++rank;
    }
    return -1;
}

// "definedNames" of the workbook, created before the first child that the schema puts after it.
pugi::xml_node gEnsureDefinedNames(pugi::xml_node workbook) {
    if (pugi::xml_node existing = workbook.child("definedNames")) {
        return existing;
    }
    const int rank = giWorkbookRank("definedNames");
    for (pugi::xml_node child : workbook.children()) {
        if (child.type() == pugi::node_element && giWorkbookRank(child.name()) > rank) {
            return workbook.insert_child_before("definedNames", child);
        }
    }
    return workbook.append_child("definedNames");
}

bool qActiveIndexValid(XlsxPatchState& book, std::int32_t count) {
    if (book.activeIndex < 0 || book.activeIndex >= count) {
        book.error = L"sheet index out of range: " + std::to_wstring(book.activeIndex);
        return false;
    }
    return true;
}

// A defined name's "localSheetId" as a sheet index: a whole decimal number, signed or not, with
// white space around it allowed; anything else is -1, which names no sheet. pugixml's own reading
// would take "abc" for 0, the first sheet.
std::int32_t giLocalSheetId(pugi::xml_attribute attribute) {
    const std::string_view text = attribute.as_string();
    std::size_t first = text.find_first_not_of(" \t\r\n");
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return -1;
    }
    const bool qNegative = text[first] == '-';
    first += (text[first] == '-' || text[first] == '+') ? 1 : 0;
    if (first > last) {
        return -1;
    }
    std::int64_t value = 0;
    for (std::size_t at = first; at <= last; ++at) {
        if (text[at] < '0' || text[at] > '9') {
            return -1;
        }
        value = value * 10 + (text[at] - '0');
        if (value > 2147483647) {
            return -1;
        }
    }
    return qNegative ? -1 : static_cast<std::int32_t>(value);
}

std::string gQuotedSheetName(const std::string& name) {
    std::string quoted = "'";
    for (char c : name) {
        quoted += c;
        if (c == '\'') {
            quoted += '\'';
        }
    }
    return quoted + "'";
}

}  // namespace

bool XlsxPatchBook::usePrintArea(std::int32_t firstRow, std::int32_t lastRow, std::int32_t firstColumn,
                                 std::int32_t lastColumn) {
    XlsxPatchState& book = *state_;
    if (firstRow < 0 || lastRow < 0 || firstColumn < 0 || lastColumn < 0) {
        return true;
    }
    if (!qActiveIndexValid(book, countSheets())) {
        return false;
    }
    pugi::xml_document doc;
    if (!qLoadXmlPart(book, kPrintAreaWorkbookPath, doc)) {
        return false;
    }
    pugi::xml_node workbook = doc.child("workbook");
    if (!workbook.child("definedNames") && !workbook.child("sheets")) {
        return oPutXmlPart(book, kPrintAreaWorkbookPath, doc);
    }
    pugi::xml_node definedNames = gEnsureDefinedNames(workbook);
    pugi::xml_node target;
    for (pugi::xml_node name : definedNames.children("definedName")) {
        if (std::strcmp(name.attribute("name").as_string(), kPrintAreaName) == 0 &&
            giLocalSheetId(name.attribute("localSheetId")) == book.activeIndex) {
            target = name;
            break;
        }
    }
    if (!target) {
        target = definedNames.append_child("definedName");
        target.append_attribute("name") = kPrintAreaName;
        target.append_attribute("localSheetId") = book.activeIndex;
    }
    const std::string sheetName =
        pugi::as_utf8(book.sheetRefs[static_cast<std::size_t>(book.activeIndex)].name.c_str());
    std::string reference = gQuotedSheetName(sheetName) + "!" + gAbsoluteCellRef(firstRow, firstColumn);
    if (firstRow != lastRow || firstColumn != lastColumn) {
        reference += ":" + gAbsoluteCellRef(lastRow, lastColumn);
    }
    target.text().set(reference.c_str());
    return oPutXmlPart(book, kPrintAreaWorkbookPath, doc);
}

bool XlsxPatchBook::useSheetHidden(bool hidden) {
    XlsxPatchState& book = *state_;
    if (!qActiveIndexValid(book, countSheets())) {
        return false;
    }
    pugi::xml_document doc;
    if (!qLoadXmlPart(book, kPrintAreaWorkbookPath, doc)) {
        return false;
    }
    pugi::xml_node sheet = gNthChild(doc.child("workbook").child("sheets"), "sheet", book.activeIndex);
    if (!sheet) {
        book.error = L"sheet index out of range: " + std::to_wstring(book.activeIndex);
        return false;
    }
    if (hidden) {
        oSetTextAttribute(sheet, "state", "hidden");
    } else {
        sheet.remove_attribute("state");
    }
    return oPutXmlPart(book, kPrintAreaWorkbookPath, doc);
}

}  // namespace tqxlsx
