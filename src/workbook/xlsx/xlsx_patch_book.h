#pragma once
// The patching writer of XLSX packages: it opens a package (a loaded workbook's file or the
// scaffold of a new one), lists and adds worksheets, edits one active worksheet at a time
// (cells, merges, column widths, page settings, print area, hidden state, pictures) as an XML
// document, and saves a copy of the package in which only the changed parts are replaced.
// Whatever it never touches (formatting, formulas, other sheets, parts it does not know) is
// copied as it was. Rows and columns are 0-based; edits outside the sheet (negative, or beyond
// row 1048576 or column XFD) are ignored.
#include <cstdint>
#include <memory>
#include <string>

#include "workbook/xlsx/xlsx_part_store.h"

namespace tqxlsx {

class XlsxPatchBook {
public:
    XlsxPatchBook();
    ~XlsxPatchBook();
    XlsxPatchBook(const XlsxPatchBook&) = delete;
    XlsxPatchBook& operator=(const XlsxPatchBook&) = delete;

    bool open(const std::wstring& path);
    // Opens a package read already, whose bytes must outlive the patch.
    bool open(const XlsxPackageFile& file);
    std::int32_t countSheets() const;
    bool useSheet(std::int32_t index);
    bool addSheet(const std::wstring& name);
    // Writes the patched copy over `path`; `review`, when given, sees its bytes first and may
    // stop the save, which leaves the file as it was, as does a file at `path` that is not the one
    // `expected` describes.
    bool saveAs(const std::wstring& path, const XlsxPackageReview& review = {}, XlsxExpectedTarget* expected = nullptr);
    std::wstring gError() const;

    // Cells of the active sheet.
    void saveText(std::int32_t row, std::int32_t column, const std::wstring& text);
    void saveNumber(std::int32_t row, std::int32_t column, double value);
    void saveBool(std::int32_t row, std::int32_t column, bool value);
    void clearCell(std::int32_t row, std::int32_t column);

    // Layout and page settings of the active sheet.
    void merge(std::int32_t firstRow, std::int32_t lastRow, std::int32_t firstColumn, std::int32_t lastColumn);
    void useColWidth(std::int32_t column, double width);
    void useHorizontalPageBreak(std::int32_t row);
    void useLandscape(bool landscape);
    void usePaper(std::int32_t paperSize);
    void usePrintFit(std::int32_t pagesWide, std::int32_t pagesTall);
    void useZoom(std::int32_t percent);

    // Settings of the active sheet kept in the workbook part.
    bool usePrintArea(std::int32_t firstRow, std::int32_t lastRow, std::int32_t firstColumn, std::int32_t lastColumn);
    bool useSheetHidden(bool hidden);

    // Embeds an image file at a cell of the active sheet, sized by `scale` (0.35 spans 7 columns).
    bool savePicture(std::int32_t row, std::int32_t column, const std::wstring& path, double scale);

    // The state as it stands, for inspection.
    const XlsxPatchState& gState() const { return *state_; }

private:
    // Lists the sheets of the package just opened.
    bool qListSheets();

    std::unique_ptr<XlsxPatchState> state_;
};

}  // namespace tqxlsx
