/*
 * Keeps a workbook in memory as a book owning its sheets, with recorded writes laid over the cells
 * that were loaded. The load functions drop the old contents first, then go through the package in
 * a fixed order: sheet list, shared strings, sheets. A failing step stores a message for
 * errorMessage and returns false. Cell reads look in the map of writes first and turn to the
 * loaded cells only when the position has no record there, so a write hides a loaded value without
 * changing it. Layout calls merely collect settings on the sheet.
 */
#include "workbook/xlsx/xlsx_book.h"

#include <algorithm>

#include "foundation/ascii.h"
#include "foundation/utf8.h"
#include "workbook/xlsx/xlsx_number.h"

namespace tqxlsx {

namespace {

// Both ends are inclusive, so a single cell such as rows 3 to 3, columns 0 to 0 is valid, while a
// negative start or a reversed pair is not.
bool qValidRange(std::int32_t firstRow, std::int32_t lastRow, std::int32_t firstColumn, std::int32_t lastColumn) {
    return firstRow >= 0 && lastRow >= firstRow && firstColumn >= 0 && lastColumn >= firstColumn;
}

// Text that does not parse gives 0, so a caller of readNum cannot tell it from a real zero;
// cellType can.
double gTextNumber(const std::wstring& text) {
    double value = 0;
    return qTryParseNumber(text, value) ? value : 0;
}

}  // namespace

// ---------------------------------------------------------------- sheet

Sheet::Sheet(Book* /*book*/, std::int32_t sheetIndex, std::wstring sheetName)
    : index(sheetIndex), name(std::move(sheetName)) {}

// Null means that nothing was written here. A blanked cell still gives a record, of kind 0, and
// callers rely on that difference to hide the loaded cell.
const WrittenCell* Sheet::gWrittenCell(std::int32_t row, std::int32_t column) const {
    const auto found = written.find(gCellKey(row, column));
    return found == written.end() ? nullptr : &found->second;
}

std::int32_t Sheet::cellType(std::int32_t row, std::int32_t column) const {
    if (const WrittenCell* w = gWrittenCell(row, column)) {
        switch (w->kind) {
            case 1: return kCellNumber;
            // Empty text counts as an empty cell, as it does for loaded text below, so writing ""
            // and calling writeBlank look the same to callers of this method.
            case 2: return w->text.empty() ? kCellEmpty : kCellText;
            case 3: return kCellBool;
            default: return kCellEmpty;
        }
    }
    const XlsxLoadedCell* cell = loaded.gLoaded(row, column);
    if (cell == nullptr) {
        return kCellEmpty;
    }
    switch (cell->kind()) {
        case XlsxLoadedKind::Empty: return kCellEmpty;
        case XlsxLoadedKind::Number: return kCellNumber;
        case XlsxLoadedKind::False:
        case XlsxLoadedKind::True: return kCellBool;
        default: return loaded.qTextEmpty(*cell) ? kCellEmpty : kCellText;
    }
}

const wchar_t* Sheet::readStr(std::int32_t row, std::int32_t column) const {
    // The pointer is into readBuffer, so a caller needing two cells of one sheet must copy the
    // first text before reading the second. Text holding U+0000 seems to end there when read
    // through this pointer.
    return readText(row, column).c_str();
}

const std::wstring& Sheet::readText(std::int32_t row, std::int32_t column) const {
    readBuffer.clear();
    if (const WrittenCell* w = gWrittenCell(row, column)) {
        switch (w->kind) {
            case 1: readBuffer += gNumberText(w->number); break;
            case 2: readBuffer += w->text; break;
            case 3: readBuffer += w->qBoolValue ? L"TRUE" : L"FALSE"; break;
            default: break;
        }
        // Returning here even for a blank record, with the buffer still empty, keeps the loaded
        // text from showing through.
        return readBuffer;
    }
    // Appended, never assigned: the buffer stays the one earlier pointers point into.
    if (const XlsxLoadedCell* cell = loaded.gLoaded(row, column)) {
        readBuffer += cell->kind() == XlsxLoadedKind::Number ? gNumberText(cell->number) : loaded.gText(*cell);
    }
    return readBuffer;
}

double Sheet::readNum(std::int32_t row, std::int32_t column) const {
    if (const WrittenCell* w = gWrittenCell(row, column)) {
        switch (w->kind) {
            case 1: return w->number;
            case 2: return gTextNumber(w->text);
            case 3: return w->qBoolValue ? 1 : 0;
            default: return 0;
        }
    }
    const XlsxLoadedCell* cell = loaded.gLoaded(row, column);
    if (cell == nullptr) {
        return 0;
    }
    switch (cell->kind()) {
        // Empty and false both read as 0 and true as 1; the default case covers text, which is
        // parsed as written text is.
        case XlsxLoadedKind::Empty: return 0;
        case XlsxLoadedKind::Number: return cell->number;
        case XlsxLoadedKind::False: return 0;
        case XlsxLoadedKind::True: return 1;
        default: return gTextNumber(loaded.gText(*cell));
    }
}

bool Sheet::writeStr(std::int32_t row, std::int32_t column, const wchar_t* text) {
    // Passing a std::wstring selects the overload below; passing the pointer on would call this
    // function again. Null is recorded as empty text.
    return writeStr(row, column, text == nullptr ? std::wstring() : std::wstring(text));
}

bool Sheet::writeStr(std::int32_t row, std::int32_t column, const std::wstring& text) {
    WrittenCell cell;
    cell.kind = 2;
    cell.text = text;
    // The whole record is replaced, so the last write to a cell wins and nothing of an earlier
    // number or text remains.
    written.insert_or_assign(gCellKey(row, column), std::move(cell));
    zUpdateLastCol(column);
    return true;
}

bool Sheet::writeNum(std::int32_t row, std::int32_t column, double value) {
    WrittenCell cell;
    cell.kind = 1;
    cell.number = value;
    written.insert_or_assign(gCellKey(row, column), std::move(cell));
    zUpdateLastCol(column);
    return true;
}

bool Sheet::writeBlank(std::int32_t row, std::int32_t column) {
    // A default record has kind 0. It is stored rather than erased, since erasing would uncover
    // the loaded cell again.
    written.insert_or_assign(gCellKey(row, column), WrittenCell{});
    zUpdateLastCol(column);
    return true;
}

std::int32_t Sheet::lastCol() const { return std::max(writtenLastCol, loaded.lastCol); }

void Sheet::zUpdateLastCol(std::int32_t column) {
    // The stored value is one past the highest column touched: column 4 gives 5. The upper bound
    // keeps column + 1 from overflowing, and negative columns are ignored. The value never shrinks
    // here, even when cells are blanked.
    if (column >= 0 && column < 2147483647) {
        writtenLastCol = std::max(writtenLastCol, column + 1);
    }
}

void Sheet::setLandscape(bool qLandscapeWanted) {
    // The separate flag tells an explicit false from a setting that was never made; paper, fit and
    // zoom follow the same pattern.
    qLandscapeSet = true;
    qLandscape = qLandscapeWanted;
}

void Sheet::setPaper(std::int32_t paperCode) {
    qPaperSet = true;
    paper = paperCode;
}

void Sheet::setPrintFit(std::int32_t pagesWide, std::int32_t pagesTall) {
    qPrintFitSet = true;
    fitWidth = pagesWide;
    fitHeight = pagesTall;
}

void Sheet::setZoom(std::int32_t percent) {
    qZoomSet = true;
    zoom = percent;
}

void Sheet::setCol(std::int32_t firstColumn, std::int32_t lastColumn, double width) {
    // A reversed or negative range is dropped without notice. Accepted ranges are appended in call
    // order, and overlapping ones are neither joined nor replaced.
    if (firstColumn >= 0 && lastColumn >= firstColumn) {
        colWidths.push_back({firstColumn, lastColumn, width});
        zUpdateLastCol(lastColumn);
    }
}

void Sheet::setMerge(std::int32_t firstRow, std::int32_t lastRow, std::int32_t firstColumn, std::int32_t lastColumn) {
    if (qValidRange(firstRow, lastRow, firstColumn, lastColumn)) {
        // The arguments run row, row, column, column, which is also the member order of
        // TqCellRange; this braced list depends on that order.
        merges.push_back({firstRow, lastRow, firstColumn, lastColumn});
        zUpdateLastCol(lastColumn);
    }
}

void Sheet::setPrintArea(std::int32_t firstRow, std::int32_t lastRow, std::int32_t firstColumn,
                         std::int32_t lastColumn) {
    // A sheet has one print area: a later valid call replaces it, and an invalid call leaves the
    // earlier one standing.
    if (qValidRange(firstRow, lastRow, firstColumn, lastColumn)) {
        qPrintAreaSet = true;
        printArea = {firstRow, lastRow, firstColumn, lastColumn};
    }
}

// Only 1 hides the sheet; 0, 2 or any other value shows it.
void Sheet::setHidden(std::int32_t value) { qHidden = value == 1; }

void Sheet::setPicture2(std::int32_t row, std::int32_t column, std::int32_t pictureIndex, std::int32_t width,
                        std::int32_t height) {
    // Each call adds an anchor, so one picture index can be placed at several cells.
    pictures.push_back({row, column, pictureIndex, width, height});
}

// ---------------------------------------------------------------- book

Book* xlCreateXMLBook() { return new Book(); }

// The empty list leaves no sheet unread.
bool Book::load(const wchar_t* path) { return load(path, {}); }

bool Book::load(const wchar_t* path, const std::vector<std::int32_t>& leftUnread, const XlsxLoadedPackage& loaded) {
    // This runs before any check, so a load that fails does not leave the earlier sheets in place.
    // A null path is treated as an empty one.
    oForgetLoaded(path == nullptr ? L"" : path);
    if (sourcePath.empty()) {
        useError(L"empty xlsx file path");
        return false;
    }
    // The package is read once for the book and all its sheets; the records are those that a
    // probe of the book and one probe per sheet give.
    XlsxPackageFile file;
    std::wstring message;
    if (!qReadXlsxPackageFile(sourcePath, file, message)) {
        useError(message);
        return false;
    }
    if (!qLoadBytes(file.bytes, nullptr, leftUnread)) {
        return false;
    }
    if (loaded) {
        // The bytes belong to the local file object, so the callback must copy whatever it needs
        // after it returns.
        loaded(file.bytes);
    }
    return true;
}

bool Book::load(const XlsxPackageFile& file, const std::vector<std::int32_t>& leftUnread) {
    oForgetLoaded(file.path);
    if (sourcePath.empty()) {
        useError(L"empty xlsx file path");
        return false;
    }
    if (!qLoadBytes(file.bytes, nullptr, leftUnread)) {
        return false;
    }
    // Only the address is kept, and only after success; after a failed load sourceFile stays null.
    sourceFile = &file;
    return true;
}

bool Book::loadSavedPackage(const XlsxSavedPackage& saved, const wchar_t* path,
                            const std::vector<std::int32_t>& leftUnread) {
    oForgetLoaded(path == nullptr ? L"" : path);
    return qLoadBytes(saved.bytes, saved.patched, leftUnread);
}

void Book::oForgetLoaded(const std::wstring& path) {
    prefixedParts.clear();
    // This destroys the sheets, so pointers obtained earlier from getSheet, addSheet or
    // getSheetName are no longer valid.
    sheets.clear();
    picturePaths.clear();
    sourcePath = path;
    sourceFile = nullptr;
    error.clear();
}

bool Book::qLoadBytes(std::span<const std::uint8_t> bytes, const XlsxZipReader* patched,
                      const std::vector<std::int32_t>& leftUnread) {
    XlsxZipReader zip;
    std::wstring message;
    if (!zip.openBytes(bytes, sourcePath, message)) {
        useError(message);
        return false;
    }
    return qLoadSheets(zip, patched, leftUnread);
}

namespace {

// A sheet reads from nothing but its part, the workbook part with its relationships (which part
// is the sheet) and the shared strings; where the two packages store all of them alike, it reads
// alike (number formats and styles take no part in reading a cell).
bool qSheetAsPatched(const XlsxZipReader& zip, const XlsxZipReader& patched, const XlsxSheetRef& sheet) {
    for (const char* part : {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml"}) {
        if (!zip.qSamePart(part, patched)) {
            return false;
        }
    }
    // The sheet's own part must also be present in the new package, whatever qSamePart answers for
    // a missing one.
    return zip.qHasPath(sheet.partPath) && zip.qSamePart(sheet.partPath, patched);
}

}  // namespace

bool Book::qLoadSheets(XlsxZipReader& zip, const XlsxZipReader* patched, const std::vector<std::int32_t>& leftUnread) {
    std::wstring message;
    std::vector<XlsxSheetRef> refs;
    if (!qReadXlsxSheetList(zip, refs, message, &prefixedParts)) {
        useError(message);
        return false;
    }
    // The shared strings are read once, and the same table is passed to the probe of each sheet
    // that is read.
    auto sharedStrings = std::make_shared<XlsxSharedStrings>();
    if (!qReadXlsxSharedStrings(zip, *sharedStrings, message, &prefixedParts)) {
        useError(message);
        return false;
    }
    for (std::size_t i = 0; i < refs.size(); ++i) {
        const auto sheetIndex = static_cast<std::int32_t>(i);
        auto sheet = std::make_unique<Sheet>(this, sheetIndex, refs[i].name);
        sheet->qAsPatched = patched != nullptr && qSheetAsPatched(zip, *patched, refs[i]);
        // Indexes are positions in the sheet list; one that matches no sheet has no effect.
        bool qUnread = std::find(leftUnread.begin(), leftUnread.end(), sheetIndex) != leftUnread.end();
        if (qUnread && patched != nullptr) {
            // A sheet of a saved package stays unread only as patched, and counts what it
            // counted where the save read it.
            const auto& counted = patched->gReadBudget().parts;
            const auto found = counted.find(zarncli::gAsciiLowerText(refs[i].partPath));
            // A request to skip is overruled when the sheet differs from the patched package or
            // has no count there. With leftUnread {0, 2} and a changed part for sheet 2, sheet 0
            // can stay unread but sheet 2 is read.
            qUnread = sheet->qAsPatched && found != counted.end();
            if (qUnread && gChargeUnreadPart(zip, refs[i].partPath, found->second, message) != TqPartRead::Ok) {
                useError(message);
                // Sheets already built are dropped, so a failed load never leaves a partly filled
                // book.
                sheets.clear();
                return false;
            }
        }
        if (qUnread) {
            sheet->qUnread = true;
            // No probe runs for this sheet, so its loaded state is marked good by hand.
            sheet->loaded.qOk = true;
            sheets.push_back(std::move(sheet));
            continue;
        }
        sheet->loaded = gXlsxProbeSheetOf(zip, sharedStrings, refs, sheetIndex);
        if (!sheet->loaded.qOk) {
            useError(sheet->loaded.error);
            sheets.clear();
            return false;
        }
        // Starting from the loaded width means later writes can only widen it.
        sheet->writtenLastCol = sheet->loaded.lastCol;
        sheets.push_back(std::move(sheet));
    }
    return true;
}

// The book must come from xlCreateXMLBook, which allocates it with new.
void Book::release() { delete this; }

const char* Book::errorMessage() const {
    // The converted text is kept in a member so that the returned pointer outlives this call.
    errorUtf8 = gUtf8FromWide(error);
    return errorUtf8.c_str();
}

std::int32_t Book::sheetCount() const { return static_cast<std::int32_t>(sheets.size()); }

const wchar_t* Book::getSheetName(std::int32_t index) const {
    if (index < 0 || index >= sheetCount()) {
        return nullptr;
    }
    return sheets[static_cast<std::size_t>(index)]->name.c_str();
}

Sheet* Book::getSheet(std::int32_t index) {
    if (index < 0 || index >= sheetCount()) {
        return nullptr;
    }
    // The vector holds owning pointers, so this address stays valid when addSheet makes the vector
    // grow.
    return sheets[static_cast<std::size_t>(index)].get();
}

Sheet* Book::addSheet(const wchar_t* name) {
    // The count is taken before the append, so it equals the new position: with three sheets
    // present, the new one gets index 3.
    sheets.push_back(std::make_unique<Sheet>(this, sheetCount(), name == nullptr ? L"Sheet" : name));
    return sheets.back().get();
}

std::int32_t Book::addPicture(const wchar_t* path) {
    // A null path still takes a slot, so returned indexes keep matching positions; the first is 0.
    picturePaths.emplace_back(path == nullptr ? L"" : path);
    return static_cast<std::int32_t>(picturePaths.size()) - 1;
}

std::wstring Book::gPicturePath(std::int32_t index) const {
    // An unknown index gives an empty path, the same answer as for a picture added with null.
    if (index < 0 || static_cast<std::size_t>(index) >= picturePaths.size()) {
        return {};
    }
    return picturePaths[static_cast<std::size_t>(index)];
}

// An empty message is replaced so that a reported failure always has some text.
void Book::useError(const std::wstring& message) { error = message.empty() ? L"unknown xlsx error" : message; }

}  // namespace tqxlsx
