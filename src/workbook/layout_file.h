#pragma once
// The layout workbook as a file: the one door through which a layout document is written to an
// XLSX workbook, and the one through which a workbook the engine saved is opened again. The
// caller holds the workbook lock of the path around either call.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry/geometry_asset.h"
#include "workbook/layout_document.h"
#include "workbook/masterdata_workbook.h"

// Finds the loaded asset of a custom shape: the asset id, and the archive bytes the workbook
// carries for it (null when it carries none). An empty answer means the shape is not to be had.
using TqLayoutAssetLookup = std::function<std::shared_ptr<const zarncli::TqGeometryAsset>(
    const std::string& assetId, const std::vector<std::uint8_t>* archiveBytes)>;

struct TqLayoutFile {
    // Writes the workbook of `doc` over `path`; false with `error` set when it could not. The
    // document is not changed; the target is either the old file or the whole new workbook.
    // May throw (a picture builder's fault); the book and the pictures are gone then too.
    static bool gSaveWorkbook(const std::wstring& path, const TqWorkbookData& masterdata, const TqLayoutDoc& doc,
                              std::wstring& error);

    // Reads the workbook at `path` into `doc` against the masterdata snapshot (an empty one when
    // none is loaded). False with `error` set when the file is not a layout workbook this engine
    // can open or its contents are refused; `doc` then holds what was read and is to be dropped.
    // The lookup may be empty; an exception it throws leaves the call.
    static bool gLoadWorkbook(const std::wstring& path, const TqWorkbookData& masterdata, TqLayoutDoc& doc,
                              std::wstring& error, const TqLayoutAssetLookup& assetLookup);
};
