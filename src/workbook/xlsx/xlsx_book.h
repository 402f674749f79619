#pragma once
// The workbook and sheet objects through which workbooks are read and written: a book is loaded
// from an XLSX file or created empty; its sheets answer typed cell reads (recorded writes
// first, then the cells read at load time) and record cell writes and page settings in memory,
// leaving the loaded values alone, until the book is saved by patching its package. Rows and
// columns are 0-based; texts at this interface are null-terminated wide strings, except where a
// whole std::wstring is taken or given, which carries U+0000 as any other character.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "workbook/xlsx/xlsx_package_reader.h"

namespace tqxlsx {

inline constexpr std::int32_t kCellEmpty = 0;
inline constexpr std::int32_t kCellNumber = 1;
inline constexpr std::int32_t kCellText = 2;
inline constexpr std::int32_t kCellBool = 3;

// One recorded write; kind 0 blank, 1 number, 2 text, 3 boolean.
struct WrittenCell {
    std::int32_t kind = 0;
    std::wstring text;
    double number = 0;
    bool qBoolValue = false;
};

struct TqColWidth {
    std::int32_t first = 0;
    std::int32_t last = 0;
    double width = 0;
};

struct TqCellRange {
    std::int32_t firstRow = 0;
    std::int32_t lastRow = 0;
    std::int32_t firstCol = 0;
    std::int32_t lastCol = 0;
};

struct TqPictureAnchor {
    std::int32_t row = 0;
    std::int32_t col = 0;
    std::int32_t pictureIndex = 0;
    std::int32_t width = 0;  // pixels
    std::int32_t height = 0;
};

class Book;
class XlsxPatchBook;

// What a save lets see of the package it finished, before that replaces the file: its bytes, and
// the package it patched as it was opened, in which a part that no write touched is stored as the
// new package stores it; and, for the worksheets the save parsed from that package, by lower-cased
// part path, whether an element of the part has the local name "f" (XlsxPatchState).
struct XlsxSavedPackage {
    std::span<const std::uint8_t> bytes;
    const XlsxZipReader* patched = nullptr;
    const std::map<std::string, bool>* patchedSheetFormulas = nullptr;
};
// False stops the save there and leaves the file as it was.
using XlsxSavedPackageReview = std::function<bool(const XlsxSavedPackage& package)>;
// Sees the bytes of the file that a book was loaded from, read once for the book and all its
// sheets, after the load succeeded.
using XlsxLoadedPackage = std::function<void(std::span<const std::uint8_t> bytes)>;

class Sheet {
public:
    Sheet(Book* book, std::int32_t index, std::wstring name);

    static std::int64_t gCellKey(std::int32_t row, std::int32_t column) { return gXlsxCellKey(row, column); }
    const WrittenCell* gWrittenCell(std::int32_t row, std::int32_t column) const;
    std::int32_t cellType(std::int32_t row, std::int32_t column) const;
    // Points into this sheet's read buffer, valid until the next readStr on this sheet.
    const wchar_t* readStr(std::int32_t row, std::int32_t column) const;
    // The same text whole, U+0000 included; the reference is this sheet's read buffer, valid
    // until the next read of a text on this sheet.
    const std::wstring& readText(std::int32_t row, std::int32_t column) const;
    double readNum(std::int32_t row, std::int32_t column) const;
    bool writeStr(std::int32_t row, std::int32_t column, const wchar_t* text);
    // Writes the whole text, U+0000 included, which the cell then holds escaped like any control.
    bool writeStr(std::int32_t row, std::int32_t column, const std::wstring& text);
    bool writeNum(std::int32_t row, std::int32_t column, double value);
    bool writeBlank(std::int32_t row, std::int32_t column);
    std::int32_t lastCol() const;
    void zUpdateLastCol(std::int32_t column);
    void setLandscape(bool qLandscapeWanted);
    void setPaper(std::int32_t paperCode);
    void setPrintFit(std::int32_t pagesWide, std::int32_t pagesTall);
    void setZoom(std::int32_t percent);
    void setCol(std::int32_t firstColumn, std::int32_t lastColumn, double width);
    void setMerge(std::int32_t firstRow, std::int32_t lastRow, std::int32_t firstColumn, std::int32_t lastColumn);
    void setPrintArea(std::int32_t firstRow, std::int32_t lastRow, std::int32_t firstColumn, std::int32_t lastColumn);
    void setHidden(std::int32_t value);
    void setPicture2(std::int32_t row, std::int32_t column, std::int32_t pictureIndex, std::int32_t width,
                     std::int32_t height);

    std::int32_t index = 0;
    std::wstring name;
    XlsxProbeSheet loaded;
    std::map<std::int64_t, WrittenCell> written;
    std::vector<TqColWidth> colWidths;
    std::vector<TqCellRange> merges;
    std::vector<TqPictureAnchor> pictures;
    mutable std::wstring readBuffer;
    std::int32_t writtenLastCol = 0;
    bool qLandscapeSet = false;
    bool qLandscape = false;
    bool qPaperSet = false;
    std::int32_t paper = 0;
    bool qPrintFitSet = false;
    std::int32_t fitWidth = 0;
    std::int32_t fitHeight = 0;
    bool qZoomSet = false;
    std::int32_t zoom = 0;
    bool qPrintAreaSet = false;
    TqCellRange printArea;
    bool qHidden = false;
    // Of a sheet loaded from a saved package: the package stores the sheet's part and every part
    // its reading depends on (the workbook part, its relationships, the shared strings) byte for
    // byte as the package the save patched did, so that it reads as it read there.
    bool qAsPatched = false;
    // The sheet was left unread (it is as patched): it holds no cells.
    bool qUnread = false;
};

class Book {
public:
    bool load(const wchar_t* path);
    // The same, leaving the sheets of `leftUnread` (by index) unread (`qUnread`): they hold no
    // cells, and their parts count nothing against the package's read budget. `loaded`, when
    // given, sees the bytes the book was read from.
    bool load(const wchar_t* path, const std::vector<std::int32_t>& leftUnread, const XlsxLoadedPackage& loaded = {});
    // Loads the book from a read of its file (file.path), which must outlive the book's saves: a
    // save patches these bytes instead of reading the file again, and one over file.path replaces
    // the file only while it is still the file they were read from (sourceFound otherwise).
    bool load(const XlsxPackageFile& file, const std::vector<std::int32_t>& leftUnread);
    // Loads a package that a save finished as `load` loads a file, as the book of the file at
    // `path` (its patch base): nothing is read from disk, and the bytes need outlive the loading
    // only. Every sheet tells whether it is as patched (none is without a patched package); a
    // sheet of `leftUnread` (by index) that is stays unread. An unread sheet still counts against
    // the package's read budget with what it counted in the patched package, so that the package
    // loads, or is refused, exactly as it would with every sheet read.
    bool loadSavedPackage(const XlsxSavedPackage& saved, const wchar_t* path,
                          const std::vector<std::int32_t>& leftUnread);
    // Destroys the book and its sheets; the pointer is invalid afterwards.
    void release();
    // The last error as UTF-8, valid until the next errorMessage or release.
    const char* errorMessage() const;
    std::int32_t sheetCount() const;
    const wchar_t* getSheetName(std::int32_t index) const;
    Sheet* getSheet(std::int32_t index);
    Sheet* addSheet(const wchar_t* name);
    std::int32_t addPicture(const wchar_t* path);
    std::wstring gPicturePath(std::int32_t index) const;
    void useError(const std::wstring& message);
    // Writes the book to `path` by patching the loaded file, or a fresh scaffold for a new book.
    // A recorded write that the formulas around it would not survive (gUncarriedFormula) fails
    // the save before anything is written.
    bool save(const wchar_t* path);
    // The same; `review` sees the finished package before it replaces the file, and a false
    // answer leaves the file as it was.
    bool save(const wchar_t* path, const XlsxSavedPackageReview& review);
    bool qApplySheet(XlsxPatchBook& patch, const Sheet& sheet);

    std::wstring sourcePath;
    // The read the book was loaded from, when it was given one.
    const XlsxPackageFile* sourceFile = nullptr;
    // Why the last save failed, where the file at sourceFile->path no longer held the bytes read,
    // or could not be read to tell.
    XlsxTargetFound sourceFound;
    std::wstring error;
    mutable std::string errorUtf8;
    std::vector<std::unique_ptr<Sheet>> sheets;
    std::vector<std::wstring> picturePaths;
    // The parts that the last load read nothing of since their root is spelled with a namespace
    // prefix (XlsxPrefixedPart): the workbook part, its relationships and the shared strings, in
    // that order. They stay after a load that failed, as the relationships so spelled fail it.
    std::vector<XlsxPrefixedPart> prefixedParts;

private:
    friend Book* xlCreateXMLBook();
    Book() = default;
    // Forgets the sheets, pictures and source of the book, which is to be loaded from `path`.
    void oForgetLoaded(const std::wstring& path);
    // Loads the sheets from a package of sourcePath held in memory.
    bool qLoadBytes(std::span<const std::uint8_t> bytes, const XlsxZipReader* patched,
                    const std::vector<std::int32_t>& leftUnread);
    bool qLoadSheets(XlsxZipReader& zip, const XlsxZipReader* patched = nullptr,
                     const std::vector<std::int32_t>& leftUnread = {});
};

// A new empty book; the caller releases it.
Book* xlCreateXMLBook();

}  // namespace tqxlsx
