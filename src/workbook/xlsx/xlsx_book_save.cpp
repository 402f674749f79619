// Saving a book: the loaded file (the very bytes the load read, for a book loaded from a read of
// its file, or, for a book made in memory, a scaffold package written beside the target and
// removed once read) is patched with every sheet's recorded writes and settings and written to
// the target through a temporary file, so that a failure anywhere leaves the target as it was.
// A save killed while its scaffold existed leaves the scaffold, or the scaffold's own temporary
// file, beside the target; every successful save of a book into that folder removes those of
// dead processes, whatever workbook they were for (xlsx_temporary_files.h says how they are told
// from the user's files).
//
// A scaffold's name is only as unique as the process id in it: an engine in another process
// namespace (or on another host) may carry this process's id and count its saves alike, and
// save a new book of the same name at the same moment. So a scaffold only ever takes a name
// that nothing holds, coming into being there whole (or, where the file system can neither
// rename without replacing nor link, made there exclusively and written before anything reads
// it), locked from its making until it goes, and the save removes the name again only while it
// stands for the scaffold it made; a name held already, by such an engine's scaffold or by a
// file of the user's, is passed over for the next serial and left as it is.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/file_replace.h"
#include "foundation/temporary_leftovers.h"
#include "foundation/utf8.h"
#include "workbook/xlsx/xlsx_book.h"
#include "workbook/xlsx/xlsx_formulas.h"
#include "workbook/xlsx/xlsx_part_store.h"
#include "workbook/xlsx/xlsx_patch_book.h"
#include "workbook/xlsx/xlsx_scaffold.h"
#include "workbook/xlsx/xlsx_temporary_files.h"

namespace tqxlsx {

std::atomic<std::uint64_t> gScaffoldSerial{0};

namespace {

// The scaffold of a new book whose first sheet is `sheetName`, made beside `target` under the
// first free name of this process's next serials: `scaffold` gets the name, `made` the file,
// and `inFlight` holds it, and its lock, for the sweeps until it goes. False with the message
// when no scaffold could be made; then nothing of this save stands at any of the names it tried.
bool qMakeScaffold(const std::wstring& target, const std::wstring& sheetName, std::wstring& scaffold,
                   zarncli::TqFileIdentity& made, std::optional<zarncli::TqTemporaryInFlight>& inFlight,
                   std::wstring& message) {
    XlsxTextParts parts;
    if (!qXlsxScaffoldParts(sheetName, parts, message)) {
        return false;
    }
    XlsxNewPackage end = XlsxNewPackage::NameTaken;
    for (int attempt = 0; attempt < zarncli::kTemporaryNameAttempts && end == XlsxNewPackage::NameTaken; ++attempt) {
        const std::uint64_t serial = gScaffoldSerial.fetch_add(1, std::memory_order_relaxed) + 1;
        scaffold = target + L".scaffold." + std::to_wstring(::getpid()) + L"." + std::to_wstring(serial) + L".tmp";
        inFlight.reset();
        inFlight.emplace(gUtf8FromWide(scaffold));
        end = gWriteNewZipTextParts(scaffold, parts, made, *inFlight, message);
    }
    return end == XlsxNewPackage::Written;
}

// Pictures are sized from their width: 3142 pixels is the full scale, within 0.05 and 4.0.
double gPictureScale(std::int32_t width) {
    if (width < 1) {
        return 0.35;
    }
    return std::clamp(width / 3142.0, 0.05, 4.0);
}

}  // namespace

bool Book::save(const wchar_t* path) { return save(path, XlsxSavedPackageReview{}); }

bool Book::save(const wchar_t* path, const XlsxSavedPackageReview& review) {
    const std::wstring target = path == nullptr ? L"" : path;
    error.clear();
    sourceFound = {};
    if (target.empty()) {
        useError(L"empty xlsx file path");
        return false;
    }
    if (sheets.empty()) {
        useError(L"workbook has no sheets");
        return false;
    }
    // A write the formulas around it would not survive (a cell of an array formula, a shared
    // master whose text its members cannot take over) is refused before anything is patched.
    for (const auto& sheet : sheets) {
        if (const auto uncarried = gUncarriedFormula(*sheet)) {
            useError(L"cell formula cannot be kept: " + sheet->name + L"!" +
                     gWideFromUtf8(gCellRef(uncarried->row, uncarried->column) + " " + uncarried->why));
            return false;
        }
    }
    std::wstring base = sourcePath;
    std::wstring scaffold;
    zarncli::TqFileIdentity scaffoldFile;
    std::optional<zarncli::TqTemporaryInFlight> scaffoldInFlight;
    if (base.empty()) {
        std::wstring message;
        if (!qMakeScaffold(target, sheets.front()->name, scaffold, scaffoldFile, scaffoldInFlight, message)) {
            useError(message);
            return false;
        }
        base = scaffold;
    }
    XlsxPatchBook patch;
    const bool qOpened = sourceFile != nullptr ? patch.open(*sourceFile) : patch.open(base);
    if (!scaffold.empty()) {
        zarncli::qRemoveMadeFile(gUtf8FromWide(scaffold), scaffoldFile);
    }
    if (!qOpened) {
        useError(patch.gError());
        return false;
    }
    while (patch.countSheets() < sheetCount()) {
        if (!patch.addSheet(sheets[static_cast<std::size_t>(patch.countSheets())]->name)) {
            useError(patch.gError());
            return false;
        }
    }
    for (const auto& sheet : sheets) {
        if (!qApplySheet(patch, *sheet)) {
            return false;
        }
    }
    XlsxPackageReview packageReview;
    if (review) {
        packageReview = [&review, &patch](std::span<const std::uint8_t> bytes) {
            return review({bytes, &patch.gState().zip, &patch.gState().packageSheetFormulas});
        };
    }
    // Bytes patched from a read of the target go over nothing but the bytes they were read from.
    std::optional<XlsxExpectedTarget> expected;
    if (sourceFile != nullptr && target == sourceFile->path) {
        expected.emplace().read = {sourceFile->stamp, sourceFile->bytes};
    }
    if (!patch.saveAs(target, packageReview, expected ? &*expected : nullptr)) {
        if (expected) sourceFound = expected->found;
        useError(patch.gError());
        return false;
    }
    // The scaffolds' own temporary files end as every package's does, and the replacement of
    // the target has swept those already.
    zarncli::oRemoveDeadLeftoversBeside(gUtf8FromWide(target), {kXlsxScaffoldLeftovers});
    return true;
}

bool Book::qApplySheet(XlsxPatchBook& patch, const Sheet& sheet) {
    if (!patch.useSheet(sheet.index)) {
        useError(patch.gError());
        return false;
    }
    // Cells go into the part's "worksheet" element: a part without one (a worksheet whose every
    // element is spelled with a namespace prefix, which the reader reads as no cells either)
    // would take them nowhere and say nothing.
    if (!sheet.written.empty() && !patch.gState().activeSheet.child("worksheet")) {
        useError(L"cells cannot be written into the sheet " + sheet.name + L": its part has no element named worksheet");
        return false;
    }
    if (sheet.qLandscapeSet) {
        patch.useLandscape(sheet.qLandscape);
    }
    if (sheet.qPaperSet) {
        patch.usePaper(sheet.paper);
    }
    if (sheet.qPrintFitSet) {
        patch.usePrintFit(sheet.fitWidth, sheet.fitHeight);
    }
    if (sheet.qZoomSet) {
        patch.useZoom(sheet.zoom);
    }
    if (sheet.qPrintAreaSet) {
        const TqCellRange& area = sheet.printArea;
        if (!patch.usePrintArea(area.firstRow, area.lastRow, area.firstCol, area.lastCol)) {
            useError(patch.gError());
            return false;
        }
    }
    if (sheet.qHidden && !patch.useSheetHidden(true)) {
        useError(patch.gError());
        return false;
    }
    for (const TqColWidth& range : sheet.colWidths) {
        // A range reaching past XFD would only loop over columns the sheet cannot have.
        const std::int32_t last = std::min(range.last, kXlsxMaxColumns - 1);
        for (std::int32_t column = range.first; column <= last; ++column) {
            patch.useColWidth(column, range.width);
        }
    }
    for (const TqCellRange& range : sheet.merges) {
        patch.merge(range.firstRow, range.lastRow, range.firstCol, range.lastCol);
    }
    for (const auto& [key, cell] : sheet.written) {
        const auto row = static_cast<std::int32_t>(key >> 32);
        const auto column = static_cast<std::int32_t>(static_cast<std::uint32_t>(key & 0xFFFFFFFF));
        switch (cell.kind) {
            case 3: patch.saveBool(row, column, cell.qBoolValue); break;
            case 2: patch.saveText(row, column, cell.text); break;
            case 1: patch.saveNumber(row, column, cell.number); break;
            default: patch.clearCell(row, column); break;
        }
    }
    for (const TqPictureAnchor& anchor : sheet.pictures) {
        const std::wstring picture = gPicturePath(anchor.pictureIndex);
        if (anchor.pictureIndex < 0 || picture.empty()) {
            continue;
        }
        if (!patch.savePicture(anchor.row, anchor.col, picture, gPictureScale(anchor.width))) {
            useError(patch.gError());
            return false;
        }
    }
    return true;
}

}  // namespace tqxlsx
