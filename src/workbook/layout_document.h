#pragma once
// The layout document: everything a saved layout consists of (names, the client document it
// belongs to, the arm, the requested quantities, the molds and arms it was planned with, the
// options, the solved layout, the view state and the archives of its custom shapes). It is a
// plain value; the layout workbook writes and reads it, the file service builds it from
// requests.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout_state/solver_settings.h"

struct TqLayoutDoc {
    std::wstring layoutName;
    std::wstring filePath;
    // Opaque texts of the client document, kept exactly as the client sent them.
    std::wstring documentId;
    std::wstring documentRevision;
    std::wstring operationSequence;
    std::wstring stubNote;
    // Index into the arm list in force (gLayoutArmInForce); -1 when the layout has no arm.
    std::int32_t armIndex = -1;
    std::vector<std::int32_t> quantities;  // index-aligned with molds; missing entries count 0
    std::vector<TqMold> molds;
    std::vector<TqArmSpec> arms;
    TqLayoutOptions options;
    TqLayoutResult layout;
    float viewAngleH = 45.0f;
    float viewAngleV = 25.0f;
    float viewZoom = 1.0f;
    std::int32_t activeViewPane = 0;  // 0 upper 2D, 1 lower 2D, 2 the 3D view
    std::int32_t viewShownCount = 0;
    float simMajorRpm = 4.0f;
    float simMinorRpm = 1.0f;
    bool qHasArmSpecs = false;       // arms belong to the document, else the masterdata's count
    bool qHasLayoutOptions = false;  // options belong to the document, else the defaults hold
    // Geometry archive bytes of custom shapes by asset id ("sha256:" and 64 hex digits).
    std::map<std::string, std::vector<std::uint8_t>> shapeArchives;
};

// Whether the layout uses mold `moldIndex`: a requested quantity above zero, or a placed rect of
// the combined, upper or lower list naming it.
bool qTqLayoutDocUsesMold(const TqLayoutDoc& doc, std::int32_t moldIndex);
