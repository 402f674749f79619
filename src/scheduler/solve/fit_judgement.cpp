/*
 * Turns one layout answer into a signal and a witness, and a load's molds into a list of how each
 * was modelled. The signal looks only at feasibility and clearance, while the witness also weighs
 * the result code, the deadline, unresolved voxel tests and the diagnostics. The two can therefore
 * differ: an infeasible answer cut off by its deadline is red, yet its witness is inconclusive.
 * The name functions read tables indexed by enum value, so a table and its enum must keep the same
 * order.
 */
#include "scheduler/solve/fit_judgement.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

#include "factory/mold_orientation.h"
#include "foundation/utf8.h"
#include "scheduler/problem/problem.h"

namespace {

// N comes from the array itself, so the bound follows the table when a name is added. With the
// four signal names, value 3 gives "red", while 4 or -1 gives the outside name.
template <std::size_t N>
std::wstring_view gTableName(const std::wstring_view (&names)[N], std::int32_t value, std::wstring_view outside) {
    if (value < 0 || static_cast<std::size_t>(value) >= N) return outside;
    return names[value];
}

bool qAnyDiagnostic(const TqLayoutResult& layout, TqLayoutDiagnosticCode code) {
    return std::any_of(layout.diagnostics.begin(), layout.diagnostics.end(),
                       [code](const TqLayoutDiagnostic& diagnostic) { return diagnostic.code == code; });
}

// True when at least one of the codes occurs; neither the order of the codes nor that of the
// diagnostics matters.
bool qAnyDiagnostic(const TqLayoutResult& layout, std::initializer_list<TqLayoutDiagnosticCode> codes) {
    return std::any_of(codes.begin(), codes.end(),
                       [&](TqLayoutDiagnosticCode code) { return qAnyDiagnostic(layout, code); });
}

// Codes of an answer that never reached a layout search.
bool qUnsolvableRequest(TqLayoutResultCode code) {
    switch (code) {
        case TqLayoutResultCode::InvalidRequest:
        case TqLayoutResultCode::EmptyRequest:
        case TqLayoutResultCode::MissingArmGeometry:
        case TqLayoutResultCode::InvalidMoldFootprint:
        case TqLayoutResultCode::MissingMoldWeight:
        case TqLayoutResultCode::InvalidRequestQuantities: return true;
        // A code not listed counts as a request that was searched, so a new code for a refused
        // request has to be added above.
        default: return false;
    }
}

constexpr TzFitWitness kInconclusive{TzFitFailureClass::Inconclusive, TzFitClaim::Inconclusive};

}  // namespace

std::wstring_view gFitSignalName(TzFitSignal signal) {
    static constexpr std::wstring_view kNames[] = {L"grey", L"green", L"yellow", L"red"};
    return gTableName(kNames, static_cast<std::int32_t>(signal), L"grey");
}

std::wstring_view gFitFailureClassName(TzFitFailureClass failureClass) {
    static constexpr std::wstring_view kNames[] = {L"none",  L"inconclusive", L"weight",    L"envelope",
                                                   L"space", L"pair",         L"constraint"};
    return gTableName(kNames, static_cast<std::int32_t>(failureClass), L"unknown");
}

std::wstring_view gFitClaimName(TzFitClaim claim) {
    static constexpr std::wstring_view kNames[] = {L"inconclusive", L"provenWeight", L"unverifiedGeometry",
                                                   L"feasible"};
    return gTableName(kNames, static_cast<std::int32_t>(claim), L"unknown");
}

std::wstring_view gFitFidelityName(TzFitFidelity fidelity) {
    static constexpr std::wstring_view kNames[] = {L"outerBound", L"conservative"};
    return gTableName(kNames, static_cast<std::int32_t>(fidelity), L"unknown");
}

std::wstring_view gFitRepresentationName(TzFitRepresentation representation) {
    static constexpr std::wstring_view kNames[] = {L"declaredBox", L"declaredCylinder", L"analyticShape",
                                                   L"voxelShape"};
    return gTableName(kNames, static_cast<std::int32_t>(representation), L"unknown");
}

// Target is tested before hard minimum, since an answer that meets both has to come out green.
TzFitSignal gFitSignalFromLayout(const TqLayoutResult& layout) {
    if (!layout.feasible) return TzFitSignal::Red;
    if (layout.clearanceMetrics.qMeetsTarget) return TzFitSignal::Green;
    if (layout.clearanceMetrics.qMeetsHardMinimum) return TzFitSignal::Yellow;
    return TzFitSignal::Red;
}

TzFitWitness gFitWitnessFromLayout(const TqLayoutResult& layout) {
    using Code = TqLayoutDiagnosticCode;
    // Comes before the feasible flag is read, so an expired deadline makes even a feasible answer
    // inconclusive.
    if (qUnsolvableRequest(layout.resultCode) || layout.qDeadlineExpired) return kInconclusive;
    // Unresolved voxel tests count only against a refusal, which may rest on them; a feasible
    // answer goes on to the rules below.
    if (!layout.feasible && layout.voxelInconclusiveCount > 0) return kInconclusive;
    if (layout.diagnostics.empty()) {
        // A refusal without diagnostics gives no reason to classify, so it proves nothing.
        return layout.feasible ? TzFitWitness{TzFitFailureClass::None, TzFitClaim::Feasible} : kInconclusive;
    }
    // Stands ahead of the weight rule: an answer with both InvalidInput and WeightCapacityExceeded
    // is inconclusive, not proven too heavy.
    if (qAnyDiagnostic(layout, {Code::GeometryDeadlineExpired, Code::GeometryAssetMissing, Code::GeometryAssetInvalid,
                                Code::InvalidInput})) {
        return kInconclusive;
    }
    // Tested before feasible, so a weight diagnostic decides even when the answer is marked
    // feasible.
    if (qAnyDiagnostic(layout, Code::WeightCapacityExceeded)) {
        return {TzFitFailureClass::Weight, TzFitClaim::ProvenWeight};
    }
    if (layout.feasible) return {TzFitFailureClass::None, TzFitClaim::Feasible};
    const auto gUnverified = [](TzFitFailureClass failureClass) {
        return TzFitWitness{failureClass, TzFitClaim::UnverifiedGeometry};
    };
    // From here on the answer is infeasible, and the order of these tests sets the class, not the
    // order of the diagnostics. With GeometryPairConflict listed first and EnvelopeExceeded
    // second, the class is still Envelope.
    if (qAnyDiagnostic(layout, {Code::EnvelopeExceeded, Code::GeometryEnvelopeConflict})) {
        return gUnverified(TzFitFailureClass::Envelope);
    }
    if (qAnyDiagnostic(layout, Code::InsufficientSpiderSpace)) return gUnverified(TzFitFailureClass::Space);
    if (qAnyDiagnostic(layout, Code::GeometryPairConflict)) return gUnverified(TzFitFailureClass::Pair);
    if (qAnyDiagnostic(layout, Code::ManualConstraint)) return gUnverified(TzFitFailureClass::Constraint);
    // Reached by a refusal whose diagnostics carry none of the codes tested above.
    return kInconclusive;
}

TzFitRepresentations gFitRepresentationsForLoad(const TzProblem& problem, const std::vector<TzMoldQty>& moldQtys) {
    TzFitRepresentations result;
    for (const TzMoldQty& entry : moldQtys) {
        // Copy counts play no part, and a repeated id is passed over: a load of A, B, A gives two
        // entries, A then B.
        if (std::any_of(result.representations.begin(), result.representations.end(),
                        [&](const TzMoldFitRepresentation& seen) { return seen.moldId == entry.moldId; })) {
            continue;
        }
        const TqMold* mold = problem.factory.moldManager.gMoldByMoldId(entry.moldId);
        if (mold == nullptr) throw std::logic_error("a load names a mold the problem does not hold");
        TzMoldFitRepresentation& representation = result.representations.emplace_back();
        representation.moldId = entry.moldId;
        // Both texts must be empty for a declared shape; a mold with just one of them set takes
        // the asset branch.
        if (mold->geometryAssetId.empty() && mold->geometryAssetRevision.empty()) {
            representation.representation = zarncli::qTqMoldAuthorityCircle(*mold) ? TzFitRepresentation::DeclaredCylinder
                                                                           : TzFitRepresentation::DeclaredBox;
            // One declared mold lowers the fidelity of the whole load, and nothing later raises it
            // again. A load without such a mold, an empty one included, stays Conservative.
            result.fidelity = TzFitFidelity::OuterBound;
        } else {
            representation.assetRevision = gWideFromUtf8(mold->geometryAssetRevision);
            // The pointer is tested first because a mold can name an asset without having one
            // attached; such a mold is listed as VoxelShape.
            const bool qAnalytic = mold->geometryAsset != nullptr && mold->geometryAsset->analytic.has_value();
            representation.representation =
                qAnalytic ? TzFitRepresentation::AnalyticShape : TzFitRepresentation::VoxelShape;
        }
    }
    return result;
}
