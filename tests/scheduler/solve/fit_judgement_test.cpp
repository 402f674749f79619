// How the scheduler judges a layout answer: the traffic light, the witness of what the answer
// proves and why it failed, and how faithfully each mold of a load is represented.
#include "scheduler/solve/fit_judgement.h"

#include <gtest/gtest.h>

#include <memory>

#include "scheduler/problem/problem.h"

namespace fit_judgement_test {
namespace {

using Code = TqLayoutDiagnosticCode;

// Checks how a layout answer becomes a signal and a witness, and how the molds of a load become
// representations with one shared fidelity. The first test runs a table of hand-built answers
// through both judgements, which read different parts of the answer and may disagree. The last
// test registers molds with different geometry data in a problem and asks about loads made from
// them. gLayout derives the result code from the feasible flag unless the caller passes a code
// other than Unknown, so a case can state a code such as InvalidRequest that the flag alone would
// not give.
TqLayoutResult gLayout(bool qFeasible, bool qMeetsTarget, bool qMeetsMinimum, std::vector<Code> codes = {},
                       TqLayoutResultCode resultCode = TqLayoutResultCode::Unknown) {
    TqLayoutResult layout;
    layout.feasible = qFeasible;
    layout.resultCode = resultCode != TqLayoutResultCode::Unknown
                            ? resultCode
                            : (qFeasible ? TqLayoutResultCode::Feasible : TqLayoutResultCode::Infeasible);
    layout.clearanceMetrics.qMeetsTarget = qMeetsTarget;
    layout.clearanceMetrics.qMeetsHardMinimum = qMeetsMinimum;
    for (const Code code : codes) layout.diagnostics.push_back({code, 0, 1});
    return layout;
}

TEST(FitJudgement, SignalAndWitnessOfALayoutAnswer) {
    // Each case holds both expected results for one answer, because neither follows from the
    // other: a feasible answer below both clearances is Red, yet its witness still claims
    // Feasible.
    struct Case {
        const char* name;
        TqLayoutResult layout;
        TzFitSignal signal;
        TzFitWitness witness;
    };
    using F = TzFitFailureClass;
    using C = TzFitClaim;
    // Undecided voxel decisions make the witness Inconclusive even though the diagnostics hold an
    // envelope code.
    TqLayoutResult voxelInconclusive = gLayout(false, true, true, {Code::EnvelopeExceeded});
    voxelInconclusive.voxelInconclusiveCount = 2;
    // This answer meets every clearance, so the signal stays Green, but the expired deadline makes
    // the witness Inconclusive.
    TqLayoutResult deadline = gLayout(true, true, true);
    deadline.qDeadlineExpired = true;
    // The signal needs a feasible answer first: Green at the target, Yellow at the hard minimum
    // only, Red otherwise. For the witness, an invalid request, a missing asset, an expired
    // deadline or undecided voxels come before the failure codes, so a missing asset beside a
    // weight code is Inconclusive. Among failure codes, weight comes before envelope, envelope
    // before space, and pair before constraint. Weight is the one failure here with a proven
    // claim. An infeasible answer with no code is Inconclusive, and a feasible one ignores a
    // manual constraint.
    const Case cases[] = {
        {"feasible at the target", gLayout(true, true, true), TzFitSignal::Green, {F::None, C::Feasible}},
        {"feasible at the minimum only", gLayout(true, false, true), TzFitSignal::Yellow, {F::None, C::Feasible}},
        {"feasible below both", gLayout(true, false, false), TzFitSignal::Red, {F::None, C::Feasible}},
        {"infeasible whatever its clearances", gLayout(false, true, true), TzFitSignal::Red,
         {F::Inconclusive, C::Inconclusive}},
        // The order of the codes decides, not the order of the diagnostics.
        {"weight before envelope", gLayout(false, true, true, {Code::EnvelopeExceeded, Code::WeightCapacityExceeded}),
         TzFitSignal::Red, {F::Weight, C::ProvenWeight}},
        {"feasible with a manual constraint", gLayout(true, true, true, {Code::ManualConstraint}), TzFitSignal::Green,
         {F::None, C::Feasible}},
        {"deadline diagnostic among classes",
         gLayout(false, true, true, {Code::InsufficientSpiderSpace, Code::GeometryDeadlineExpired}), TzFitSignal::Red,
         {F::Inconclusive, C::Inconclusive}},
        {"envelope conflict before space",
         gLayout(false, true, true, {Code::InsufficientSpiderSpace, Code::GeometryEnvelopeConflict}),
         TzFitSignal::Red, {F::Envelope, C::UnverifiedGeometry}},
        {"space", gLayout(false, true, true, {Code::InsufficientSpiderSpace}), TzFitSignal::Red,
         {F::Space, C::UnverifiedGeometry}},
        {"pair before constraint", gLayout(false, true, true, {Code::ManualConstraint, Code::GeometryPairConflict}),
         TzFitSignal::Red, {F::Pair, C::UnverifiedGeometry}},
        {"constraint", gLayout(false, true, true, {Code::ManualConstraint}), TzFitSignal::Red,
         {F::Constraint, C::UnverifiedGeometry}},
        {"missing asset", gLayout(false, true, true, {Code::WeightCapacityExceeded, Code::GeometryAssetMissing}),
         TzFitSignal::Red, {F::Inconclusive, C::Inconclusive}},
        {"invalid request", gLayout(false, true, true, {Code::WeightCapacityExceeded}, TqLayoutResultCode::InvalidRequest),
         TzFitSignal::Red, {F::Inconclusive, C::Inconclusive}},
        {"inconclusive voxel decisions", voxelInconclusive, TzFitSignal::Red, {F::Inconclusive, C::Inconclusive}},
        {"expired deadline of a feasible answer", deadline, TzFitSignal::Green, {F::Inconclusive, C::Inconclusive}},
    };
    for (const Case& c : cases) {
        // The trace adds the case name to a failure message; the expectations do not stop the
        // loop, so one run reports every failing row.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gFitSignalFromLayout(c.layout), c.signal);
        EXPECT_EQ(gFitWitnessFromLayout(c.layout), c.witness);
    }
}

TEST(FitJudgement, Names) {
    EXPECT_EQ(gFitSignalName(TzFitSignal::Yellow), L"yellow");
    // Unset and values outside the enum share the name grey, so the name alone cannot tell them
    // apart.
    EXPECT_EQ(gFitSignalName(TzFitSignal::Unset), L"grey");
    EXPECT_EQ(gFitSignalName(static_cast<TzFitSignal>(9)), L"grey");
    EXPECT_EQ(gFitFailureClassName(TzFitFailureClass::Constraint), L"constraint");
    EXPECT_EQ(gFitClaimName(TzFitClaim::UnverifiedGeometry), L"unverifiedGeometry");
    EXPECT_EQ(gFitFidelityName(TzFitFidelity::OuterBound), L"outerBound");
    EXPECT_EQ(gFitRepresentationName(TzFitRepresentation::VoxelShape), L"voxelShape");
    // A claim outside the enum gets a fallback name, not an empty string or an exception.
    EXPECT_EQ(gFitClaimName(static_cast<TzFitClaim>(-1)), L"unknown");
}

TEST(FitJudgement, OneRepresentationPerMoldAndTheFidelityTheyAllow) {
    TzProblem problem;
    // Captures the problem by reference, so each call adds one mold to the problem that the loads
    // below are checked against.
    const auto oAdd = [&](const wchar_t* moldId, bool qCircle, const char* assetId, const char* revision,
                          bool qAnalytic) {
        TqMold mold;
        mold.name = moldId;
        mold.qCircleFootprint = qCircle;
        mold.geometryAssetId = assetId;
        mold.geometryAssetRevision = revision;
        // An engaged but default-built analytic part is enough: its presence selects the analytic
        // shape, not its contents.
        if (qAnalytic) {
            auto asset = std::make_shared<zarncli::TqGeometryAsset>();
            asset->analytic.emplace();
            mold.geometryAsset = asset;
        }
        problem.factory.moldManager.oAdd(mold);
    };
    // A and B have no asset data, so the circle flag alone decides between a declared box and a
    // declared cylinder.
    oAdd(L"A", false, "", "", false);
    oAdd(L"B", true, "", "", false);
    oAdd(L"G", false, "aa01", "r2", true);
    // V names an asset but carries no geometry object, and still counts as a voxel shape rather
    // than falling back to its declared box.
    oAdd(L"V", false, "bb02", "r7", false);
    oAdd(L"R", false, "", "r9", false);  // a revision alone makes an asset mold

    // A appears twice, with 2 copies and then 1, but gets one entry at the place where it first
    // appears. The list therefore has two entries for three load lines, and copy counts play no
    // part.
    const TzFitRepresentations mixed =
        gFitRepresentationsForLoad(problem, {{L"A", 2, {}, false}, {L"B", 1, {}, false}, {L"A", 1, {}, false}});
    const std::vector<TzMoldFitRepresentation> declared = {{L"A", TzFitRepresentation::DeclaredBox, L""},
                                                           {L"B", TzFitRepresentation::DeclaredCylinder, L""}};
    EXPECT_EQ(mixed.representations, declared);
    EXPECT_EQ(mixed.fidelity, TzFitFidelity::OuterBound);

    // Molds with asset data report their revision, where declared ones report an empty string.
    // With no declared mold in the load, the shared fidelity rises to Conservative.
    const TzFitRepresentations assets =
        gFitRepresentationsForLoad(problem, {{L"G", 1, {}, false}, {L"V", 1, {}, false}, {L"R", 1, {}, false}});
    const std::vector<TzMoldFitRepresentation> shapes = {{L"G", TzFitRepresentation::AnalyticShape, L"r2"},
                                                         {L"V", TzFitRepresentation::VoxelShape, L"r7"},
                                                         {L"R", TzFitRepresentation::VoxelShape, L"r9"}};
    EXPECT_EQ(assets.representations, shapes);
    EXPECT_EQ(assets.fidelity, TzFitFidelity::Conservative);

    // One declared mold among asset molds lowers the whole list.
    EXPECT_EQ(gFitRepresentationsForLoad(problem, {{L"G", 1, {}, false}, {L"A", 1, {}, false}}).fidelity,
              TzFitFidelity::OuterBound);
    // A mold id the problem does not know is an error, so callers must pass loads whose molds are
    // all registered.
    EXPECT_THROW(gFitRepresentationsForLoad(problem, {{L"Z", 1, {}, false}}), std::logic_error);
}

}  // namespace
}  // namespace fit_judgement_test
