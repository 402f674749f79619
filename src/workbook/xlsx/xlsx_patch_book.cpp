/*
 * Opens a workbook package, lets one sheet at a time be edited as a parsed document, and writes
 * the result as a new copy. Opening lists the sheets from the workbook part and its relationships.
 * Choosing a sheet first turns the previous one back into override text, then parses the new one
 * and gives its rows and cells consistent references, on which the cell edits build. Adding a
 * sheet and saving commit the active sheet in the same way, so it must be chosen again before
 * further edits. All methods share one state object, which is replaced on every open.
 */
#include "workbook/xlsx/xlsx_patch_book.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "foundation/ascii.h"
#include "foundation/utf8.h"
#include "workbook/xlsx/xlsx_patch_sheet.h"
#include "workbook/xlsx/xlsx_scaffold.h"
#include "workbook/xlsx/xlsx_xml.h"

namespace tqxlsx {

namespace {

constexpr const char* kWorkbookPath = "xl/workbook.xml";
constexpr const char* kWorkbookRelsPath = "xl/_rels/workbook.xml.rels";

// Relationship targets are relative to "xl/"; a leading "/" makes them absolute already.
std::string gResolvedTarget(std::string_view target) {
    // An empty target stays empty instead of becoming the bare folder "xl/".
    if (target.empty()) {
        return {};
    }
    while (!target.empty() && target.front() == '/') {
        target.remove_prefix(1);
    }
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and "/xl/worksheets/sheet1.xml"
    // gives the same path once its slash is gone. The folder is matched in either case and keeps
    // its spelling.
    if (target.size() >= 3 && zarncli::gAsciiLower(target[0]) == 'x' && zarncli::gAsciiLower(target[1]) == 'l' &&
        target[2] == '/') {
        return std::string(target);
    }
    return "xl/" + std::string(target);
}

// Gives every row and cell an explicit, consistent "r": a row without a number follows the one
// before it, a cell without a reference follows the cell before it in its row. A row or cell
// that is, or would come, beyond the sheet's last row or column stops it with the message for
// that cell, so that no number written here can outgrow the format or its type. Notes for the
// commit the rows whose cells are then out of column order and the range the cells span.
bool qNormaliseRows(XlsxPatchState& book) {
    // Both notes describe a single sheet, so those of the previous one must go before the walk
    // fills them again.
    book.disorderedRows.clear();
    book.usedRange = {};
    std::int32_t running = 0;
    std::string ref;
    const auto beyond = [&book](std::string_view what) {
        book.error = gOutOfSheetMessage(book.sourcePath, book.activePartPath, what);
        return false;
    };
    for (pugi::xml_node row : gSheetData(book.activeSheet).children("row")) {
        std::int32_t index = running;
        const char* r = row.attribute("r").as_string();
        const TqXlsxPlace place = gRowNumberPlace(r, index);
        if (place == TqXlsxPlace::Beyond) {
            return beyond(std::string("row ") + r);
        }
        if (place == TqXlsxPlace::None) {
            // An unnumbered row takes its number from its first cell with a valid reference: after
            // row 3, a row whose first cell is "C7" becomes row 7. Only without such a cell does
            // it become row 4.
            index = running;
            for (pugi::xml_node cell : row.children("c")) {
                std::int32_t cellRow = 0;
                std::int32_t cellColumn = 0;
                if (qParseCellRef(cell.attribute("r").as_string(), cellRow, cellColumn)) {
                    index = cellRow;
                    break;
                }
            }
        }
        // Reached when an unnumbered row follows row 1048576: `running` is then 1048576 itself,
        // one past the last index.
        if (index >= kXlsxMaxRows) {
            return beyond("row " + std::to_string(static_cast<std::int64_t>(index) + 1));
        }
        oSetIntAttribute(row, "r", index + 1);
        running = index + 1;
        std::int32_t column = 0;
        std::int32_t previous = -1;
        bool qOrdered = true;
        for (pugi::xml_node cell : row.children("c")) {
            pugi::xml_attribute attribute = cell.attribute("r");
            std::int32_t cellRow = 0;
            std::int32_t cellColumn = 0;
            const TqXlsxPlace cellPlace = gCellRefPlace(attribute.as_string(), cellRow, cellColumn);
            if (cellPlace == TqXlsxPlace::Beyond) {
                return beyond(attribute.as_string());
            }
            if (cellPlace == TqXlsxPlace::OnSheet) {
                // The row part of the cell's reference is ignored, since the row's number wins:
                // "B9" inside row 5 is rewritten as "B5". A cell without a usable reference keeps
                // `column`, which already stands one past the cell before it.
                column = cellColumn;
            }
            // Catches a cell without a reference that follows one in column XFD, where the counter
            // has run to 16384.
            if (column >= kXlsxMaxColumns) {
                return beyond("row " + std::to_string(index + 1) + " column " + std::to_string(column + 1));
            }
            ref = gCellRef(index, column);
            if (!attribute) {
                cell.append_attribute("r") = ref.c_str();
            } else if (ref != attribute.as_string()) {
                attribute.set_value(ref.c_str());
            }
            book.usedRange.oAdd(index, column);
            // Equal columns count as ordered, so two cells with the same reference do not by
            // themselves cause a rebuild.
            qOrdered = qOrdered && column >= previous;
            previous = column;
            ++column;
        }
        if (!qOrdered) {
            book.disorderedRows.push_back(row);
        }
    }
    return true;
}

// Rebuilds each row that the sheet's normalisation found out of column order while its cells
// still are: the cells sorted stably by column (those without a valid reference last), every
// other child after them. Every other row is in order (no cell edit puts one out of order) and
// stays untouched; so a large sheet is not walked once more here.
void oSortDisorderedRows(XlsxPatchState& book) {
    pugi::xml_node sheetData = gSheetData(book.activeSheet);
    std::vector<std::pair<std::int32_t, pugi::xml_node>> cells;
    for (pugi::xml_node row : book.disorderedRows) {
        cells.clear();
        // The order is checked anew because edits since the normalisation may have removed the
        // very cell that stood out of place.
        bool qOrdered = true;
        std::int32_t previous = -1;
        for (pugi::xml_node cell : row.children("c")) {
            const std::int32_t key = gCellColumnKey(cell);
            qOrdered = qOrdered && key >= previous;
            previous = key;
            cells.emplace_back(key, cell);
        }
        if (qOrdered) {
            continue;
        }
        // Stability keeps cells of the same column in their document order. Only the keys are
        // compared, never the nodes.
        std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // The new row goes in directly before the old one and so keeps its place among the rows.
        // The old row must live until its children are copied, since `cells` holds handles into
        // it, and is removed last. Other handles to it or its cells are dead afterwards.
        pugi::xml_node rebuilt = sheetData.insert_child_before("row", row);
        for (pugi::xml_attribute attribute : row.attributes()) {
            rebuilt.append_attribute(attribute.name()) = attribute.value();
        }
        for (const auto& entry : cells) {
            rebuilt.append_copy(entry.second);
        }
        for (pugi::xml_node child : row.children()) {
            if (std::strcmp(child.name(), "c") != 0) {
                rebuilt.append_copy(child);
            }
        }
        sheetData.remove_child(row);
    }
    book.disorderedRows.clear();
}

// The row cursor and the shared formula lists may name nodes that the sort replaces, so both are
// dropped. The dimension is set before the document becomes text. If storing fails, `qSheetLoaded`
// stays true and the edits remain in the document; after success a second call does nothing until
// a sheet is loaded again.
bool qCommitActiveSheet(XlsxPatchState& book) {
    if (!book.qSheetLoaded) {
        return true;
    }
    book.rowCursor = {};
    oSortDisorderedRows(book);
    book.sharedMembers.reset();
    oSetDimension(book.activeSheet, book.usedRange);
    if (!oPutXmlPart(book, book.activePartPath, book.activeSheet)) {
        return false;
    }
    book.qSheetLoaded = false;
    return true;
}

// Accepts both spellings that XML Schema allows for a true boolean. A missing attribute reads as
// an empty string and is not set.
bool qFlagSet(pugi::xml_attribute attribute) {
    const char* value = attribute.as_string();
    return std::strcmp(value, "1") == 0 || std::strcmp(value, "true") == 0;
}

// Edited cells may feed formulas whose cached results are now stale.
bool qRequestFullCalc(XlsxPatchState& book) {
    pugi::xml_document workbook;
    if (!qLoadXmlPart(book, kWorkbookPath, workbook)) {
        return false;
    }
    pugi::xml_node calcPr = workbook.child("workbook").child("calcPr");
    // A workbook without "calcPr" is left as it is and counts as success, and a flag already set
    // saves rewriting the part.
    if (!calcPr || qFlagSet(calcPr.attribute("fullCalcOnLoad"))) {
        return true;
    }
    oSetTextAttribute(calcPr, "fullCalcOnLoad", "1");
    return oPutXmlPart(book, kWorkbookPath, workbook);
}

// A calculation chain that names a cell without a formula makes Excel call the workbook
// damaged, so once a formula was dropped the chain goes, with its relationship and content
// type; Excel rebuilds it. The part stays left out of every later copy too.
bool qDropCalcChain(XlsxPatchState& book) {
    pugi::xml_document rels;
    if (!qLoadXmlPart(book, kWorkbookRelsPath, rels)) {
        return false;
    }
    pugi::xml_node relationships = rels.child("Relationships");
    // The matches are gathered first and removed later, because removing a node during the walk
    // would invalidate the iterator standing on it.
    std::vector<pugi::xml_node> chains;
    for (pugi::xml_node rel : relationships.children("Relationship")) {
        const std::string_view type = rel.attribute("Type").as_string();
        // Only the ending of the type is compared, so the namespace in front of it does not
        // matter. The length test keeps `size() - 10` from wrapping on a short type.
        if (type.size() >= 10 && type.substr(type.size() - 10) == "/calcChain") {
            chains.push_back(rel);
        }
    }
    // A second save also ends here: the relationships are then loaded from their changed text,
    // without the chain, while `omittedParts` still holds its path.
    if (chains.empty()) {
        return true;
    }
    pugi::xml_document types;
    if (!qLoadXmlPart(book, "[Content_Types].xml", types)) {
        return false;
    }
    for (pugi::xml_node rel : chains) {
        const std::string partPath = gResolvedTarget(rel.attribute("Target").as_string());
        // Content types name a part with a leading slash, and both sides are lower-cased so that a
        // different spelling still matches.
        const std::string partName = zarncli::gAsciiLowerText("/" + partPath);
        std::vector<pugi::xml_node> entries;
        for (pugi::xml_node entry : types.child("Types").children("Override")) {
            if (zarncli::gAsciiLowerText(entry.attribute("PartName").as_string()) == partName) {
                entries.push_back(entry);
            }
        }
        for (pugi::xml_node entry : entries) {
            types.child("Types").remove_child(entry);
        }
        book.omittedParts.push_back(partPath);
        relationships.remove_child(rel);
    }
    return oPutXmlPart(book, "[Content_Types].xml", types) && oPutXmlPart(book, kWorkbookRelsPath, rels);
}

}  // namespace

// A state exists from the start, so the sheet count and the error text can be asked for before any
// open.
XlsxPatchBook::XlsxPatchBook() : state_(std::make_unique<XlsxPatchState>()) {}

// Defined here, where XlsxPatchState is a complete type, as deleting it requires.
XlsxPatchBook::~XlsxPatchBook() = default;

// The old state goes before the new file is tried: a failed open discards the earlier book with
// its edits, and the error is found in the new state.
bool XlsxPatchBook::open(const std::wstring& path) {
    state_ = std::make_unique<XlsxPatchState>();
    XlsxPatchState& book = *state_;
    book.sourcePath = path;
    return book.zip.open(path, book.error) && qListSheets();
}

// Works like the overload for a path, but reads the package from the bytes given; the path is kept
// for messages.
bool XlsxPatchBook::open(const XlsxPackageFile& file) {
    state_ = std::make_unique<XlsxPatchState>();
    XlsxPatchState& book = *state_;
    book.sourcePath = file.path;
    return book.zip.openBytes(file.bytes, file.path, book.error) && qListSheets();
}

bool XlsxPatchBook::qListSheets() {
    XlsxPatchState& book = *state_;
    pugi::xml_document workbook;
    pugi::xml_document rels;
    // Read straight from the package, as a state just created has no changed parts yet.
    if (!qLoadPackagePart(book.zip, kWorkbookPath, workbook, book.error) ||
        !qLoadPackagePart(book.zip, kWorkbookRelsPath, rels, book.error)) {
        return false;
    }
    std::map<std::string, std::string> targets;
    for (pugi::xml_node rel : rels.child("Relationships").children("Relationship")) {
        // Should an id occur twice, the later target replaces the earlier one.
        targets[rel.attribute("Id").as_string()] = rel.attribute("Target").as_string();
    }
    // The order of the "sheet" elements becomes the index that useSheet takes.
    for (pugi::xml_node sheet : workbook.child("workbook").child("sheets").children("sheet")) {
        std::wstring name = gWideFromUtf8(sheet.attribute("name").as_string());
        const auto target = targets.find(sheet.attribute("r:id").as_string());
        if (target == targets.end()) {
            book.error = L"missing workbook relationship for sheet: " + name;
            return false;
        }
        book.sheetRefs.push_back({std::move(name), gResolvedTarget(target->second)});
    }
    return true;
}

std::int32_t XlsxPatchBook::countSheets() const { return static_cast<std::int32_t>(state_->sheetRefs.size()); }

bool XlsxPatchBook::useSheet(std::int32_t index) {
    XlsxPatchState& book = *state_;
    // The commit precedes the index check, so even a call with a bad index stores the previous
    // sheet and leaves none loaded. Choosing the current sheet again parses the text just
    // committed.
    if (!qCommitActiveSheet(book)) {
        return false;
    }
    if (index < 0 || index >= countSheets()) {
        book.error = L"sheet index out of range: " + std::to_wstring(index);
        return false;
    }
    book.activeIndex = index;
    book.activePartPath = book.sheetRefs[static_cast<std::size_t>(index)].partPath;
    // The cursor, the prefixed formulas and the shared formula lists all refer to nodes of this
    // document, so they are cleared along with it.
    book.activeSheet.reset();
    book.rowCursor = {};
    book.prefixedFormulas.reset();
    book.sharedMembers.reset();
    if (const XlsxTextOverride* changed = gFindTextOverride(book, book.activePartPath)) {
        if (!qParseXlsxXml(changed->second, book.activeSheet)) {
            book.error = L"failed to parse patched worksheet XML";
            return false;
        }
    } else {
        bool qFormulas = false;
        if (!qLoadPackagePart(book.zip, book.activePartPath, book.activeSheet, book.error, &qFormulas)) {
            return false;
        }
        // Recorded only for a parse of the package's own bytes, since changed text says nothing
        // about what the package holds.
        book.packageSheetFormulas[zarncli::gAsciiLowerText(book.activePartPath)] = qFormulas;
    }
    if (!qNormaliseRows(book)) {
        // A sheet refused halfway is only partly renumbered. It is dropped, and as `qSheetLoaded`
        // is still false, no later commit can store it.
        book.activeSheet.reset();
        return false;
    }
    oResetRowCursor(book);
    book.qSheetLoaded = true;
    return true;
}

bool XlsxPatchBook::addSheet(const std::wstring& name) {
    XlsxPatchState& book = *state_;
    if (!qCommitActiveSheet(book)) {
        return false;
    }
    // The search covers changed parts too, so a sheet added earlier and not yet saved keeps its
    // name.
    const std::string partPath = gNewPartPath(book, "xl/worksheets/sheet", ".xml");
    if (partPath.empty()) {
        book.error = L"could not allocate new worksheet part";
        return false;
    }
    pugi::xml_document workbook;
    pugi::xml_document rels;
    if (!qLoadXmlPart(book, kWorkbookPath, workbook) || !qLoadXmlPart(book, kWorkbookRelsPath, rels)) {
        return false;
    }
    pugi::xml_node root = workbook.child("workbook");
    pugi::xml_node sheets = root.child("sheets");
    if (!sheets) {
        sheets = root.append_child("sheets");
    }
    // The new "sheet" element uses the r prefix for its relationship id, so the prefix must be
    // declared on the root.
    if (!root.attribute("xmlns:r")) {
        root.append_attribute("xmlns:r") = kDocRelsNs;
    }
    // The sheet id is independent of the position: with ids 1 and 5 present, the new sheet gets 6.
    int largest = 0;
    for (pugi::xml_node sheet : sheets.children("sheet")) {
        largest = std::max(largest, sheet.attribute("sheetId").as_int());
    }
    const std::string relId = gNewRelationshipId(rels);
    pugi::xml_node rel = rels.child("Relationships").append_child("Relationship");
    rel.append_attribute("Id") = relId.c_str();
    rel.append_attribute("Type") = (std::string(kDocRelsNs) + "/worksheet").c_str();
    // The target is written relative to "xl/", for instance "worksheets/sheet4.xml", which
    // gResolvedTarget turns back into the full path on a later open.
    rel.append_attribute("Target") = ("worksheets/" + partPath.substr(partPath.rfind('/') + 1)).c_str();
    pugi::xml_node sheet = sheets.append_child("sheet");
    sheet.append_attribute("name") = gSheetNameUtf8(name).c_str();
    sheet.append_attribute("sheetId") = largest + 1;
    sheet.append_attribute("r:id") = relId.c_str();

    if (!qAddContentTypeOverride(book, "/" + partPath,
                                 "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml")) {
        return false;
    }
    pugi::xml_document worksheet;
    oBuildEmptyWorksheet(worksheet);
    if (!oPutXmlPart(book, partPath, worksheet) || !oPutXmlPart(book, kWorkbookPath, workbook) ||
        !oPutXmlPart(book, kWorkbookRelsPath, rels)) {
        return false;
    }
    // Listed only once all its parts are stored, so a failure above adds no sheet to the count.
    // The new sheet is last, at index countSheets() - 1, and is not chosen yet.
    book.sheetRefs.push_back({name, partPath});
    return true;
}

// Each step before the copy may add or change override text, so all of them must finish before the
// zip writer gets the maps. The overrides and the two edit flags are kept, so the book can be
// edited further and saved again with all changes so far.
bool XlsxPatchBook::saveAs(const std::wstring& path, const XlsxPackageReview& review, XlsxExpectedTarget* expected) {
    XlsxPatchState& book = *state_;
    if (!qCommitActiveSheet(book)) {
        return false;
    }
    if (book.qCellsEdited && !qRequestFullCalc(book)) {
        return false;
    }
    if (book.qFormulaDropped && !qDropCalcChain(book)) {
        return false;
    }
    return book.zip.saveCopyWithOverrides(path, book.textOverrides, book.binaryOverrides, book.error, book.omittedParts,
                                          review, expected);
}

// Meaningful only after a call has returned false, because success does not clear the text.
std::wstring XlsxPatchBook::gError() const { return state_->error; }

}  // namespace tqxlsx
