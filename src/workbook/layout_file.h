#pragma once
// The layout workbook as a file: the entry that opens a workbook the engine saved and rebuilds
// its layout document. The caller holds the workbook lock of the path around the call.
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
    // Reads the workbook at `path` into `doc` against the masterdata snapshot (an empty one when
    // none is loaded). False with `error` set when the file is not a layout workbook this engine
    // can open or its contents are refused; `doc` then holds what was read and is to be dropped.
    // The lookup may be empty; an exception it throws leaves the call.
    static bool gLoadWorkbook(const std::wstring& path, const TqWorkbookData& masterdata, TqLayoutDoc& doc,
                              std::wstring& error, const TqLayoutAssetLookup& assetLookup);
};
