/*
 * Takes a copy of one masterdata workbook through a chain of edits, validations, saves and
 * reopens. A geometry archive is built in memory, written to the output folder under its id and
 * offered to the loader through an environment variable. Each edit is first applied to a copy of
 * the data and then validated on that same copy, so a refused edit leaves the starting data as it
 * was. A step that later ones build on throws when it fails, while other broken expectations only
 * add a text. The entry function turns the exception into a text and removes both files either
 * way.
 */
#include "selfcheck/layout/masterdata_source_test.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "devtools/layout_cases.h"
#include "devtools/scoped_environment.h"
#include "foundation/utf8.h"
#include "geometry/archive_reader.h"
#include "geometry/geometry_library.h"
#include "selfcheck/geometry/synthetic_archives.h"
#include "selfcheck/layout/masterdata_source_fixture.h"
#include "service/files/masterdata_edit_apply.h"
#include "service/files/mold_geometry_checks.h"
#include "workbook/masterdata_workbook.h"

namespace zarncli {

namespace {

namespace fs = std::filesystem;

// Filled in two stages: the entry function sets the first three paths, and oRunSourceChecks sets
// the archive through its reference parameter. The cleanup therefore sees the archive path even
// when the checks threw later.
struct TqSourcePaths {
    fs::path source;
    fs::path output;
    fs::path workbook;
    fs::path archive;  // empty until the archive id is known
};

// Error path and message of the edit calls, kept from one call to the next.
struct TqEditFault {
    std::string path;
    std::string message;
};

// A set qHas flag means that the edit states the field, even when its value is left empty as for
// shapeDefinitionId. Only the X size is a parameter, so the matching and the disagreeing edit
// differ in that one field; 120000 um is 12 cm.
TqServeMoldEdit gPublishedAssetEdit(std::int32_t row, std::int64_t xUm, const TqGeometryAsset& archive) {
    TqServeMoldEdit edit;
    edit.rowExcel = row;
    edit.qHasFootprintX = edit.qHasFootprintZ = edit.qHasHeight = true;
    edit.footprintXUm = xUm;
    edit.footprintZUm = 80000;
    edit.heightUm = 100000;
    edit.qHasGeometrySourceKind = edit.qHasShapeDefinitionId = true;
    edit.geometrySourceKind = "publishedAsset";
    edit.qHasGeometryAssetId = edit.qHasGeometryAssetRevision = true;
    edit.geometryAssetId = archive.assetId;
    edit.geometryAssetRevision = archive.revision;
    return edit;
}

// States neither a source kind nor a size. The caller expects a refusal even though the pair
// equals the one the row already holds.
TqServeMoldEdit gAssetPairEdit(std::int32_t row, const TqGeometryAsset& archive) {
    TqServeMoldEdit edit;
    edit.rowExcel = row;
    edit.qHasGeometryAssetId = edit.qHasGeometryAssetRevision = true;
    edit.geometryAssetId = archive.assetId;
    edit.geometryAssetRevision = archive.revision;
    return edit;
}

// The four identity flags are set while their texts stay empty, which asks for the identity to be
// cleared. The round flag is stated as false because the row was made round after loading.
TqServeMoldEdit gNativeBoxEdit(std::int32_t row) {
    TqServeMoldEdit edit;
    edit.rowExcel = row;
    edit.qHasFootprintX = edit.qHasFootprintZ = edit.qHasHeight = edit.qHasCircleFootprint = true;
    edit.footprintXUm = 500000;
    edit.footprintZUm = 300000;
    edit.heightUm = 200000;
    edit.qCircleFootprint = false;
    edit.qHasGeometrySourceKind = edit.qHasShapeDefinitionId = true;
    edit.qHasGeometryAssetId = edit.qHasGeometryAssetRevision = true;
    return edit;
}

// Changes data in place, so callers pass a copy. It fills only the path of the fault; the message
// would still be that of an earlier call, hence the clear() before each new step.
bool qApply(TqWorkbookData& data, const TqServeMoldEdit& edit, TqEditFault& fault) {
    return qApplyServeMoldEdits(data, {edit}, fault.path);
}

// Expects data to which qApply has already applied the same edit.
bool qValidate(TqWorkbookData& data, const TqServeMoldEdit& edit, TqEditFault& fault) {
    return qValidateServeMoldGeometryEdits(data, {edit}, fault.path, fault.message);
}

std::string gFaultText(const TqEditFault& fault) { return fault.path + " " + fault.message; }

// A footprint or height of the first mold grown by one millimetre must be refused by the
// envelope check and by the save alike.
void oCheckEnvelopeDimensions(const TqWorkbookData& attached, TqCliLayoutTestResult& result) {
    // Each pass starts from a fresh copy, so exactly one dimension is off: X, for example, goes
    // from 120000 to 121000 um while Z and the height still fit.
    for (std::int64_t TqMold::*dimension : {&TqMold::footprintXUm, &TqMold::footprintZUm, &TqMold::heightUm}) {
        TqWorkbookData changed = attached;
        changed.molds[0].*dimension += 1000;
        std::string path;
        std::string message;
        bool qAccepted = qValidateMoldGeometryEnvelope(changed.molds[0], "$.molds[0]", path, message);
        // The save is tried only once the envelope check has refused, so acceptance by either one
        // ends up as the error below.
        if (!qAccepted) {
            std::wstring saveMessage;
            qAccepted = TqDataLoader::qSaveMoldSpecs(changed, saveMessage);
        }
        if (qAccepted) result.errors.push_back(L"an active shape allowed a changed workbook envelope dimension");
    }
}

// Expects the values of the attach edit. X and Z differ, 120000 against 80000, so swapped axes or
// a footprint made round with equal sides would not pass.
bool qFirstMoldPublished(const TqWorkbookData& data, const TqGeometryAsset& archive) {
    if (data.molds.empty()) return false;
    const TqMold& mold = data.molds[0];
    return mold.geometrySourceKind == "publishedAsset" && mold.shapeDefinitionId.empty() &&
           mold.geometryAssetId == archive.assetId && mold.geometryAssetRevision == archive.revision &&
           mold.footprintXUm == 120000 && mold.footprintZUm == 80000 && mold.heightUm == 100000;
}

bool qFirstMoldNativeBox(const TqWorkbookData& data) {
    if (data.molds.empty()) return false;
    const TqMold& mold = data.molds[0];
    return mold.geometrySourceKind.empty() && mold.shapeDefinitionId.empty() && mold.geometryAssetId.empty() &&
           mold.geometryAssetRevision.empty() && !mold.qCircleFootprint && mold.footprintXUm == 500000 &&
           mold.footprintZUm == 300000;
}

void oRunSourceChecks(TqSourcePaths& paths, TqCliLayoutTestResult& result) {
    // The workbook is sought from the case folder, which outside a checkout is not found: a copy
    // of nothing would be read as an empty workbook and fail with no word of where it was sought.
    std::error_code ignored;
    if (!fs::is_regular_file(paths.source, ignored)) {
        throw std::runtime_error("masterdata fixture " + std::string(kMasterdataSourceFixturePath) + " not found at " +
                                 fs::absolute(paths.source, ignored).string());
    }
    fs::copy_file(paths.source, paths.workbook, fs::copy_options::overwrite_existing, ignored);

    const std::vector<std::uint8_t> bytes =
        gGeometryPackageV3Fixture("", false, false, false, false, kTqShadowGeometrySources, kTqIdentitySourceToMount,
                                  TqV3AnalyticFixtureMutation::None, false);
    const std::shared_ptr<const TqGeometryAsset> archive = gLoadGeometryPackageBytes(bytes);
    // The first seven characters of the id are "sha256:"; the file is named by the digits after
    // them. The path is stored before the write, so the cleanup also finds a file that was written
    // only in part.
    paths.archive = paths.output / (archive->assetId.substr(7) + ".zarngeom");
    oWriteFileBytes(paths.archive, bytes);
    // The variable holds for the lifetime of this object, that is to the end of the function. The
    // loads, validations and saves below depend on it to find the archive.
    const TqCliScopedEnvironmentVariable library("ZARN_GEOMETRY_LIBRARY_DIR", fs::absolute(paths.output).string());

    const std::wstring workbook = gWideFromUtf8(paths.workbook.string());
    TqWorkbookData loaded = TqDataLoader::gLoadWorkbook(workbook);
    if (loaded.molds.empty()) throw std::runtime_error("masterdata fixture has no molds");
    loaded.molds[0].qCircleFootprint = true;  // the row counts as a cylinder row
    // The Excel row number is what the edits address, and it is used again for the edits made
    // after the reopen.
    const std::int32_t row = loaded.molds[0].rowExcel;
    const TqServeMoldEdit attach = gPublishedAssetEdit(row, 120000, *archive);
    const TqServeMoldEdit wide = gPublishedAssetEdit(row, 600000, *archive);
    TqEditFault fault;

    TqWorkbookData wideCopy = loaded;
    // Applying must succeed and validating must fail. The archive agrees with an X of 120000 um,
    // as the attach edit below shows, so 600000 has to be refused.
    if (!qApply(wideCopy, wide, fault) || qValidate(wideCopy, wide, fault)) {
        result.errors.push_back(L"a Change Shape edit accepted dimensions that disagree with the archive");
    }

    fault.message.clear();
    TqWorkbookData attached = loaded;
    if (!qApply(attached, attach, fault) || !qValidate(attached, attach, fault)) {
        throw std::runtime_error("explicit source attach failed: " + gFaultText(fault));
    }
    // This works on copies, so attached goes into the save below unchanged.
    oCheckEnvelopeDimensions(attached, result);
    std::wstring saveMessage;
    if (!TqDataLoader::qSaveMoldSpecs(attached, saveMessage)) {
        throw std::runtime_error("explicit source workbook save failed");
    }

    // Reading the file again makes the following edits start from what the save wrote, not from
    // the data in memory.
    const TqWorkbookData reopened = TqDataLoader::gLoadWorkbook(workbook);
    if (!qFirstMoldPublished(reopened, *archive)) {
        result.errors.push_back(L"an asymmetric active shape did not survive Cylinder-row reopen");
    }

    fault.message.clear();
    TqWorkbookData pairCopy = reopened;
    const TqServeMoldEdit pair = gAssetPairEdit(row, *archive);
    // A refusal by either call is enough; the error is that both accept.
    if (qApply(pairCopy, pair, fault) && qValidate(pairCopy, pair, fault)) {
        result.errors.push_back(L"an explicit source accepted an asset-pair-only replacement");
    }

    fault.message.clear();
    TqWorkbookData boxCopy = reopened;
    const TqServeMoldEdit box = gNativeBoxEdit(row);
    // This save goes over a row whose file already holds the published identity, so the last
    // reopen shows whether the old identity was really removed from the workbook.
    if (!qApply(boxCopy, box, fault) || !qValidate(boxCopy, box, fault) ||
        !TqDataLoader::qSaveMoldSpecs(boxCopy, saveMessage)) {
        throw std::runtime_error("native Box replacement failed: " + gFaultText(fault));
    }
    if (!qFirstMoldNativeBox(TqDataLoader::gLoadWorkbook(workbook))) {
        result.errors.push_back(L"the native Box replacement did not survive reopen");
    }
}

}  // namespace

TqCliLayoutTestResult gMasterdataSourceTest() {
    TqCliLayoutTestResult result;
    result.title = L"masterdata shape changes and reopen keep one active shape atomically";
    const fs::path cases(gUtf8FromWide(gDefaultLayoutCasesPath()));
    const fs::path cli = cases.parent_path();
    TqSourcePaths paths;
    paths.source = cli.parent_path() / kMasterdataSourceFixturePath;
    paths.output = cli / "out" / "masterdata-source-tests";
    paths.workbook = paths.output / "explicit-source-roundtrip.xlsx";
    std::error_code ignored;
    fs::create_directories(paths.output, ignored);
    fs::remove(paths.workbook, ignored);
    try {
        oRunSourceChecks(paths, result);
    } catch (const std::exception& error) {
        result.errors.push_back(L"the masterdata source round-trip threw: " + gWideFromUtf8(error.what()));
    }
    fs::remove(paths.workbook, ignored);
    // The path is still empty when the checks stopped before the archive was built, and then there
    // is nothing to remove.
    if (!paths.archive.empty()) fs::remove(paths.archive, ignored);
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
