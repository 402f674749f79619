#pragma once
// The services behind embedding a picture into a worksheet: image extensions and their content
// types, part paths of relationships and of relative targets, the worksheet's drawing part
// (found through the sheet's relationships or created), and the anchor that places the picture
// over a span of cells sized from a scale factor.
#include <cstdint>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "workbook/xlsx/xlsx_part_store.h"

namespace tqxlsx {

// Columns, rows and EMU extent a picture covers at a scale (0.35 spans 7 columns and 44 rows).
struct TqPictureSpan {
    std::int32_t columns = 1;
    std::int32_t rows = 1;
    std::int32_t extent = 1;
};
TqPictureSpan gPictureSpan(double scale);

// The file extension without its dot; empty for "." and "..", and for a file name with no dot
// besides a leading one.
std::wstring gImageExtension(const std::wstring& path);
// The content type of a lower-case image extension.
std::string gImageContentType(const std::string& extension);
// folder/name -> folder/_rels/name.rels
std::string gRelsPartPath(std::string_view partPath);
// Resolves "." and ".." segments and drops empty ones.
std::string gNormalizePartPath(std::string_view path);

bool qEnsureDefaultContentType(XlsxPatchState& book, const std::string& extension, const std::string& contentType);
// The drawing part of the active worksheet and the id of the sheet's relationship to it,
// created when the sheet has none; the worksheet gets its "drawing" element.
bool qEnsureSheetDrawing(XlsxPatchState& book, std::string& drawingPath, std::string& relationshipId);
void oSetSheetDrawing(XlsxPatchState& book, const std::string& relationshipId);
bool qLoadOrCreateDrawing(XlsxPatchState& book, const std::string& path, pugi::xml_document& doc);
bool qLoadOrCreateRels(XlsxPatchState& book, const std::string& path, pugi::xml_document& doc);
void oAppendPictureAnchor(pugi::xml_document& drawing, const std::string& imageRelationshipId, std::int32_t row,
                          std::int32_t column, double scale);

}  // namespace tqxlsx
