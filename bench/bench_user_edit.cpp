// The user-edit chain on layouts of realistic size. Each block below measures one step and
// states its target.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "factory/factory.h"
#include "factory/layout_request.h"
#include "factory/layout_result.h"
#include "layout/edit/user_edit_baseline.h"
#include "layout/edit/user_edit_transaction.h"
#include "layout/entry/layout_solver.h"
#include "layout_service_cases.h"
#include "serve_child.h"
#include "service/layout/edit_context.h"
#include "service/layout/user_edit_json.h"
#include "service/layout/user_edit_operation_json.h"
#include "service/serve_json_object.h"
#include "support/user_edit_cases.h"

namespace {

using namespace zarncli;

// ---- Building the solver baseline document ----------------------------------------------
// Target: a baseline of 64 bindings, with its three fingerprints, under 1 ms.

struct TqBaselineBenchCase {
    TqFactory factory;
    TqLayoutRequest request;
    std::vector<TqUserEditInstanceBinding> bindings;
    TqLayoutResult layout;
};

// Native boxes of five mold types on a straight 3000 mm arm: 28 on each spider in a 200 mm
// grid, the last 8 unplaced. The builder checks identities and indexes, not overlaps, so the
// grid needs no solve.
TqBaselineBenchCase gBaselineBenchCase(int bindingCount) {
    TqBaselineBenchCase c;
    TqArmSpec arm;
    arm.straightSpiderDiameterUm = 3000000;
    arm.rotationEnvelopeDiameterUm = 4000000;
    arm.centerDeadHeightUm = 1200000;
    arm.maxLoadWeightKg = 2500;
    arm.spiders = arm.gDefaultSpiders();
    TqMachine machine;
    machine.arms.push_back({L"A", 0, c.factory.armSpecMaster.oAdd(arm)});
    c.request.arm = {c.factory.machineManager.oAdd(machine), 0};
    c.layout.requestedCount = bindingCount;
    const int placedPerSide = (bindingCount - 8) / 2;
    for (int i = 0; i < bindingCount; ++i) {
        TqMold mold;
        mold.footprintXUm = 150000 + 10000 * (i % 5);
        mold.footprintZUm = 150000;
        mold.heightUm = 250000;
        mold.weightKg = 20;
        mold.qCircleFootprint = i % 5 == 4;
        if (mold.qCircleFootprint) mold.footprintZUm = mold.footprintXUm;
        c.request.addITqMolds.push_back(c.factory.moldManager.oAdd(mold));
        c.bindings.push_back({"copy-" + std::to_string(1000 + 7919 * i % 1000), "mold-type-" + std::to_string(i % 5),
                              "physical-" + std::to_string(i), i / 5 + 1});
        const int slot = i % placedPerSide;
        TqFootprintRect rect{
            i, 200000 * (slot % 6) - 500000, 200000 * (slot / 6) - 500000, mold.footprintXUm, mold.footprintZUm,
            0, mold.qCircleFootprint};
        if (i < placedPerSide) {
            c.layout.upperPlacedRects.push_back(rect);
        } else if (i < 2 * placedPerSide) {
            c.layout.lowerPlacedRects.push_back(rect);
        } else {
            c.layout.unplacedRectIndexes.push_back(i);
        }
    }
    c.layout.placedRects = c.layout.upperPlacedRects;
    c.layout.placedRects.insert(c.layout.placedRects.end(), c.layout.lowerPlacedRects.begin(),
                                c.layout.lowerPlacedRects.end());
    c.layout.placedCount = 2 * placedPerSide;
    return c;
}

void BM_SolverBaselineDocument(benchmark::State& state) {
    const TqBaselineBenchCase c = gBaselineBenchCase(static_cast<int>(state.range(0)));
    const TqLayoutRuleProfile rules;
    for (auto _ : state) {
        TqUserEditBuildResult result = gBuildTqUserEditSolverBaselineDocument("bench-document", c.bindings, c.layout,
                                                                              c.factory, c.request, rules, {}, 0);
        if (result.error != TqUserEditBuildError::None) throw std::logic_error("the benchmark baseline was refused");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_SolverBaselineDocument)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// ---- end of the solver baseline document ---------------------------------------------------

// ---- Edit transaction ------------------------------------------------------------------------
// Target: a SetPose preview or apply over 16 native molds under 3 ms median.

// The first placed instance of the document moved 1 mm along x.
TqUserEditOperation gNudgeFirstPlaced(const TqUserEditDocument& document) {
    TqUserEditOperation operation;
    operation.kind = TqUserEditOperationKind::SetPose;
    for (const TqUserEditInstance& instance : document.instances) {
        if (!instance.pose) continue;
        operation.editInstanceId = instance.editInstanceId;
        operation.pose = *instance.pose;
        operation.pose->xUm += 1000;
        return operation;
    }
    throw std::logic_error("the benchmark document has no placed instance");
}

// The preview of the input, or with `qApply` the apply carrying the preview's fingerprint,
// which recomputes the whole proposal before it commits.
void oTransactionBench(benchmark::State& state, TqUserEditTransactionInput& input, bool qApply) {
    if (qApply) input.expectedProposalFingerprint = gTqUserEditTransaction(input).proposalFingerprint;
    for (auto _ : state) {
        const TqUserEditTransactionResult result = gTqUserEditTransaction(input);
        if (result.transactionError != TqUserEditTransactionError::None) {
            throw std::logic_error("the benchmark edit was refused");
        }
        benchmark::DoNotOptimize(result.proposalFingerprint.data());
    }
}

// One placed mold moved by 1 mm: preview and apply.
void BM_SetPoseTransaction(benchmark::State& state) {
    const zarntest::TqUserEditCase c = zarntest::gNativeUserEditCase(static_cast<int>(state.range(0)));
    TqUserEditTransactionInput input = zarntest::gUserEditTransactionInput(c);
    input.operation = gNudgeFirstPlaced(c.baseline);
    oTransactionBench(state, input, state.range(1) != 0);
}
BENCHMARK(BM_SetPoseTransaction)
    ->ArgNames({"molds", "apply"})
    ->Args({16, 0})
    ->Args({16, 1})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// ---- end of the edit transaction ---------------------------------------------------------------

// ---- Edit transaction with generated-shape molds ---------------------------------------------
// Target: a SetPose preview or apply over 16 molds, 12 native and 4 generated-shape, under 30 ms
// median; and the same preview through a running `zarncli serve`, with its frame size.

// The whole text of the reader as one value.
TqServeJsonValue gRootValue(const TqServeJsonReader& reader) {
    std::uint64_t offset = 0;
    return reader.gParseValue(offset, 0);
}

// The 16-mold case with four generated-shape molds, read as the service reads it, solved, and
// its solver baseline built from that solve.
TqUserEditTransactionInput gMixedTransactionInput() {
    TqServeEditContext context;
    std::string path, rule, message;
    if (!qBuildServeEditCaseContext(zarnbench::gCase16(true), context, path, rule, message)) {
        throw std::logic_error("the benchmark case was refused: " + message);
    }
    const TqLayoutResult layout = TqLayoutSolver(context.factory).gSolve(context.request, &context.settings);
    if (layout.placedCount != 16) throw std::logic_error("the benchmark case does not fit its arm");
    const std::string bindingsText = zarnbench::gRuntimeBindings16();
    const TqServeJsonReader reader{bindingsText};
    TqUserEditTransactionInput input;
    input.runtimeBindings = gServeUserEditRuntimeBindings(bindingsText, reader, gRootValue(reader));
    const TqUserEditBuildResult built = gBuildTqUserEditSolverBaselineDocument(
        "d", input.runtimeBindings, layout, context.factory, context.request, context.settings.ruleProfile, {}, 0);
    if (built.error != TqUserEditBuildError::None) throw std::logic_error("the benchmark baseline was refused");
    input.targetMolds = context.molds;
    input.targetFactoryIndexes = context.targetMoldIndexes;
    input.arm = context.arm;
    input.rules = context.settings.ruleProfile;
    input.baseDocument = built.document;
    input.baselineDocument = built.document;
    input.operation = gNudgeFirstPlaced(built.document);
    return input;
}

void BM_SetPoseTransaction12Native4Generated(benchmark::State& state) {
    TqUserEditTransactionInput input = gMixedTransactionInput();
    oTransactionBench(state, input, state.range(0) != 0);
}
BENCHMARK(BM_SetPoseTransaction12Native4Generated)
    ->ArgName("apply")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The value of `key` in the JSON object `value` of `text`, as text.
std::string gMemberText(const std::string& text, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                        std::string_view key) {
    const TqServeJsonValue& member = TqServeJsonObject(text, reader, value).gRequired(key);
    return text.substr(member.begin, member.end - member.begin);
}

// layout.editPreview of the same move: the base document is the one layout.editAssess answers
// for the solved layout.
void BM_ServeSetPosePreviewRoundTrip(benchmark::State& state) {
    zarnbench::TqServeChild child(zarnbench::kPipe, zarnbench::gExecZarnCliServe);
    const std::string assessLine =
        child.gRoundTrip(R"({"id":1,"method":"layout.editAssess","params":)" + zarnbench::gAssessParams(true) + "}\n");
    const TqServeJsonReader answer{assessLine};
    const std::string result = gMemberText(assessLine, answer, gRootValue(answer), "result");
    const TqServeJsonReader resultReader{result};
    const std::string documentText = gMemberText(result, resultReader, gRootValue(resultReader), "document");
    const TqServeJsonReader documentReader{documentText};
    const TqUserEditDocument document =
        gServeUserEditDocument(documentText, documentReader, gRootValue(documentReader));
    const std::string frame = R"({"id":2,"method":"layout.editPreview","params":{"case":)" + zarnbench::gCase16(true) +
                              R"(,"runtimeBindings":)" + zarnbench::gRuntimeBindings16() + R"(,"baseDocument":)" +
                              documentText + R"(,"operation":)" +
                              gServeUserEditOperationJson(gNudgeFirstPlaced(document)) + "}}\n";
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string line = child.gRoundTrip(frame);
        if (line.find("\"error\"") != std::string::npos) throw std::logic_error("the preview was refused: " + line);
        bytes = line.size();
    }
    state.counters["frameBytes"] = static_cast<double>(frame.size());
    state.counters["answerBytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ServeSetPosePreviewRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- end of the edit transaction with generated-shape molds -----------------------------------

}  // namespace

BENCHMARK_MAIN();
