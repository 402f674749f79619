#pragma once
// How the scheduler judges one layout answer, in three small ways that travel with arm-load
// candidates, schedule checks and the schedule views: a traffic light (the fit signal), what
// the answer proves and why it failed (the fit witness), and, mold by mold, how faithfully
// each mold was modelled (the fit representations with the fidelity they allow together).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "factory/layout_result.h"
#include "scheduler/solve/load_key.h"

struct TzProblem;

// Unset is the value of a check that asked no layout question.
enum class TzFitSignal : std::int32_t { Unset = 0, Green = 1, Yellow = 2, Red = 3 };

enum class TzFitFailureClass : std::int32_t {
    None = 0,
    Inconclusive = 1,
    Weight = 2,
    Envelope = 3,
    Space = 4,
    Pair = 5,
    Constraint = 6,
};

enum class TzFitClaim : std::int32_t { Inconclusive = 0, ProvenWeight = 1, UnverifiedGeometry = 2, Feasible = 3 };

// A witness that has judged nothing claims nothing.
struct TzFitWitness {
    TzFitFailureClass failureClass = TzFitFailureClass::Inconclusive;
    TzFitClaim claim = TzFitClaim::Inconclusive;

    bool operator==(const TzFitWitness&) const = default;
};

enum class TzFitFidelity : std::int32_t { OuterBound = 0, Conservative = 1 };

enum class TzFitRepresentation : std::int32_t {
    DeclaredBox = 0,
    DeclaredCylinder = 1,
    AnalyticShape = 2,
    VoxelShape = 3,
};

struct TzMoldFitRepresentation {
    std::wstring moldId;
    TzFitRepresentation representation = TzFitRepresentation::DeclaredBox;
    std::wstring assetRevision;  // empty for a declared shape

    bool operator==(const TzMoldFitRepresentation&) const = default;
};

struct TzFitRepresentations {
    std::vector<TzMoldFitRepresentation> representations;
    TzFitFidelity fidelity = TzFitFidelity::Conservative;

    bool operator==(const TzFitRepresentations&) const = default;
};

// "green", "yellow", "red"; "grey" for every other value.
std::wstring_view gFitSignalName(TzFitSignal signal);
// "none" ... "constraint"; "unknown" outside the table.
std::wstring_view gFitFailureClassName(TzFitFailureClass failureClass);
// "inconclusive", "provenWeight", "unverifiedGeometry", "feasible"; "unknown" outside the table.
std::wstring_view gFitClaimName(TzFitClaim claim);
// "outerBound", "conservative"; "unknown" outside the table.
std::wstring_view gFitFidelityName(TzFitFidelity fidelity);
// "declaredBox", "declaredCylinder", "analyticShape", "voxelShape"; "unknown" outside the table.
std::wstring_view gFitRepresentationName(TzFitRepresentation representation);

// Red when not feasible; otherwise green at the target clearance, yellow at the hard minimum
// only, red below both.
TzFitSignal gFitSignalFromLayout(const TqLayoutResult& layout);

// The first rule that applies decides: an answer that could not be worked out is inconclusive;
// a weight diagnostic proves the weight; a feasible answer is feasible; otherwise the first
// diagnostic code in the fixed order envelope, space, pair, constraint names the class of an
// answer the real geometry might still pass.
TzFitWitness gFitWitnessFromLayout(const TqLayoutResult& layout);

// One representation per distinct mold id of the load, in order of first appearance. Every
// mold id must be a mold of the problem (std::logic_error otherwise).
TzFitRepresentations gFitRepresentationsForLoad(const TzProblem& problem, const std::vector<TzMoldQty>& moldQtys);
