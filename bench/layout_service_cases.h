#pragma once
// The 16-mold layout cases the layout service benchmarks share, as the client sends them: four
// box kinds of four copies on a 2600 mm straight arm, all native or with the last kind a
// generated-shape mold of a geometry library of the benchmarks' own; the layout a solve answers
// for them, and the params of a layout.editAssess of that layout. Also a case of many small
// boxes with a client layout that holds them all on one spider, spread or piled on one spot,
// alone or beside generated-shape molds.
// Header-only: each benchmark that includes it links the layout service and the test archive
// builder.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "factory/mold_orientation.h"
#include "geometry/geometry_library.h"
#include "service/layout/layout_handlers.h"
#include "service/layout_result_json.h"
#include "foundation/json_reader.h"
#include "support/archive_builder.h"

namespace zarnbench {

// The id of a generated box-shape asset stored in a geometry library of the benchmark's own.
inline std::string gGeneratedAssetId() {
    static const std::string id = [] {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zarn_bench_layout_service";
        std::filesystem::create_directories(dir);
        setenv("ZARN_GEOMETRY_LIBRARY_DIR", dir.c_str(), 1);
        bool qPresent = false;
        const std::vector<std::uint8_t> bytes = zarntest::gGeometryArchiveBytes(zarntest::gGeneratedArchiveParts());
        return zarncli::gAddGeometryLibraryArchive(bytes, qPresent)->assetId;
    }();
    return id;
}

// Sixteen molds of four kinds, four copies each, with a 20 mm minimum and 40 mm target clearance
// on a 2600 mm arm; with `qGenerated` the last kind is the generated-shape asset.
inline std::string gCase16(bool qGenerated = false) {
    std::string molds;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) molds += ',';
        molds += R"({"name":"Box)" + std::to_string(i) + R"(","quantity":4,"footprintXMm":)" +
                 std::to_string(380 + 40 * i) + R"(,"footprintZMm":)" + std::to_string(320 + 30 * i) +
                 R"(,"heightMm":300,"weightKg":12)";
        if (qGenerated && i == 3) {
            molds += R"(,"geometryAssetId":")" + gGeneratedAssetId() + R"(","geometryAssetRevision":"r1")";
        }
        molds += "}";
    }
    return R"({"schema":"zarn.layout.case.v3","LayoutRules":{"moldToMoldClearance":{"minMm":20,"targetMm":40}},)"
           R"("factory":{"armSpecs":[{"model":"Sample-2600","armType":"Straight","straightSpiderDiameterMm":2600,)"
           R"("rotationEnvelopeDiameterMm":3000,"centerDeadHeightMm":420}],"machines":[{"machineId":"M1","arms":)"
           R"([{"armId":"A","jTqArmSpec":0}]}],"molds":[)" +
           molds +
           R"(]},"request":{"arm":{"iTqMachine":0,"iArm":0},"begin":{"placements":[]},"change":{"addITqMolds":)"
           R"([0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]}}})";
}

inline std::string gParams(const std::string& more = "", bool qGenerated = false) {
    return R"({"params":{"documentId":"d","revision":1,"sequence":1,"case":)" + gCase16(qGenerated) + more + "}}";
}

// The layout member of the answer of a solve of the case.
inline std::string gSolvedLayout(bool qGenerated) {
    const std::string solveFrame = gParams("", qGenerated);
    const TqServeJsonReader reader{solveFrame};
    const std::string line =
        zarncli::gHandleServeLayout(solveFrame, reader, "1", reader.gRootMembers().at(0).value, std::string());
    const std::size_t at = line.find("\"layout\":") + 9;
    return line.substr(at, line.size() - at - 2);
}

// One binding per requested mold, "m0" to "m15", in request order.
inline std::string gRuntimeBindings16() {
    std::string bindings;
    for (int i = 0; i < 16; ++i) {
        if (i > 0) bindings += ',';
        bindings += R"({"editInstanceId":"m)" + std::to_string(i) + R"(","moldTypeId":"Box)" + std::to_string(i / 4) +
                    R"(","requestOrdinal":)" + std::to_string(i % 4 + 1) + "}";
    }
    return "[" + bindings + "]";
}

// The params of an assessment of the solved layout as its solver baseline.
inline std::string gAssessParams(bool qGenerated = false) {
    return R"({"documentId":"d","case":)" + gCase16(qGenerated) + R"(,"runtimeBindings":)" + gRuntimeBindings16() +
           R"(,"subject":{"kind":"SolverBaseline","layout":)" + gSolvedLayout(qGenerated) + "}}";
}

// ---- many molds on one spider -----------------------------------------------------------------

// The shape of the boxes of a case of many, and the generated-shape molds beside them.
struct TqManyBoxes {
    int xMm = 20;
    int zMm = 20;
    int shapes = 0;  // generated-shape molds (600 x 500 mm) after the boxes
    std::int32_t angleMilliDeg = 0;  // the boxes' heading, their footprints the turned box's extents
    // With n > 0 the n-th box, the 2n-th and so on stand at the second heading instead.
    int secondEvery = 0;
    std::int32_t secondAngleMilliDeg = 0;
};

// `count` copies of a box, 20 mm square unless told otherwise (rows of at most 1000, as a case
// allows), on a straight arm with a 5000 mm spider, a 20 mm minimum and 40 mm target clearance.
inline std::string gCaseMany(int count, TqManyBoxes boxes = {}) {
    std::string molds;
    for (int left = count, row = 0; left > 0; left -= 1000, ++row) {
        if (row > 0) molds += ',';
        molds += R"({"name":"Chip)" + std::to_string(row) + R"(","quantity":)" + std::to_string(std::min(left, 1000)) +
                 R"(,"footprintXMm":)" + std::to_string(boxes.xMm) + R"(,"footprintZMm":)" +
                 std::to_string(boxes.zMm) + R"(,"heightMm":30,"weightKg":0.1})";
    }
    if (boxes.shapes > 0) {
        molds += R"(,{"name":"Shape","quantity":)" + std::to_string(boxes.shapes) +
                 R"(,"footprintXMm":600,"footprintZMm":500,"heightMm":400,"weightKg":12,"geometryAssetId":")" +
                 gGeneratedAssetId() + R"(","geometryAssetRevision":"r1"})";
    }
    std::string added;
    for (int i = 0; i < count + boxes.shapes; ++i) {
        if (i > 0) added += ',';
        added += std::to_string(i);
    }
    return R"({"schema":"zarn.layout.case.v3","LayoutRules":{"moldToMoldClearance":{"minMm":20,"targetMm":40}},)"
           R"("factory":{"armSpecs":[{"model":"Wide-5000","armType":"Straight","straightSpiderDiameterMm":5000,)"
           R"("rotationEnvelopeDiameterMm":6000,"centerDeadHeightMm":420}],"machines":[{"machineId":"M1","arms":)"
           R"([{"armId":"A","jTqArmSpec":0}]}],"molds":[)" +
           molds + R"(]},"request":{"arm":{"iTqMachine":0,"iArm":0},"begin":{"placements":[]},"change":{"addITqMolds":[)" +
           added + "]}}}";
}

// The client layout of that case: every copy on the upper spider, on a 30 mm grid filled
// outwards from the centre, so that each 20 mm box is 10 mm from its neighbours; with `qPiled`
// every copy at the centre instead, each pair of boxes overlapping whole. The generated-shape
// molds stand 900 mm from the centre, on either side of it.
inline std::string gLayoutMany(int count, bool qPiled = false, TqManyBoxes boxes = {}) {
    struct TqCell {
        std::int64_t x;
        std::int64_t y;
    };
    std::vector<TqCell> cells;
    const int half = 100;
    for (int i = -half; i <= half; ++i) {
        for (int j = -half; j <= half; ++j) cells.push_back({30000LL * i, 30000LL * j});
    }
    std::stable_sort(cells.begin(), cells.end(), [](const TqCell& a, const TqCell& b) {
        return a.x * a.x + a.y * a.y < b.x * b.x + b.y * b.y;
    });
    TqLayoutResult layout;
    layout.feasible = true;
    layout.resultCode = TqLayoutResultCode::Feasible;
    layout.spiderRadiusUm = 2500000;
    layout.sphereRadiusUm = 3000000;
    layout.centerGapUm = 420000;
    layout.requestedCount = count + boxes.shapes;
    layout.clearanceMetrics.solveClearance = 40000;
    TqMold box;
    box.footprintXUm = 1000LL * boxes.xMm;
    box.footprintZUm = 1000LL * boxes.zMm;
    box.heightUm = 30000;
    struct TqExtents {
        std::int64_t w;
        std::int64_t h;
    };
    const auto gExtents = [&](std::int32_t angle) {
        std::int64_t w = box.footprintXUm, h = box.footprintZUm, height = 0;
        if (angle != 0) (void)zarncli::qTqMoldAuthorityExtentsAtOrientation(box, angle, w, h, height, nullptr, true);
        return TqExtents{w, h};
    };
    const TqExtents first = gExtents(boxes.angleMilliDeg);
    const TqExtents second = gExtents(boxes.secondAngleMilliDeg);
    for (int i = 0; i < count + boxes.shapes; ++i) {
        const bool qShape = i >= count;
        const bool qSecond = !qShape && boxes.secondEvery > 0 && (i + 1) % boxes.secondEvery == 0;
        const TqCell cell = qShape ? TqCell{0, (i - count) % 2 == 0 ? 900000LL : -900000LL}
                            : qPiled ? TqCell{0, 0}
                                     : cells[static_cast<std::size_t>(i)];
        const TqExtents extents = qSecond ? second : first;
        const std::int64_t w = qShape ? 600000 : extents.w;
        const std::int64_t h = qShape ? 500000 : extents.h;
        const std::int32_t angle = qShape ? 0 : qSecond ? boxes.secondAngleMilliDeg : boxes.angleMilliDeg;
        layout.upperPlacedRects.push_back({i, cell.x, cell.y, w, h, angle, false});
        layout.endPlacements.push_back({i, angle, {true, cell.x, cell.y}});
    }
    layout.placedRects = layout.upperPlacedRects;
    layout.placedCount = count + boxes.shapes;
    layout.upperPlacedCount = layout.placedCount;
    return zarncli::gServeLayoutJson(layout, TqLengthUnit::Millimetres);
}

inline std::string gRuntimeBindingsMany(int count) {
    std::string bindings;
    for (int i = 0; i < count; ++i) {
        if (i > 0) bindings += ',';
        bindings += R"({"editInstanceId":"c)" + std::to_string(i) + R"(","moldTypeId":"Chip)" +
                    std::to_string(i / 1000) + R"(","requestOrdinal":)" + std::to_string(i % 1000 + 1) + "}";
    }
    return "[" + bindings + "]";
}

}  // namespace zarnbench
