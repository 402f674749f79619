// layoutfile.save and layoutfile.open of the 40-mold layout, each a round trip through the built
// `zarncli serve`: the document's JSON read, the workbook with its two pictures written and
// renamed into place, and the workbook read back into the document's JSON.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "bench_main.h"
#include "forty_mold_layout.h"
#include "serve_child.h"
#include "service/files/layout_file_doc_json.h"

namespace {

namespace fs = std::filesystem;

// The first call creates the folder and later calls return the same path. The process id in the
// name keeps concurrent runs apart, and main removes the whole folder, so nothing else should be
// kept in it.
const fs::path& gTarget() {
    static const fs::path target = [] {
        const fs::path folder = fs::temp_directory_path() / ("zarn_bench_layout_file_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        return folder / "layout.xlsx";
    }();
    return target;
}

// Builds one request as a single line. dump() without an indent escapes line breaks inside
// strings, so the only raw newline is the one that ends the frame.
std::string gFrame(const char* method, bool qWithDoc) {
    nlohmann::json params = {{"documentId", "bench"}, {"revision", 1},       {"sequence", 1},
                             {"path", gTarget().string()}, {"displayUnit", "mm"}};
    if (qWithDoc) {
        TqLayoutDoc doc = zarnbench::gFortyMoldLayout().doc;
        // The document is a local copy, so filling in its arms leaves the shared layout as it was.
        doc.arms = zarnbench::gFortyMoldLayout().masterdata.arms;
        // The serialised text is parsed again so that it nests as an object in params; assigned
        // directly it would become one quoted string.
        params["doc"] = nlohmann::json::parse(zarncli::gServeLayoutFileDocJson(doc, TqLengthUnit::Millimetres));
    }
    return nlohmann::json{{"id", 1}, {"method", method}, {"params", params}}.dump() + "\n";
}

void oRoundTrips(benchmark::State& state, zarnbench::TqServeChild& child, const std::string& frame,
                 const char* needle) {
    std::string answer;
    for (auto _ : state) {
        answer = child.gRoundTrip(frame);
        // Every answer is checked, so an error reply cannot pass as a fast round trip. The search
        // is inside the timed loop and its cost is part of the result.
        if (answer.find(needle) == std::string::npos) {
            state.SkipWithError(answer.substr(0, 300).c_str());
            // SkipWithError does not leave the loop by itself, so the break is needed.
            break;
        }
    }
    state.counters["answerBytes"] = static_cast<double>(answer.size());
}

void BM_ServeLayoutFileSave(benchmark::State& state) {
    // The child starts before the loop, so its launch is not timed directly and all passes talk to
    // the same process.
    zarnbench::TqServeChild child(zarnbench::kPipe, zarnbench::gExecZarnCliServe);
    oRoundTrips(state, child, gFrame("layoutfile.save", true), "\"saved\":true");
    state.counters["workbookBytes"] = static_cast<double>(fs::file_size(gTarget()));
}
BENCHMARK(BM_ServeLayoutFileSave)->Unit(benchmark::kMillisecond);

void BM_ServeLayoutFileOpen(benchmark::State& state) {
    zarnbench::TqServeChild child(zarnbench::kPipe, zarnbench::gExecZarnCliServe);
    // This benchmark writes its own workbook first, outside the timing, so it also works when a
    // filter leaves out the save benchmark.
    if (child.gRoundTrip(gFrame("layoutfile.save", true)).find("\"saved\":true") == std::string::npos) {
        state.SkipWithError("the layout could not be saved");
        return;
    }
    oRoundTrips(state, child, gFrame("layoutfile.open", false), "\"zarn.desktop.layoutfile.open.v1\"");
}
BENCHMARK(BM_ServeLayoutFileOpen)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int status = zarnbench::giRunBenchmarks(argc, argv);
    // The error_code overload does not throw, so a failed cleanup cannot replace the benchmark
    // status returned below.
    std::error_code ignored;
    fs::remove_all(gTarget().parent_path(), ignored);
    return status;
}
