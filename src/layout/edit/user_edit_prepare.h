#pragma once
// What every manual edit and every recovery runs on a client-held document before anything
// else: the transaction input and its errors, the editing permissions, and the three steps
// over a document — preparing it against the request (canonical form, stored fingerprint,
// projection, rebuild), projecting it onto a layout result, and rebuilding it from a
// projection. All of it is a pure function of its inputs; refusals are error values with the
// index of the runtime binding concerned, never exceptions.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/edit/user_edit_build.h"
#include "layout/edit/user_edit_document.h"
#include "layout/edit/user_edit_operation.h"
#include "layout_state/solver_settings.h"

namespace zarncli {

// What the client has armed. allowMoldConflicts covers solid_overlap,
// minimum_clearance_shortfall and conservative_clearance_not_certified; ignoreSpiderEdge covers
// spider_boundary; allowEnvelopeOverflow covers rotation_envelope. Nothing covers the others.
struct TqUserEditPermissions {
    bool allowMoldConflicts = false;
    bool ignoreSpiderEdge = false;
    bool allowEnvelopeOverflow = false;

    bool operator==(const TqUserEditPermissions&) const = default;
};

struct TqUserEditTransactionInput {
    std::vector<TqMold> targetMolds;                 // runtime-binding order
    std::vector<std::int32_t> targetFactoryIndexes;  // each target mold's index in the factory
    TqArmSpec arm;
    TqLayoutRuleProfile rules;
    std::vector<TqUserEditInstanceBinding> runtimeBindings;
    TqUserEditDocument baseDocument;
    std::optional<TqUserEditDocument> baselineDocument;  // the solver baseline
    TqUserEditOperation operation;
    TqUserEditPermissions editingPermissions;
    std::optional<std::string> expectedProposalFingerprint;
};

// The numbers are part of the answers clients read, so they never change.
enum class TqUserEditTransactionError : std::int32_t {
    None = 0,
    TargetMoldCountMismatch = 1,
    TargetFactoryIndexCountMismatch = 2,
    InvalidTargetFactoryIndex = 3,
    DuplicateTargetFactoryIndex = 4,
    BaseDocumentInvalid = 5,
    BaseDocumentStale = 6,
    BaselineDocumentMissing = 7,
    BaselineDocumentInvalid = 8,
    BaselineDocumentStale = 9,
    RequestedAuthorityMissing = 10,
    InvalidOperationKind = 11,
    EmptyOperationInstanceId = 12,
    UnexpectedOperationInstanceId = 13,
    OperationInstanceNotFound = 14,
    InvalidStateTransition = 15,
    UnexpectedPlacePose = 16,
    MissingPlacePose = 17,
    UnexpectedArrangement = 18,
    MissingArrangement = 19,
    ArrangementPartitionMismatch = 20,
    InvalidPlaceSide = 21,
    PoseCoordinateOutOfRange = 22,
    PlaceHeadingNotLicensed = 23,
    PlaceFootprintUnavailable = 24,
    RevisionOverflow = 25,
    OperationSequenceOverflow = 26,
    DocumentRebuildFailed = 27,
    ProposalCanonicalizationFailed = 28,
    ProposalFingerprintMismatch = 29,
    StrictAssessmentRejected = 30,
};

// "unknown" for a value outside the table.
std::string_view gTqUserEditTransactionErrorKey(TqUserEditTransactionError error);

// A document checked against the request: its projection (end placements filled), its
// instances in runtime-binding order and the document rebuilt from that projection.
struct TqUserEditPreparedBase {
    TqUserEditTransactionError transactionError = TqUserEditTransactionError::None;
    TqUserEditBuildError buildError = TqUserEditBuildError::None;
    std::int32_t targetIndex = -1;
    TqLayoutResult layoutProjection;
    std::vector<TqUserEditInstance> instances;
    TqUserEditDocument document;
};

// A document projected onto a layout result, or base_document_stale with the binding at fault.
struct TqUserEditDocumentProjection {
    TqUserEditTransactionError transactionError = TqUserEditTransactionError::None;
    std::int32_t targetIndex = -1;
    TqLayoutResult layout;
    std::vector<TqUserEditInstance> instances;  // runtime-binding order
};

// qBuilt is false after a build error and after a rebuild that stopped for lack of a geometry
// authority (which leaves buildError none).
struct TqUserEditRebuiltDocument {
    TqUserEditDocument document;
    TqUserEditBuildError buildError = TqUserEditBuildError::None;
    bool qBuilt = false;
};

// Whether a pose's side exists on the arm, and whether a pose coordinate lies within the limit
// beyond which no arm has a layout (which also keeps every sum of coordinates far from
// overflow).
bool qTqUserEditPoseSideFitsArm(TqUserEditSide side, const TqArmSpec& arm);
bool qTqUserEditPoseCoordinateInRange(std::int64_t valueUm);

// Prepares the input's baseDocument against the rest of the input.
TqUserEditPreparedBase gPrepareTqUserEditBase(const TqUserEditTransactionInput& input);

TqUserEditDocumentProjection gProjectTqUserEditDocument(const TqUserEditTransactionInput& input,
                                                        const TqUserEditDocument& document);

// One end placement per upper-list rect, then per lower-list rect, naming factory indexes.
void oSetTqUserEditEndPlacements(TqLayoutResult& layout, const std::vector<std::int32_t>& targetFactoryIndexes);

TqUserEditRebuiltDocument gRebuildTqUserEditDocument(const TqUserEditTransactionInput& input,
                                                     const TqLayoutResult& layoutProjection,
                                                     const std::vector<TqUserEditInstance>& instances,
                                                     std::int32_t revision, std::int32_t operationSequence);

// Equal canonical bytes and equal stored document fingerprints.
bool qSameTqUserEditDocument(const TqUserEditDocument& left, const TqUserEditDocument& right);

}  // namespace zarncli
