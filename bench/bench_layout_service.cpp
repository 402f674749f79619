// The layout service around the solver: layout.solve of 16 native molds (eight a spider on a
// straight arm), and of the same with four of them generated-shape molds from the geometry
// library, with the service's own share of it (case read, writer, UTF-8, minifier), the
// minifier and the client layout reader on a 1 MiB layout, the clearance frontier in solves,
// the need probes of four molds, the interactive edits on the solved layout, the solver
// baseline of that layout (layout.editAssess) in-process and through a running serve, and the
// edit metrics, move check and assessment of 500 to 20,000 boxes on one spider, the edit
// metrics and move check of 20,000 boxes piled on one spot (target: 20,000 under 2 s each), and
// the move check of a pile of 30 x 20 mm boxes (at one heading off their catalogue, or at two of
// which one is the catalogue's) and of a pile between two generated-shape molds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "factory/layout_case.h"
#include "geometry/geometry_library.h"
#include "layout/memo/layout_memo.h"
#include "service/client_layout_reader.h"
#include "service/layout/layout_handlers.h"
#include "service/layout_result_json.h"
#include "layout_service_cases.h"
#include "serve_child.h"

namespace {

using zarnbench::gCase16;
using zarnbench::gParams;
using zarnbench::gSolvedLayout;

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

void BM_EditAssess16Native(benchmark::State& state) {
    oHandlerBench(state, zarncli::gHandleServeEditAssess, R"({"params":)" + zarnbench::gAssessParams() + "}");
}

// The same request through a running `zarncli serve`: frame out, answer line back.
void BM_ServeEditAssessRoundTrip(benchmark::State& state) {
    const std::string frame = R"({"id":1,"method":"layout.editAssess","params":)" + zarnbench::gAssessParams() + "}\n";
    zarnbench::TqServeChild child(zarnbench::kPipe, zarnbench::gExecZarnCliServe);
    std::size_t bytes = 0;
    for (auto _ : state) bytes = child.gRoundTrip(frame).size();
    state.counters["frameBytes"] = static_cast<double>(frame.size());
    state.counters["answerBytes"] = static_cast<double>(bytes);
}

// ---- end of layout.editAssess ----

// ---- many molds on one spider: range(0) molds, the frame read whole inside the loop ----

void oWholeFrameBench(benchmark::State& state, Handler handler, const std::string& frame) {
    oSetLayoutMemoBudget(0, 4);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const TqServeJsonReader reader{frame};
        const TqServeJsonValue params = reader.gRootMembers().at(0).value;
        const std::string line = handler(frame, reader, "1", params, std::string());
        bytes = line.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["frameBytes"] = static_cast<double>(frame.size());
    state.counters["answerBytes"] = static_cast<double>(bytes);
}

std::string gManyEditFrame(int count, const std::string& members, bool qPiled = false,
                           zarnbench::TqManyBoxes boxes = {}) {
    return R"({"params":{"documentId":"d","revision":1,"sequence":1,"case":)" + zarnbench::gCaseMany(count, boxes) +
           ",\"layout\":" + zarnbench::gLayoutMany(count, qPiled, boxes) + members + "}}";
}

void BM_EditMetricsMany(benchmark::State& state) {
    oWholeFrameBench(state, zarncli::gHandleServeEditMetrics, gManyEditFrame(static_cast<int>(state.range(0)), ""));
}

// The centre box pushed across its neighbours: the move stops at the first of them.
void BM_MoveCheckMany(benchmark::State& state) {
    oWholeFrameBench(state, zarncli::gHandleServeMoveCheck,
                     gManyEditFrame(static_cast<int>(state.range(0)),
                                    R"(,"pane":"upper2d","rectIndex":0,"targetXMm":900,"targetYMm":15)"));
}

// The same on a pile: every box at the centre, so that every pair overlaps; the centre box is
// pushed out of it to a free spot.
void BM_EditMetricsPiled(benchmark::State& state) {
    oWholeFrameBench(state, zarncli::gHandleServeEditMetrics,
                     gManyEditFrame(static_cast<int>(state.range(0)), "", true));
}

// The centre box of a pile of `count` boxes pushed out of it to a free spot.
void oMoveCheckPiled(benchmark::State& state, zarnbench::TqManyBoxes boxes = {}) {
    oWholeFrameBench(state, zarncli::gHandleServeMoveCheck,
                     gManyEditFrame(static_cast<int>(state.range(0)),
                                    R"(,"pane":"upper2d","rectIndex":0,"targetXMm":900,"targetYMm":15)", true, boxes));
}

void BM_MoveCheckPiled(benchmark::State& state) { oMoveCheckPiled(state); }

// A pile of 30 x 20 mm boxes, whose pairs all stand at the lowest clearance two such boxes can
// have, and a pile of 20 mm boxes between two generated-shape molds, which the 3D evaluation
// judges at every probe of the move.
void BM_MoveCheckPiledOblong(benchmark::State& state) { oMoveCheckPiled(state, {30, 20, 0}); }

// A pile of 30 x 20 mm boxes turned to 37 degrees, off their catalogue headings: the 3D
// evaluation judges every pair of the pile at every probe of the move that reaches it.
void BM_MoveCheckPiledTurned(benchmark::State& state) { oMoveCheckPiled(state, {30, 20, 0, 37000}); }

// The same pile with every tenth box at its catalogue heading, where a native box has voxel
// grids beside its descriptor (target: 2,000 under 0.5 s, 20,000 under 3 s).
void BM_MoveCheckPiledTwoHeadings(benchmark::State& state) { oMoveCheckPiled(state, {30, 20, 0, 37000, 10, 0}); }

void BM_MoveCheckPiledBesideShapes(benchmark::State& state) { oMoveCheckPiled(state, {20, 20, 2}); }

void BM_EditAssessMany(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string params = R"({"documentId":"d","case":)" + zarnbench::gCaseMany(count) +
                               R"(,"runtimeBindings":)" + zarnbench::gRuntimeBindingsMany(count) +
                               R"(,"subject":{"kind":"SolverBaseline","layout":)" + zarnbench::gLayoutMany(count) + "}}";
    oWholeFrameBench(state, zarncli::gHandleServeEditAssess, R"({"params":)" + params + "}");
}

// ---- end of many molds ----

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
BENCHMARK(BM_EditMetricsMany)->ArgName("molds")->Arg(500)->Arg(2000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveCheckMany)->ArgName("molds")->Arg(500)->Arg(2000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditMetricsPiled)->ArgName("molds")->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveCheckPiled)->ArgName("molds")->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveCheckPiledOblong)->ArgName("molds")->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveCheckPiledTurned)->ArgName("molds")->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveCheckPiledTwoHeadings)->ArgName("molds")->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveCheckPiledBesideShapes)->ArgName("molds")->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditAssessMany)->ArgName("molds")->Arg(500)->Arg(2000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Minify1MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadClientLayout1MiB)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
