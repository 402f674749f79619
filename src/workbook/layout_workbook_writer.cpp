// The layout workbook writer: a working copy of the document, the two pictures drawn into a
// private folder, the sheets in their order, one save over the target through the workbook
// layer's temporary file, and every picture and the folder removed again on every way out;
// after a save, the picture folders that killed saves left go too.
#include "workbook/layout_workbook_writer.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "factory/layout_geometry.h"
#include "factory/layout_metrics.h"
#include "factory/mold_orientation.h"
#include "foundation/utf8.h"
#include "workbook/layout_data_sheet.h"
#include "workbook/layout_file.h"
#include "workbook/layout_mounting_sheets.h"
#include "workbook/layout_picture_folder.h"
#include "workbook/layout_picture_3d.h"
#include "workbook/layout_rules.h"
#include "workbook/layout_shapes_sheet.h"
#include "workbook/layout_summary_sheet.h"
#include "workbook/masterdata_workbook_support.h"
#include "workbook/spider_plan.h"
#include "workbook/xlsx/xlsx_book.h"

std::atomic<std::uint64_t> gLayoutPictureSerial{0};

namespace {

namespace fs = std::filesystem;

constexpr const wchar_t* kSaveFailed = L"保存 Excel 文件失败。";

fs::path gFsPath(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::wstring gWideFromFsPath(const fs::path& path) {
    const std::u8string text = path.u8string();
    return gWideFromUtf8(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

// A mold naming an asset must carry exactly the asset it names; a loaded asset must be named.
bool qShapesSavable(const std::vector<TqMold>& molds, std::wstring& error) {
    for (const TqMold& mold : molds) {
        const bool qNamed = !mold.geometryAssetId.empty() || !mold.geometryAssetRevision.empty();
        if (qNamed && !zarncli::qTqMoldHasUsableGeometryAsset(mold)) {
            error = L"Layout save requires every active shape to match its exact loaded asset and revision.";
            return false;
        }
        if (!qNamed && mold.geometryAsset) {
            error = L"Layout save found a shape asset without its exact ID and revision.";
            return false;
        }
    }
    return true;
}

}  // namespace

std::wstring gLayoutPictureName(std::wstring_view layoutName) {
    std::wstring safe = gTqLayoutSafeName(layoutName);
    // A file name ends at a zero byte: the layout name keeps its U+0000, the picture's name does not.
    std::replace(safe.begin(), safe.end(), L'\0', L'_');
    std::string utf8 = gUtf8FromWide(safe);
    if (utf8.size() > kLayoutPictureNameBytes) {
        std::size_t cut = kLayoutPictureNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
        utf8.resize(cut);
    }
    return gWideFromUtf8(utf8);
}

std::int64_t gLayoutDataBlockRows(const TqLayoutDoc& doc, const TqWorkbookData& masterdata) {
    const TqLayoutResult& result = doc.layout;
    const std::size_t rects = qHasDualPlacedRects(result) ? result.upperPlacedRects.size() + result.lowerPlacedRects.size()
                                                          : result.placedRects.size();
    const std::size_t arms = doc.qHasArmSpecs && !doc.arms.empty() ? doc.arms.size() : masterdata.arms.size();
    return static_cast<std::int64_t>(doc.quantities.size() + doc.molds.size() + rects + result.notes.size() + arms);
}

std::int32_t gLayoutRequestedCount(const TqLayoutDoc& doc) {
    std::int64_t sum = 0;
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    for (const std::int32_t quantity : doc.quantities) {
        if (quantity > 0) sum = std::min(sum + quantity, kMax);
    }
    return static_cast<std::int32_t>(sum);
}

TqLayoutDoc gLayoutWorkingCopy(const std::wstring& path, const TqWorkbookData& masterdata, const TqLayoutDoc& doc) {
    TqLayoutDoc copy = doc;
    copy.filePath = path;
    if (copy.layoutName.empty()) {
        copy.layoutName = gTqLayoutSafeName(gWideFromFsPath(gFsPath(gUtf8FromWide(path)).stem()));
    }
    copy.layout.requestedCount = gLayoutRequestedCount(copy);
    const std::optional<TqArmSpec> arm = gLayoutArmInForce(copy, masterdata);
    oRecomputeLayoutMetrics(copy.layout, copy.molds, arm ? &*arm : nullptr);
    return copy;
}

bool TqLayoutFile::gSaveWorkbook(const std::wstring& path, const TqWorkbookData& masterdata, const TqLayoutDoc& doc,
                                 std::wstring& error) {
    error.clear();
    // Refusals first: nothing exists yet when one of them answers.
    if (!qShapesSavable(doc.molds, error)) return false;
    if (gLayoutDataBlockRows(doc, masterdata) > kLayoutDataMaxBlockRows) {
        error = L"Layout is too large for the layout workbook format.";
        return false;
    }
    const TqLayoutDoc copy = gLayoutWorkingCopy(path, masterdata, doc);

    const TqOwnedBook book(tqxlsx::xlCreateXMLBook());
    if (!book) {
        error = L"创建 Excel 工作簿失败。";
        return false;
    }
    {
        // A folder that cannot be made shows as a failed save below.
        std::error_code ignored;
        const fs::path parent = gFsPath(gUtf8FromWide(path)).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ignored);
    }

    const TqLayoutPictureFolder pictures(gLayoutPictureName(copy.layoutName));
    const std::wstring planPath = pictures.gPlanPath();
    const std::wstring viewPath = pictures.gViewPath();
    if (!pictures.qMade()) {
        // Without a private folder no picture is written, and the save fails as it would on a
        // missing picture file.
        book->useError(L"cannot open image file: " + planPath);
        error = gTqWorkbookErrorText(book.get(), kSaveFailed);
        return false;
    }
    oWriteLayout2dPicture(planPath, masterdata, copy);  // the 4.4 MB canvas is gone before the 3D one
    oWriteLayout3dPicture(viewPath, masterdata, copy);

    tqxlsx::Sheet* summary = book->addSheet(L"Layout Summary");
    tqxlsx::Sheet* plan = book->addSheet(L"2D Layout");
    tqxlsx::Sheet* view = book->addSheet(L"3D Layout");
    tqxlsx::Sheet* data = book->addSheet(L"Data");
    if (summary == nullptr || plan == nullptr || view == nullptr || data == nullptr) {
        error = gTqWorkbookErrorText(book.get(), L"创建 Excel 工作表失败。");
        return false;
    }
    oWriteLayoutSummarySheet(summary, masterdata, copy);
    if (!oWriteMountingSheet(plan, book.get(), copy, masterdata, planPath)) {
        error = gTqWorkbookErrorText(book.get(), L"写入二维 EMF 图片失败。");
        return false;
    }
    if (!oWriteView3dSheet(view, book.get(), copy, masterdata, viewPath)) {
        error = gTqWorkbookErrorText(book.get(), L"写入三维 EMF 图片失败。");
        return false;
    }
    oWriteLayoutDataSheet(data, masterdata, copy);
    if (!copy.shapeArchives.empty()) {
        tqxlsx::Sheet* shapes = book->addSheet(L"Shapes");
        if (shapes == nullptr) {
            error = gTqWorkbookErrorText(book.get(), L"创建 Excel 工作表失败。");
            return false;
        }
        oWriteLayoutShapesSheet(shapes, copy.shapeArchives);
    }
    const bool qSaved = book->save(path.c_str());
    if (!qSaved) {
        error = gTqWorkbookErrorText(book.get(), kSaveFailed);
        return false;
    }
    oRemoveDeadLayoutPictureFolders();
    return true;
}
