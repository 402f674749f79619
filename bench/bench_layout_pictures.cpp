// The two layout pictures of a layout workbook on a busy layout: the 2D plan of 200 footprints
// on two spider panels with its BMP write, and the 3D picture of 200 box molds, half of them
// tall enough to leave the rotation envelope (every one of those gets corner markers), whole
// and taken apart into its steps: bounds (sizes, mold records, scene bounds, camera), face
// building, sorting, filling (painting every list) and the BMP write.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "factory/layout_metrics.h"
#include "workbook/layout_picture_3d.h"
#include "workbook/spider_plan.h"

namespace {

// Times the plan and 3D pictures of one shared layout that is built on first use and then only
// read. The 3D stages depend on each other in the order prepare, build faces, sort, paint, so each
// stage benchmark runs the earlier stages before its loop and times its own. Building and sorting
// change the scene they are given, so those loops work on a fresh copy per iteration. BMP files go
// to a temporary folder named after the process id, which main deletes after the run.
std::filesystem::path gFolder() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zarn_bench_layout_pictures_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

// The counter is shared by all tags and incremented before use, so the first call with "p" gives
// p1.bmp and no name repeats within the process.
std::string gFreshPath(const char* tag) {
    static std::atomic<int> serial{0};
    return (gFolder() / (std::string(tag) + std::to_string(++serial) + ".bmp")).string();
}

// A straight arm with a 2000 mm spider, a 300 mm centre gap and a 2400 mm envelope; 100 molds of
// 100 x 100 mm on a 10 x 10 grid on each spider: the upper ones 1500 mm tall (outside the
// envelope), the lower ones 300 mm (inside).
struct TqBusyLayout {
    TqWorkbookData masterdata;
    TqLayoutDoc doc;

    TqBusyLayout() {
        TqArmSpec arm;
        arm.straightSpiderDiameterUm = 2000000;
        arm.centerDeadHeightUm = 300000;
        arm.rotationEnvelopeDiameterUm = 2400000;
        masterdata.arms = {arm};
        for (int i = 0; i < 200; ++i) {
            TqMold mold;
            mold.colorRgb = i % 3 == 0 ? -1 : 0x204060 + 0x030507 * i;
            mold.heightUm = i < 100 ? 1500000 : 300000;
            mold.weightKg = 10 + i % 7;
            masterdata.molds.push_back(mold);
        }
        // Copied once the list is complete, so moldIndex i below means the same mold in both
        // lists.
        doc.molds = masterdata.molds;
        doc.armIndex = 0;
        for (int i = 0; i < 200; ++i) {
            TqFootprintRect rect;
            rect.moldIndex = i;
            // Columns run from -540000 (i % 10 = 0) to +540000 (i % 10 = 9), symmetric about zero;
            // the 120 mm pitch leaves 20 mm between 100 mm footprints.
            rect.xUm = (i % 10 - 4.5) * 120000;
            // The second % 10 makes the lower hundred repeat the upper grid: i = 137 gives row 3,
            // so y = -180000.
            rect.yUm = (i / 10 % 10 - 4.5) * 120000;
            rect.wUm = 100000;
            rect.hUm = 100000;
            // Only quarter turns occur (i = 3 gives 270000), so a square footprint keeps its
            // axis-parallel outline.
            rect.angleMilliDeg = (i % 4) * 90000;
            (i < 100 ? doc.layout.upperPlacedRects : doc.layout.lowerPlacedRects).push_back(rect);
        }
        doc.layout.feasible = true;
        doc.layout.requestedCount = 200;
        // Must follow the loops above, because the placed rects and the molds are its inputs.
        oRecomputeLayoutMetrics(doc.layout, doc.molds, &masterdata.arms[0]);
    }
};

// The benchmarks call this before their loops, which keeps the one-time construction out of the
// measured time.
const TqBusyLayout& gLayout() {
    static const TqBusyLayout layout;
    return layout;
}

// Call it only inside a running benchmark loop, since it pauses and resumes the timer. Making the
// path and writing are timed, deleting is not. After a failed write the rest still runs, and
// removing a file that does not exist is no error.
void oWriteAndForget(const TqRasterCanvas& canvas, benchmark::State& state) {
    const std::string path = gFreshPath("p");
    if (!qWriteBmpFile(canvas, path)) state.SkipWithError("BMP write failed");
    state.PauseTiming();
    std::filesystem::remove(path);
    state.ResumeTiming();
}

void BM_Plan2dPictureWithBmp(benchmark::State& state) {
    const TqBusyLayout& layout = gLayout();
    for (auto _ : state) {
        TqRasterCanvasSlot canvas = gLayoutPlanCanvas(layout.masterdata, layout.doc);
        oWriteAndForget(*canvas, state);
    }
    // This was computed when the layout was built, so it describes the input and not the drawing.
    state.counters["violations"] = layout.doc.layout.geometryViolationCount;
}
BENCHMARK(BM_Plan2dPictureWithBmp)->Unit(benchmark::kMillisecond);

void BM_Layout3dPictureWithBmp(benchmark::State& state) {
    const TqBusyLayout& layout = gLayout();
    for (auto _ : state) {
        TqRasterCanvasSlot canvas = gLayout3dCanvas(layout.masterdata, layout.doc);
        oWriteAndForget(*canvas, state);
    }
}
BENCHMARK(BM_Layout3dPictureWithBmp)->Unit(benchmark::kMillisecond);

void BM_Layout3dBounds(benchmark::State& state) {
    const TqBusyLayout& layout = gLayout();
    for (auto _ : state) {
        // A new scene per iteration, so its construction and destruction count towards the time.
        TqLayout3dScene scene;
        oPrepareLayout3dScene(scene, layout.doc, layout.masterdata);
        benchmark::DoNotOptimize(scene.state.camera.scale);
    }
}
BENCHMARK(BM_Layout3dBounds)->Unit(benchmark::kMillisecond);

void BM_Layout3dFaceBuilding(benchmark::State& state) {
    const TqBusyLayout& layout = gLayout();
    TqLayout3dScene prepared;
    oPrepareLayout3dScene(prepared, layout.doc, layout.masterdata);
    for (auto _ : state) {
        state.PauseTiming();
        // Copying is untimed, but the copy is destroyed at the end of the iteration with the timer
        // running again.
        TqLayout3dScene scene = prepared;
        state.ResumeTiming();
        oBuildLayout3dFaces(scene, layout.masterdata);
        benchmark::DoNotOptimize(scene.state.upperMoldGroups.data());
    }
    // The scenes of the loop are gone by now, so one more untimed build supplies the marker count.
    TqLayout3dScene scene = prepared;
    oBuildLayout3dFaces(scene, layout.masterdata);
    state.counters["markers"] = static_cast<double>(scene.upperMarkers.size() + scene.lowerMarkers.size());
}
BENCHMARK(BM_Layout3dFaceBuilding)->Unit(benchmark::kMillisecond);

void BM_Layout3dSorting(benchmark::State& state) {
    const TqBusyLayout& layout = gLayout();
    TqLayout3dScene built;
    oPrepareLayout3dScene(built, layout.doc, layout.masterdata);
    oBuildLayout3dFaces(built, layout.masterdata);
    for (auto _ : state) {
        state.PauseTiming();
        // Without a fresh copy, every iteration after the first would sort lists already in order.
        TqLayout3dScene scene = built;
        state.ResumeTiming();
        oSortLayout3dFaces(scene);
        benchmark::DoNotOptimize(scene.upperMoldFaces.data());
    }
    TqLayout3dScene scene = built;
    oSortLayout3dFaces(scene);
    state.counters["faces"] = static_cast<double>(scene.upperMoldFaces.size() + scene.lowerMoldFaces.size() +
                                                  scene.state.structureFaces.size());
}
BENCHMARK(BM_Layout3dSorting)->Unit(benchmark::kMillisecond);

void BM_Layout3dFilling(benchmark::State& state) {
    const TqBusyLayout& layout = gLayout();
    TqLayout3dScene scene;
    oPrepareLayout3dScene(scene, layout.doc, layout.masterdata);
    oBuildLayout3dFaces(scene, layout.masterdata);
    oSortLayout3dFaces(scene);
    for (auto _ : state) {
        state.PauseTiming();
        // One sorted scene serves all iterations, while a new canvas each time keeps an iteration
        // from painting over earlier pixels.
        TqRasterCanvasSlot canvas = gNewRasterCanvas(kLayoutPictureWidth, kLayoutPictureHeight);
        state.ResumeTiming();
        oPaintLayout3dScene(*canvas, scene);
        benchmark::DoNotOptimize(canvas->pixels.data());
    }
}
BENCHMARK(BM_Layout3dFilling)->Unit(benchmark::kMillisecond);

void BM_PictureBmpWrite(benchmark::State& state) {
    // Drawn once before the loop, so the iterations measure the file write without the rendering.
    const TqRasterCanvasSlot canvas = gLayout3dCanvas(gLayout().masterdata, gLayout().doc);
    for (auto _ : state) oWriteAndForget(*canvas, state);
}
BENCHMARK(BM_PictureBmpWrite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    // The error_code overload keeps a failed clean-up from throwing, so the exit status stays 0.
    std::filesystem::remove_all(gFolder(), ignored);
    return 0;
}
