/*
 * Builds each XML part of a new workbook as its own pugixml tree, turns the trees into text keyed
 * by part path, and hands that map to the zip writer. The builders share no state; they agree only
 * through literals that appear in several of them: part paths, relationship ids and style indexes.
 * Renaming a part or an id therefore means changing each builder that mentions it, as well as the
 * path table. Elements are appended in the order the schema wants, so the order of the calls is
 * the order in the file.
 */
#include "workbook/xlsx/xlsx_scaffold.h"

#include <optional>

#include "foundation/utf8.h"
#include "workbook/xlsx/xlsx_xml.h"
#include "workbook/xlsx/xlsx_zip_reader.h"

namespace tqxlsx {

namespace {

constexpr const char* kContentTypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kSpreadsheetMl = "application/vnd.openxmlformats-officedocument.spreadsheetml.";

// Returns the new element so that calls can nest, the inner call making the parent of the outer
// one. A document is an xml_node too, so passing it as the parent creates the root.
pugi::xml_node gAddElement(pugi::xml_node parent, const char* name,
                           std::initializer_list<std::pair<const char*, std::string>> attributes = {}) {
    pugi::xml_node element = parent.append_child(name);
    for (const auto& [key, value] : attributes) {
        // The assignment copies the text into the document, so values built from temporary strings
        // may go away after the call.
        element.append_attribute(key) = value.c_str();
    }
    return element;
}

// An Override wins over the Default for its extension: without one, "/xl/styles.xml" would count
// as plain "application/xml". Part names here start with a slash, while the keys of the path table
// do not.
void oBuildContentTypes(pugi::xml_document& doc) {
    pugi::xml_node types = gAddElement(doc, "Types", {{"xmlns", kContentTypesNs}});
    gAddElement(types, "Default",
                {{"Extension", "rels"}, {"ContentType", "application/vnd.openxmlformats-package.relationships+xml"}});
    gAddElement(types, "Default", {{"Extension", "xml"}, {"ContentType", "application/xml"}});
    gAddElement(types, "Override",
                {{"PartName", "/xl/workbook.xml"}, {"ContentType", std::string(kSpreadsheetMl) + "sheet.main+xml"}});
    gAddElement(
        types, "Override",
        {{"PartName", "/xl/worksheets/sheet1.xml"}, {"ContentType", std::string(kSpreadsheetMl) + "worksheet+xml"}});
    gAddElement(types, "Override",
                {{"PartName", "/xl/styles.xml"}, {"ContentType", std::string(kSpreadsheetMl) + "styles+xml"}});
}

void oBuildPackageRels(pugi::xml_document& doc) {
    pugi::xml_node rels = gAddElement(doc, "Relationships", {{"xmlns", kPackageRelsNs}});
    gAddElement(rels, "Relationship",
                {{"Id", "rId1"}, {"Type", std::string(kDocRelsNs) + "/officeDocument"}, {"Target", "xl/workbook.xml"}});
}

// The "r:id" has to equal the id that oBuildWorkbookRels gives the worksheet relationship;
// "sheetId" is a separate number.
void oBuildWorkbook(pugi::xml_document& doc, const std::wstring& sheetName) {
    pugi::xml_node workbook = gAddElement(doc, "workbook", {{"xmlns", kMainNs}, {"xmlns:r", kDocRelsNs}});
    gAddElement(workbook, "bookViews").append_child("workbookView");
    gAddElement(gAddElement(workbook, "sheets"), "sheet",
                {{"name", gSheetNameUtf8(sheetName)}, {"sheetId", "1"}, {"r:id", "rId1"}});
}

// Targets are relative to the folder of the workbook part, so "styles.xml" means "xl/styles.xml".
void oBuildWorkbookRels(pugi::xml_document& doc) {
    pugi::xml_node rels = gAddElement(doc, "Relationships", {{"xmlns", kPackageRelsNs}});
    gAddElement(
        rels, "Relationship",
        {{"Id", "rId1"}, {"Type", std::string(kDocRelsNs) + "/worksheet"}, {"Target", "worksheets/sheet1.xml"}});
    gAddElement(rels, "Relationship",
                {{"Id", "rId2"}, {"Type", std::string(kDocRelsNs) + "/styles"}, {"Target", "styles.xml"}});
}

// Records refer to each other by position: the "xf" with fontId 0, fillId 0 and borderId 0 uses
// the first font, fill and border. The counts are literals and must change together with the
// children. A cell without an "s" takes cellXfs entry 0, so that entry is the default look.
void oBuildStyles(pugi::xml_document& doc) {
    pugi::xml_node sheet = gAddElement(doc, "styleSheet", {{"xmlns", kMainNs}});
    pugi::xml_node font = gAddElement(gAddElement(sheet, "fonts", {{"count", "1"}}), "font");
    gAddElement(font, "sz", {{"val", "11"}});
    gAddElement(font, "name", {{"val", "Calibri"}});
    gAddElement(font, "family", {{"val", "2"}});
    pugi::xml_node fills = gAddElement(sheet, "fills", {{"count", "2"}});
    gAddElement(gAddElement(fills, "fill"), "patternFill", {{"patternType", "none"}});
    // Spreadsheet programs reserve the first two fills for "none" and "gray125", so a fill of
    // one's own belongs at index 2 or later.
    gAddElement(gAddElement(fills, "fill"), "patternFill", {{"patternType", "gray125"}});
    pugi::xml_node border = gAddElement(gAddElement(sheet, "borders", {{"count", "1"}}), "border");
    for (const char* edge : {"left", "right", "top", "bottom", "diagonal"}) {
        border.append_child(edge);
    }
    gAddElement(gAddElement(sheet, "cellStyleXfs", {{"count", "1"}}), "xf",
                {{"numFmtId", "0"}, {"fontId", "0"}, {"fillId", "0"}, {"borderId", "0"}});
    gAddElement(gAddElement(sheet, "cellXfs", {{"count", "1"}}), "xf",
                {{"numFmtId", "0"}, {"fontId", "0"}, {"fillId", "0"}, {"borderId", "0"}, {"xfId", "0"}});
    gAddElement(gAddElement(sheet, "cellStyles", {{"count", "1"}}), "cellStyle",
                {{"name", "Normal"}, {"xfId", "0"}, {"builtinId", "0"}});
    gAddElement(sheet, "dxfs", {{"count", "0"}});
    gAddElement(
        sheet, "tableStyles",
        {{"count", "0"}, {"defaultTableStyle", "TableStyleMedium2"}, {"defaultPivotStyle", "PivotStyleLight16"}});
}

}  // namespace

void oBuildEmptyWorksheet(pugi::xml_document& doc) {
    oEnsureXmlDeclaration(doc);
    pugi::xml_node worksheet = gAddElement(doc, "worksheet", {{"xmlns", kMainNs}, {"xmlns:r", kDocRelsNs}});
    gAddElement(worksheet, "dimension", {{"ref", "A1"}});
    gAddElement(gAddElement(worksheet, "sheetViews"), "sheetView", {{"workbookViewId", "0"}});
    gAddElement(worksheet, "sheetFormatPr", {{"defaultRowHeight", "15"}});
    // Stays empty but present, since the schema requires it in a worksheet, between
    // "sheetFormatPr" and "pageMargins".
    worksheet.append_child("sheetData");
    gAddElement(
        worksheet, "pageMargins",
        {{"left", "0.7"}, {"right", "0.7"}, {"top", "0.75"}, {"bottom", "0.75"}, {"header", "0.3"}, {"footer", "0.3"}});
}

bool qXlsxScaffoldParts(const std::wstring& sheetName, XlsxTextParts& parts, std::wstring& error) {
    pugi::xml_document docs[6];
    oBuildContentTypes(docs[0]);
    oBuildPackageRels(docs[1]);
    oBuildWorkbook(docs[2], sheetName);
    oBuildWorkbookRels(docs[3]);
    oBuildStyles(docs[4]);
    oBuildEmptyWorksheet(docs[5]);
    // Parallel to docs: docs[4], filled by oBuildStyles, is stored as "xl/styles.xml". Reordering
    // one list without the other would put content under the wrong path.
    const char* paths[6] = {"[Content_Types].xml",        "_rels/.rels",   "xl/workbook.xml",
                            "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/worksheets/sheet1.xml"};
    parts.clear();
    for (int i = 0; i < 6; ++i) {
        // Five of the documents already have their root here, so the declaration must land in
        // front of it; the worksheet had its own call before.
        oEnsureXmlDeclaration(docs[i]);
        std::optional<std::string> text = gXmlPartText(docs[i]);
        if (!text) {
            error = L"failed to write xlsx part: " +
                    std::wstring(paths[i], paths[i] + std::char_traits<char>::length(paths[i]));
            // Parts converted earlier stay in the map: a failure at index 2 leaves two entries, so
            // callers must go by the result.
            return false;
        }
        parts.emplace(paths[i], std::move(*text));
    }
    return true;
}

bool qCreateXlsxBook(const std::wstring& path, const std::wstring& sheetName, std::wstring& error) {
    XlsxTextParts parts;
    // The zip is written only once all parts have been converted, so a failed conversion never
    // reaches `path`.
    return qXlsxScaffoldParts(sheetName, parts, error) && qWriteZipTextParts(path, parts, error);
}

}  // namespace tqxlsx
