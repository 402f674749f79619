#pragma once
// The 16-mold layout cases the layout service benchmarks share, as the client sends them: four
// box kinds of four copies on a 2600 mm straight arm, all native or with the last kind a
// generated-shape mold of a geometry library of the benchmarks' own; the layout a solve answers
// for them, and the params of a layout.editAssess of that layout. Header-only: each benchmark
// that includes it links the layout service and the test archive builder.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "geometry/geometry_library.h"
#include "service/layout/layout_handlers.h"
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

}  // namespace zarnbench
