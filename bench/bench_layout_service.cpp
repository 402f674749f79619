// The layout service around the solver: layout.solve of 16 native molds (eight a spider on a
// straight arm), and of the same with four of them generated-shape molds from the geometry
// library, with the service's own share of it (case read, writer, UTF-8, minifier), the
// minifier and the client layout reader on a 1 MiB layout, the clearance frontier in solves,
// the need probes of four molds, the interactive edits on the solved layout, and the solver
// baseline of that layout (layout.editAssess) in-process and through a running serve.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "factory/layout_case.h"
#include "geometry/geometry_library.h"
#include "layout/layout_memo.h"
#include "service/client_layout_reader.h"
#include "service/layout/layout_handlers.h"
#include "service/layout_result_json.h"
#include "serve_child.h"
#include "support/archive_builder.h"

namespace {

// The id of a generated box-shape asset stored in a geometry library of the benchmark's own.
std::string gGeneratedAssetId() {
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
std::string gCase16(bool qGenerated = false) {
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

std::string gParams(const std::string& more = "", bool qGenerated = false) {
    return R"({"params":{"documentId":"d","revision":1,"sequence":1,"case":)" + gCase16(qGenerated) + more + "}}";
}

using Handler = std::string (*)(std::string_view, const TqServeJsonReader&, const std::string&, const TqServeJsonValue&,
                                const std::string&);

void oHandlerBench(benchmark::State& state, Handler handler, const std::string& frame) {
    oSetLayoutMemoBudget(0, 4);
    const TqServeJsonReader reader{frame};
    const TqServeJsonValue params = reader.gRootMembers().at(0).value;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string line = handler(frame, reader, "1", params, std::string());
        bytes = line.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["answerBytes"] = static_cast<double>(bytes);
}

void BM_Solve16Native(benchmark::State& state) { oHandlerBench(state, zarncli::gHandleServeLayout, gParams()); }

void BM_Solve12Native4Generated(benchmark::State& state) {
    oHandlerBench(state, zarncli::gHandleServeLayout, gParams("", true));
}

// What the service adds to a solve: reading the case and writing the answer.
void BM_Solve16NativeServiceShare(benchmark::State& state) {
    const std::string caseText = gCase16();
    const std::string frame = gParams();
    const TqServeJsonReader reader{frame};
    const TqServeJsonValue params = reader.gRootMembers().at(0).value;
    std::string line = zarncli::gHandleServeLayout(frame, reader, "1", params, std::string());
    TqLayoutResult result;
    zarncli::oServeLayoutResult(line.substr(line.find("\"layout\":") + 9, line.size() - line.find("\"layout\":") - 11),
                                result);
    for (auto _ : state) {
        TqFactory factory;
        TqSolverSettings settings;
        benchmark::DoNotOptimize(zarncli::gLayoutRequestFromJsonText(caseText, &settings, nullptr, factory));
        benchmark::DoNotOptimize(zarncli::gServeLayoutJson(result, TqLengthUnit::Millimetres));
    }
}

void BM_Frontier16Native(benchmark::State& state) {
    oHandlerBench(state, zarncli::gHandleServeClearanceFrontier, gParams());
}

void BM_NeedProbes4(benchmark::State& state) {
    oHandlerBench(state, zarncli::gHandleServeNeedProbes, gParams(R"(,"moldIndexes":[0,1,2,3])"));
}

// The interactive edits on the solved 16-mold layout: params with the case, the layout the solve
// answered and the members of the edit.
std::string gSolvedLayout(bool qGenerated) {
    const std::string solveFrame = gParams("", qGenerated);
    const TqServeJsonReader reader{solveFrame};
    const std::string line =
        zarncli::gHandleServeLayout(solveFrame, reader, "1", reader.gRootMembers().at(0).value, std::string());
    const std::size_t at = line.find("\"layout\":") + 9;
    return line.substr(at, line.size() - at - 2);
}

std::string gEditFrame(bool qGenerated, const std::string& members) {
    return R"({"params":{"documentId":"d","revision":1,"sequence":1,"case":)" + gCase16(qGenerated) +
           ",\"layout\":" + gSolvedLayout(qGenerated) + members + "}}";
}

void BM_MoveCheck16Native(benchmark::State& state) {
    oHandlerBench(state, zarncli::gHandleServeMoveCheck,
                  gEditFrame(false, R"(,"pane":"upper2d","rectIndex":0,"targetXMm":2000,"targetYMm":0)"));
}

void BM_MoveCheck12Native4Generated(benchmark::State& state) {
    oHandlerBench(state, zarncli::gHandleServeMoveCheck,
                  gEditFrame(true, R"(,"pane":"upper2d","rectIndex":0,"targetXMm":2000,"targetYMm":0)"));
}

void BM_EditMetrics16Native(benchmark::State& state) {
    oHandlerBench(state, zarncli::gHandleServeEditMetrics, gEditFrame(false, ""));
}

void BM_RotateAction16Native(benchmark::State& state) {
    oHandlerBench(state, zarncli::gHandleServeEditAction,
                  gEditFrame(false, R"(,"action":"rotate","dryRun":true,"pane":"upper2d","rectIndex":0)"));
}

void BM_ToLowerAction16Native(benchmark::State& state) {
    oHandlerBench(state, zarncli::gHandleServeEditAction,
                  gEditFrame(false, R"(,"action":"toLower","dryRun":true,"pane":"upper2d","rectIndex":0)"));
}

void BM_PlaceAddedAction16Native(benchmark::State& state) {
    oHandlerBench(state, zarncli::gHandleServeEditAction,
                  gEditFrame(false, R"(,"action":"placeAdded","dryRun":true,"addedMoldIndexes":[0,1,2,3])"));
}

// ---- layout.editAssess: the solver baseline of the solved 16-mold layout ----

// The params of an assessment of the solved layout, one binding per requested mold.
std::string gAssessParams() {
    std::string bindings;
    for (int i = 0; i < 16; ++i) {
        if (i > 0) bindings += ',';
        bindings += R"({"editInstanceId":"m)" + std::to_string(i) + R"(","moldTypeId":"Box)" + std::to_string(i / 4) +
                    R"(","requestOrdinal":)" + std::to_string(i % 4 + 1) + "}";
    }
    return R"({"documentId":"d","case":)" + gCase16() + R"(,"runtimeBindings":[)" + bindings +
           R"(],"subject":{"kind":"SolverBaseline","layout":)" + gSolvedLayout(false) + "}}";
}

void BM_EditAssess16Native(benchmark::State& state) {
    oHandlerBench(state, zarncli::gHandleServeEditAssess, R"({"params":)" + gAssessParams() + "}");
}

// The same request through a running `zarncli serve`: frame out, answer line back.
void BM_ServeEditAssessRoundTrip(benchmark::State& state) {
    const std::string frame = R"({"id":1,"method":"layout.editAssess","params":)" + gAssessParams() + "}\n";
    zarnbench::TqServeChild child(zarnbench::kPipe, zarnbench::gExecZarnCliServe);
    std::size_t bytes = 0;
    for (auto _ : state) bytes = child.gRoundTrip(frame).size();
    state.counters["frameBytes"] = static_cast<double>(frame.size());
    state.counters["answerBytes"] = static_cast<double>(bytes);
}

// ---- end of layout.editAssess ----

// A layout of many placed rects, written as the solver's answers are, of about 1 MiB.
std::string gLargeLayout() {
    TqLayoutResult result;
    result.resultCode = TqLayoutResultCode::Partial;
    for (int i = 0; result.placedRects.size() < 5000; ++i) {
        result.placedRects.push_back({i, 1000L * i, -500L * i, 400000, 300000, (i % 4) * 90000, i % 3 == 0});
    }
    result.upperPlacedRects = result.placedRects;
    return zarncli::gServeLayoutJson(result, TqLengthUnit::Millimetres);
}

void BM_Minify1MiB(benchmark::State& state) {
    // Re-indent the compact text so the minifier has white space to drop.
    std::string spaced;
    for (const char c : gLargeLayout()) {
        spaced += c;
        if (c == ',') spaced += "\n    ";
    }
    for (auto _ : state) benchmark::DoNotOptimize(zarncli::gServeJsonMinified(spaced));
    state.counters["bytes"] = static_cast<double>(spaced.size());
}

void BM_ReadClientLayout1MiB(benchmark::State& state) {
    const std::string layout = gLargeLayout();
    for (auto _ : state) {
        TqLayoutResult result;
        zarncli::oServeLayoutResult(layout, result);
        benchmark::DoNotOptimize(result.placedRects.size());
    }
    state.counters["bytes"] = static_cast<double>(layout.size());
}

}  // namespace

BENCHMARK(BM_Solve16Native)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Solve12Native4Generated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Solve16NativeServiceShare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frontier16Native)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NeedProbes4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveCheck16Native)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveCheck12Native4Generated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditMetrics16Native)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateAction16Native)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToLowerAction16Native)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaceAddedAction16Native)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditAssess16Native)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServeEditAssessRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Minify1MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadClientLayout1MiB)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
