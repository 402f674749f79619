/*
 * Checks how a document is built from bindings, a solver layout, molds and an arm: what a valid
 * build must contain, which inputs may not influence it, and which broken inputs must be refused
 * with which error. The first section builds the reference document and hands it back through
 * `base`; its own variants are compared with that document by fingerprint. The two refusal
 * sections work from tables, where a row changes a fresh copy of the valid world and names the
 * expected error and indexes. A failed expectation adds a message and the checks go on, except
 * where later steps would need the missing value.
 */
#include "selfcheck/layout/user_edit_identity_sections.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "layout/edit/user_edit_canonical.h"
#include "selfcheck/layout/user_edit_fixtures.h"

namespace zarncli {

namespace {

using Error = TqUserEditBuildError;
using Reason = TqUserEditUnplacedReason;

bool qBuilt(const TqUserEditBuildResult& result) { return result.error == Error::None; }

// The document of the fixture input and layout over other molds or another arm.
TqUserEditBuildResult gDirectBuild(const TqUserEditBuildInput& input, const TqLayoutResult& layout,
                                   const std::vector<TqMold>& molds, const TqArmSpec& arm) {
    // The rule profile stays that of the fixture, so a difference in the result can come only from
    // the four arguments.
    return gBuildTqUserEditDocument(input, layout, molds, arm, gUserEditFixtureRuleProfile());
}

// Instances are expected in edit-ID order, so for the fixture this is "edit-a", the copy of mold
// 1. The pointer leads into `result`, which has to outlive it; calling this on a temporary would
// leave it dangling.
const TqUserEditInstance* gFirstInstance(const TqUserEditBuildResult& result) {
    return result.document.instances.empty() ? nullptr : &result.document.instances.front();
}

bool qSameFingerprints(const TqUserEditDocument& left, const TqUserEditDocument& right) {
    return left.geometryAuthorityFingerprint == right.geometryAuthorityFingerprint &&
           left.authorityContextFingerprint == right.authorityContextFingerprint &&
           left.documentFingerprint == right.documentFingerprint;
}

// Leaves the geometry authority fingerprint out of the comparison, unlike the check above. It
// serves the variants that alter the arm or the result geometry while the molds and their assets
// stay the same.
bool qSameContextAndDocument(const TqUserEditDocument& left, const TqUserEditDocument& right) {
    return left.authorityContextFingerprint == right.authorityContextFingerprint &&
           left.documentFingerprint == right.documentFingerprint;
}

// The placed footprint of the upper pane stands in the combined list only.
TqLayoutResult gSingleListLayout(const TqLayoutResult& layout) {
    TqLayoutResult single = layout;
    // The copy must be made before the pane list is cleared. The total `placedCount` stays 1,
    // because the footprint only moves to another list; just the count of the upper pane drops to
    // 0.
    single.placedRects = single.upperPlacedRects;
    single.upperPlacedRects.clear();
    single.upperPlacedCount = 0;
    return single;
}

// Zero stands for geometry that the result does not state. The builds that use this are expected
// to take the values from the arm instead of reporting a mismatch.
void oClearResultGeometry(TqLayoutResult& layout) {
    layout.spiderRadiusUm = 0;
    layout.sphereRadiusUm = 0;
    layout.centerGapUm = 0;
}

// A placed copy must have a pose, no unplaced reason and complete geometry authority. Each failed
// stage returns, so a copy yields at most one message, and the pose is read only once it is known
// to exist.
void oCheckCandidate(TqCliLayoutTestResult& record, const TqUserEditInstance& candidate) {
    if (candidate.state != TqUserEditInstanceState::Candidate || !candidate.pose.has_value() ||
        candidate.unplacedReason != Reason::None ||
        !qTqUserEditGeometryAuthorityComplete(candidate.geometryAuthority)) {
        record.errors.push_back(L"placed copy did not become an authoritative candidate");
        return;
    }
    const TqUserEditGeometryAuthority& authority = candidate.geometryAuthority;
    // `rfind` with position 0 can match only at the very start, so this is a prefix test. The kind
    // is "generated" because the tank's asset carries a shape definition, while the frame's asset,
    // which has none, is expected as "asset".
    if (authority.kind != "generated" || authority.identity.rfind("sha256:", 0) != 0 ||
        authority.oracleVersion != "zarn.geometry.oracle.v2") {
        record.errors.push_back(L"candidate authority was not derived from its generated mold");
        return;
    }
    if (!(*candidate.pose == TqUserEditPose{TqUserEditSide::Upper, -125000, 250000, 90000})) {
        record.errors.push_back(L"candidate pose did not preserve side, coordinates, and angle");
    }
}

// The counterpart for an unplaced copy: no pose, and a reason for its absence. Its geometry
// authority must nevertheless be there already, so that the copy can be placed later without
// deriving its identity anew.
void oCheckStaged(TqCliLayoutTestResult& record, const TqUserEditInstance& staged,
                  const TqUserEditDocument& document) {
    if (staged.state != TqUserEditInstanceState::Staged || staged.pose.has_value() ||
        staged.unplacedReason != Reason::SolverUnplaced) {
        record.errors.push_back(L"unplaced copy did not become a reasoned staged instance");
        return;
    }
    const std::vector<TqUserEditRequestedMold>& requested = document.authorityContext.requestedMolds;
    // The size is tested before element 1 is read. That element is "edit-b", since the requested
    // molds follow edit-ID order, and so it describes the same copy as `staged`.
    if (staged.geometryAuthority.kind != "asset" || requested.size() < 2 ||
        staged.geometryAuthority.identity != requested[1].geometryAssetId) {
        record.errors.push_back(L"staged asset authority was not derived before placement");
    }
}

bool qCompleteFixtureContext(const TqUserEditDocument& document) {
    const TqUserEditAuthorityContext& context = document.authorityContext;
    const std::vector<TqUserEditRequestedMold>& requested = context.requestedMolds;
    const TqUserEditLayoutContext& layout = document.layoutContext;
    // The requested molds must be sorted together with their edit IDs. Element 1 is "edit-b",
    // which is mold 0 in the input, hence its weight of 52.25; a list left in mold order would
    // show 84.5 there. The solve clearance of 20000 is neither the minimum of 10000 nor the target
    // of 30000, so a mix-up of the three would be noticed.
    return requested.size() == 2 && requested[0].editInstanceId == "edit-a" &&
           requested[1].editInstanceId == "edit-b" &&
           requested[0].licensedHeadingMilliDeg == std::vector<std::int32_t>{0, 90000, 180000, 270000} &&
           requested[1].weightKg == 52.25 && context.arm.armType == TqArmType::Straight &&
           context.arm.spiders.size() == 2 && context.rules.minimumClearanceUm == 10000 &&
           context.rules.targetClearanceUm == 30000 && layout.radiusUm == 1400000 &&
           layout.sphereRadiusUm == 1575000 && layout.centerGapUm == 420000 && layout.offsetArmRiserHeightUm == 0 &&
           layout.solveClearanceUm == 20000 && context.geometryOracleVersion == "zarn.geometry.oracle.v2" &&
           context.catalogueAngleKernelVersion == "zarn.catalogue-angle-kernel.v1";
}

void oCheckReasonOverrides(TqCliLayoutTestResult& record, const TqUserEditBuildInput& input,
                           const TqLayoutResult& layout) {
    TqUserEditBuildInput quantity = input;
    // Reasons are aligned with the bindings, not with the sorted instances: entry 0 is for the
    // unplaced "edit-b" and entry 1 for the placed "edit-a", which must have None.
    quantity.unplacedReasons = {Reason::QuantityAdded, Reason::None};
    const TqUserEditBuildResult added = gBuildUserEditFixture(quantity, layout);
    bool qKept = false;
    for (const TqUserEditInstance& instance : added.document.instances) {
        // The instance is found by its ID, so this check does not depend on the order of the
        // document. A refused build without instances leaves `qKept` false.
        qKept = qKept || (instance.editInstanceId == "edit-b" && instance.unplacedReason == Reason::QuantityAdded);
    }
    if (!qBuilt(added) || !qKept) record.errors.push_back(L"authority rebase did not retain staged quantity provenance");

    struct TqRefusedOverrides {
        std::vector<Reason> overrides;  // binding 0 "edit-b", binding 1 "edit-a"
        const wchar_t* text;
    };
    // The rows break one rule each: an unplaced copy needs a reason, a placed copy must not have
    // one, and the list must have one entry per binding, so a single entry for two bindings is
    // refused. The second row gives "edit-b" a proper reason, which leaves "edit-a" as the only
    // fault.
    const TqRefusedOverrides rows[] = {
        {{Reason::None, Reason::None}, L"authority rebase accepted None for a staged copy"},
        {{Reason::QuantityAdded, Reason::UserSetAside}, L"authority rebase accepted a staged reason for a mounted copy"},
        {{Reason::QuantityAdded}, L"authority rebase accepted misaligned staged provenance"},
    };
    for (const TqRefusedOverrides& row : rows) {
        TqUserEditBuildInput copy = input;
        copy.unplacedReasons = row.overrides;
        if (gBuildUserEditFixture(copy, layout).error != Error::InvalidUnplacedReasonOverride) {
            record.errors.push_back(row.text);
        }
    }
}

// Inputs the engine's authority must not follow (host ids and labels, the arm's display name,
// older result forms) and inputs it must (spider side, a single spider, a native shape).
void oCheckFollowedInputs(TqCliLayoutTestResult& record, const TqUserEditBuildInput& input,
                          const TqLayoutResult& layout, const TqUserEditDocument& base) {
    const std::vector<TqMold> fixtureMolds = gUserEditFixtureMolds();
    const TqArmSpec fixtureArm = gUserEditFixtureArm();

    TqUserEditBuildInput hostIdentity = input;
    // Binding 1 belongs to the placed mold, whose instance comes first in the document. The
    // invented ID is shaped like an asset identity, so a build that copied it would give an
    // identity of plausible form; comparing with the base exposes that.
    hostIdentity.runtimeBindings.at(1).moldTypeId = "sha256:host-supplied-authority";
    const TqUserEditBuildResult host = gBuildUserEditFixture(hostIdentity, layout);
    const TqUserEditInstance* hostFirst = gFirstInstance(host);
    if (!qBuilt(host) || hostFirst == nullptr || base.instances.empty() ||
        hostFirst->geometryAuthority.identity != base.instances.front().geometryAuthority.identity ||
        hostFirst->geometryAuthority.identity == "sha256:host-supplied-authority") {
        record.errors.push_back(L"host binding identity replaced engine-derived geometry authority");
    }

    std::vector<TqMold> labelled = fixtureMolds;
    // Only labels on the mold are changed; the asset it points to still holds its own shape
    // definition. All three fingerprints must therefore stay equal to those of the base.
    labelled.at(1).geometrySourceKind = "host-claims-published";
    labelled.at(1).shapeDefinitionId = "host-claims-another-definition";
    const TqUserEditBuildResult labels = gDirectBuild(input, layout, labelled, fixtureArm);
    if (!qBuilt(labels) || !qSameFingerprints(labels.document, base)) {
        record.errors.push_back(L"host source labels changed validated asset authority");
    }

    TqArmSpec renamedArm = fixtureArm;
    renamedArm.model = L"renamed display-only arm";
    const TqUserEditBuildResult renamed = gDirectBuild(input, layout, fixtureMolds, renamedArm);
    if (!qBuilt(renamed) || !qSameContextAndDocument(renamed.document, base)) {
        record.errors.push_back(L"arm display name changed physical authority");
    }

    // With the radii and gap at zero, the arm supplies 1400000, 1575000 and 420000, the same
    // numbers the layout had stated, so the fingerprints must not move.
    TqLayoutResult emptyGeometry = layout;
    oClearResultGeometry(emptyGeometry);
    const TqUserEditBuildResult legacy = gBuildUserEditFixture(input, emptyGeometry);
    if (!qBuilt(legacy) || !qSameContextAndDocument(legacy.document, base)) {
        record.errors.push_back(L"legacy empty result geometry did not resolve from the active arm");
    }

    std::vector<TqMold> native = fixtureMolds;
    TqMold& round = native.at(1);
    // Every reference to the asset is removed along with the asset itself, so that the round
    // footprint is all that is left to derive an authority from. The dimensions are kept, because
    // the requested mold must still report them. `round` refers into the vector, which must not be
    // resized while it is in use.
    round.geometrySourceKind.clear();
    round.shapeDefinitionId.clear();
    round.geometryAssetId.clear();
    round.geometryAssetRevision.clear();
    round.geometryAsset.reset();
    round.qCircleFootprint = true;
    const TqUserEditBuildResult nativeBuild = gDirectBuild(input, layout, native, fixtureArm);
    const TqUserEditInstance* nativeFirst = gFirstInstance(nativeBuild);
    const std::vector<TqUserEditRequestedMold>& nativeRequested = nativeBuild.document.authorityContext.requestedMolds;
    if (!qBuilt(nativeBuild) || nativeFirst == nullptr || nativeFirst->geometryAuthority.kind != "native" ||
        nativeFirst->geometryAuthority.identity != "circle" || nativeRequested.empty() ||
        !nativeRequested[0].circleFootprint || nativeRequested[0].footprintXUm != round.footprintXUm) {
        record.errors.push_back(L"native shape authority did not bind its exact catalogue dimensions");
    }

    const TqLayoutResult singleList = gSingleListLayout(layout);
    const TqUserEditBuildResult single = gBuildUserEditFixture(input, singleList);
    // The build is still for two spiders, so a footprint found only in the combined list must be
    // read as lying on the upper one; otherwise the fingerprint would differ from the base.
    if (!qBuilt(single) || single.document.documentFingerprint != base.documentFingerprint) {
        record.errors.push_back(L"legacy single-list solver result produced a different document");
    }

    TqLayoutResult matching = layout;
    // Here the same footprint stands in both lists. They must be recognised as two descriptions of
    // one placement and not be counted as a duplicate of mold 1.
    matching.placedRects = matching.upperPlacedRects;
    const TqUserEditBuildResult both = gBuildUserEditFixture(input, matching);
    if (!qBuilt(both) || both.document.documentFingerprint != base.documentFingerprint) {
        record.errors.push_back(L"matching combined and pane result lists were rejected");
    }

    TqLayoutResult lowerLayout = layout;
    // The footprint is copied down before the upper list is cleared, and both pane counts are
    // moved with it. The total of one placed copy is unchanged, so the side is the only thing that
    // differs in the result.
    lowerLayout.lowerPlacedRects = lowerLayout.upperPlacedRects;
    lowerLayout.upperPlacedRects.clear();
    lowerLayout.upperPlacedCount = 0;
    lowerLayout.lowerPlacedCount = 1;
    const TqUserEditBuildResult lower = gBuildUserEditFixture(input, lowerLayout);
    const TqUserEditInstance* lowerFirst = gFirstInstance(lower);
    if (!qBuilt(lower) || lowerFirst == nullptr || !lowerFirst->pose.has_value() ||
        lowerFirst->pose->side != TqUserEditSide::Lower) {
        record.errors.push_back(L"lower-spider candidate lost its side identity");
    }

    TqUserEditBuildInput singleSpider = input;
    singleSpider.qSingleSpider = true;
    TqLayoutResult paneLayout = layout;
    // The layout's numbers belong to the straight arm, whose spider diameter is 2800000, while the
    // offset arm has 2600000. They are cleared so that the build takes them from the arm it is
    // given and does not stop at a geometry mismatch.
    oClearResultGeometry(paneLayout);
    TqLayoutResult legacyLayout = singleList;
    oClearResultGeometry(legacyLayout);
    const TqArmSpec offsetArm = gUserEditFixtureOffsetArm(0);
    const TqUserEditBuildResult pane = gDirectBuild(singleSpider, paneLayout, fixtureMolds, offsetArm);
    const TqUserEditBuildResult legacyPane = gDirectBuild(singleSpider, legacyLayout, fixtureMolds, offsetArm);
    const TqUserEditInstance* paneFirst = gFirstInstance(pane);
    // The upper pane and the combined list are two ways to state a placement on an arm with one
    // spider. Both must give side Single, and equal fingerprints show that no trace of the form
    // used remains in the document.
    if (!qBuilt(pane) || !qBuilt(legacyPane) || paneFirst == nullptr || !paneFirst->pose.has_value() ||
        paneFirst->pose->side != TqUserEditSide::Single ||
        legacyPane.document.documentFingerprint != pane.document.documentFingerprint) {
        record.errors.push_back(L"Offset/L legacy and upper placements did not map to Single");
    }
}

}  // namespace

TqCliLayoutTestResult gUserEditStableIdentitySection(const TqUserEditBuildInput& input, const TqLayoutResult& layout,
                                                     TqUserEditBuildResult& base) {
    TqCliLayoutTestResult record;
    record.title = L"edit document preserves stable identity and exact placed/staged ownership";
    // Assigned before the check below, so the caller receives the result in either case. A caller
    // that wants the document has to look at its error first.
    base = gBuildUserEditFixture(input, layout);
    if (!qBuilt(base)) {
        record.errors.push_back(L"valid fixture was rejected");
        // The remaining checks compare with this document and would mean nothing without it, but
        // the record is still finished so that it can be reported.
        oFinishLayoutTestResult(record);
        return record;
    }
    const TqUserEditDocument& document = base.document;
    if (document.documentId != input.documentId || document.revision != 7 || document.operationSequence != 11) {
        record.errors.push_back(L"document identity, revision, or operation sequence changed");
    }
    const std::vector<TqUserEditInstance>& instances = document.instances;
    // The bindings were given as "edit-b", "edit-a", so this order can only come from sorting. The
    // size is tested first, which also protects the two element reads in the other branch.
    if (instances.size() != 2 || instances[0].editInstanceId != "edit-a" || instances[1].editInstanceId != "edit-b") {
        record.errors.push_back(L"instances were not returned in stable edit-ID order");
    } else {
        oCheckCandidate(record, instances[0]);
        oCheckStaged(record, instances[1], document);
    }
    if (!qCompleteFixtureContext(document)) {
        record.errors.push_back(L"engine authority context did not preserve the complete fixture");
    }
    oCheckReasonOverrides(record, input, layout);
    oCheckFollowedInputs(record, input, layout, document);
    oFinishLayoutTestResult(record);
    return record;
}

TqCliLayoutTestResult gUserEditIdentityRefusalSection(const TqUserEditBuildInput& input, const TqLayoutResult& layout) {
    TqCliLayoutTestResult record;
    record.title = L"edit document rejects incomplete and duplicate instance identities";
    // `change` damages one aspect of the bindings, and `bindingIndex` is the binding the refusal
    // must point at. For the duplicate rows that is 1, the later of the two, because the earlier
    // one is still unique when it is met.
    struct TqIdentityRow {
        std::function<void(std::vector<TqUserEditInstanceBinding>&)> change;
        Error error;
        std::int32_t bindingIndex;
        const wchar_t* label;
    };
    const TqIdentityRow rows[] = {
        {[](auto& b) { b.at(0).editInstanceId.clear(); }, Error::EmptyEditInstanceId, 0, L"empty edit ID"},
        {[](auto& b) { b.at(1).editInstanceId = b.at(0).editInstanceId; }, Error::DuplicateEditInstanceId, 1,
         L"duplicate edit ID"},
        {[](auto& b) { b.at(0).moldTypeId.clear(); }, Error::EmptyMoldTypeId, 0, L"empty mold type ID"},
        {[](auto& b) { b.at(1).requestOrdinal = 0; }, Error::InvalidRequestOrdinal, 1, L"non-positive request ordinal"},
        {[](auto& b) {
             // Type and ordinal form one key, so both have to be copied. With the type alone the
             // bindings would be ("mold-frame", 2) and ("mold-frame", 1), which are two distinct
             // copies of one mold.
             b.at(1).moldTypeId = b.at(0).moldTypeId;
             b.at(1).requestOrdinal = b.at(0).requestOrdinal;
         },
         Error::DuplicateMoldTypeOrdinal, 1, L"duplicate mold type/copy number"},
        {[](auto& b) { b.at(1).moldInstanceId = b.at(0).moldInstanceId; }, Error::DuplicatePhysicalInstanceId, 1,
         L"duplicate physical ID"},
    };
    for (const TqIdentityRow& row : rows) {
        // Each row starts from an intact copy, so the faults do not add up and one row cannot hide
        // another.
        TqUserEditBuildInput copy = input;
        row.change(copy.runtimeBindings);
        oExpectUserEditBuildError(record, copy, layout, row.error, row.label, row.bindingIndex, -1);
    }
    TqUserEditBuildInput noPhysical = input;
    // Binding 1 has no physical ID to begin with, so clearing that of binding 0 leaves two empty
    // ones. An empty ID means that none is known and must not take part in the duplicate check.
    noPhysical.runtimeBindings.at(0).moldInstanceId.clear();
    if (!qBuilt(gBuildUserEditFixture(noPhysical, layout))) {
        record.errors.push_back(L"two absent optional physical IDs were treated as duplicates");
    }
    oFinishLayoutTestResult(record);
    return record;
}

// Ownership means that each requested copy is either placed once or listed as unplaced once. The
// table damages the layout; the cases after it damage the molds, the bindings and the arm, which
// the table's helper cannot vary because it fixes them or takes them whole.
TqCliLayoutTestResult gUserEditOwnershipRefusalSection(const TqUserEditBuildInput& input,
                                                       const TqLayoutResult& layout) {
    TqCliLayoutTestResult record;
    record.title = L"edit document fails closed on ambiguous or incomplete result ownership";
    struct TqOwnershipRow {
        std::function<void(TqLayoutResult&)> change;
        bool qSingleSpider;
        Error error;
        std::int32_t bindingIndex;
        std::int32_t layoutIndex;
        const wchar_t* label;
    };
    // The valid layout places index 1 and leaves index 0 unplaced. Clearing the unplaced list
    // leaves 0 without an owner, adding 1 to it gives 1 two owners, and {0, 0} names 0 twice. {2}
    // is out of range, as two bindings allow only 0 and 1. The last two rows keep the ownership
    // whole and contradict a total and the arm instead.
    const TqOwnershipRow rows[] = {
        {[](TqLayoutResult& l) {
             l.placedRects = l.upperPlacedRects;
             // One micrometre of width, 400001 against 400000, must be enough: the two lists have
             // to agree exactly, without a tolerance.
             l.placedRects.at(0).wUm += 1;
         },
         false, Error::PlacedRectRepresentationsMismatch, -1, 0, L"combined/pane result mismatch"},
        {[](TqLayoutResult& l) {
             l.lowerPlacedRects = l.upperPlacedRects;
             l.upperPlacedRects.clear();
         },
         true, Error::InvalidSpiderTopology, -1, -1, L"Offset/L lower-spider placement"},
        {[](TqLayoutResult& l) { l.unplacedRectIndexes.clear(); }, false, Error::IncompleteLayoutPartition, 0, 0,
         L"missing staged copy"},
        {[](TqLayoutResult& l) { l.unplacedRectIndexes.insert(l.unplacedRectIndexes.begin(), 1); }, false,
         Error::DuplicateLayoutIndex, -1, 1, L"placed/staged overlap"},
        {[](TqLayoutResult& l) { l.unplacedRectIndexes = {0, 0}; }, false, Error::DuplicateLayoutIndex, -1, 0,
         L"duplicate staged index"},
        {[](TqLayoutResult& l) { l.unplacedRectIndexes = {2}; }, false, Error::InvalidLayoutIndex, -1, 2,
         L"out-of-range staged index"},
        {[](TqLayoutResult& l) { l.placedCount = 0; }, false, Error::PlacedCountMismatch, -1, -1, L"wrong placed count"},
        {[](TqLayoutResult& l) { l.sphereRadiusUm += 1; }, false, Error::LayoutArmGeometryMismatch, -1, -1,
         L"result/arm sphere mismatch"},
    };
    for (const TqOwnershipRow& row : rows) {
        TqUserEditBuildInput inputCopy = input;
        if (row.qSingleSpider) inputCopy.qSingleSpider = true;
        TqLayoutResult copy = layout;
        row.change(copy);
        oExpectUserEditBuildError(record, inputCopy, copy, row.error, row.label, row.bindingIndex, row.layoutIndex);
    }

    const std::vector<TqMold> fixtureMolds = gUserEditFixtureMolds();
    const TqArmSpec fixtureArm = gUserEditFixtureArm();
    // Does the same comparison as the fixture helper for builds over other molds or arms, but as a
    // yes or no, so the caller words the message. Here too an index of -1 is not checked.
    const auto qRefused = [](const TqUserEditBuildResult& result, Error error, std::int32_t bindingIndex,
                             std::int32_t layoutIndex) {
        return result.error == error && (bindingIndex == -1 || result.bindingIndex == bindingIndex) &&
               (layoutIndex == -1 || result.layoutIndex == layoutIndex);
    };

    std::vector<TqMold> withoutAsset = fixtureMolds;
    // Only the asset is dropped; the mold still states its id and revision. Those claims alone
    // must not count as authority for a placed copy.
    withoutAsset.at(1).geometryAsset.reset();
    if (!qRefused(gDirectBuild(input, layout, withoutAsset, fixtureArm), Error::CandidateAuthorityMissing, 1, 1)) {
        record.errors.push_back(L"candidate missing derived authority was accepted");
    }
    TqLayoutResult unlicensed = layout;
    // 30000 is 30 degrees, which is not among the four quarter turns listed by the tank's asset.
    // Position and size stay valid, so the heading is the only reason to refuse.
    unlicensed.upperPlacedRects.at(0).angleMilliDeg = 30000;
    if (!qRefused(gBuildUserEditFixture(input, unlicensed), Error::CandidateHeadingNotLicensed, 1, 1)) {
        record.errors.push_back(L"unlicensed result heading did not return its named error");
    }
    TqUserEditBuildInput shortInput = input;
    // One binding remains for two molds and a requested count of two.
    shortInput.runtimeBindings.pop_back();
    oExpectUserEditBuildError(record, shortInput, layout, Error::BindingCountMismatch, L"binding count mismatch", -1,
                              -1);

    std::vector<TqMold> shortMolds = fixtureMolds;
    shortMolds.pop_back();
    if (!qRefused(gDirectBuild(input, layout, shortMolds, fixtureArm), Error::MoldCountMismatch, -1, -1)) {
        record.errors.push_back(L"aligned mold count mismatch was accepted");
    }
    struct TqMoldWeightRow {
        double weightKg;
        Error error;
        const wchar_t* text;
    };
    // Infinity is greater than zero, so a test for positive weights alone would let it pass; it
    // has its own error. Zero is finite and must be caught by the other test.
    const TqMoldWeightRow weights[] = {
        {std::numeric_limits<double>::infinity(), Error::NonFiniteMoldWeight,
         L"non-finite mold weight did not return its named binding error"},
        {0.0, Error::InvalidMoldWeight, L"non-positive mold weight did not return its named binding error"},
    };
    for (const TqMoldWeightRow& row : weights) {
        std::vector<TqMold> molds = fixtureMolds;
        // Mold 0 is the unplaced one, so these rows also show that weights are checked for copies
        // that are not on the arm.
        molds.at(0).weightKg = row.weightKg;
        if (!qRefused(gDirectBuild(input, layout, molds, fixtureArm), row.error, 0, -1)) {
            record.errors.push_back(row.text);
        }
    }
    // The weight field holds the arm's load limit in these rows. A NaN makes every ordered
    // comparison false, so a mere "less than zero" test would miss it, which is why it is expected
    // to have an error separate from the negative limit.
    const TqMoldWeightRow loads[] = {
        {std::numeric_limits<double>::quiet_NaN(), Error::NonFiniteArmMaximumLoad,
         L"non-finite arm load did not return its named error"},
        {-1.0, Error::InvalidArmMaximumLoad, L"negative arm load cap did not return its named error"},
    };
    for (const TqMoldWeightRow& row : loads) {
        TqArmSpec arm = fixtureArm;
        arm.maxLoadWeightKg = row.weightKg;
        // The arm belongs to no single binding or layout entry, so only the error itself is
        // compared.
        if (!qRefused(gDirectBuild(input, layout, fixtureMolds, arm), row.error, -1, -1)) {
            record.errors.push_back(row.text);
        }
    }
    oFinishLayoutTestResult(record);
    return record;
}

}  // namespace zarncli
