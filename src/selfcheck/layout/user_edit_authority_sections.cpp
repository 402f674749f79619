/*
 * Checks what the three edit-document fingerprints (geometry authority, authority context, whole
 * document) react to, by changing a copy of an accepted base document or its builder inputs and
 * asking for the fingerprints again. An empty fingerprint is read as a refusal, so a step passes
 * on either a new value or an empty one, depending on what it probes. Both sections append a text
 * per failed expectation and go on, so one run can report several failures. Edits to a finished
 * document leave its stored hashes stale until a step stores new ones; rebuilt documents are
 * compared with the base as the builder returns them.
 */
#include "selfcheck/layout/user_edit_authority_sections.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "layout/edit/user_edit_authority_context.h"
#include "layout/edit/user_edit_forms.h"
#include "selfcheck/layout/user_edit_fixtures.h"

namespace zarncli {

namespace {

// Instance 0 and requested mold 0 are "edit-a" (the placed candidate), 1 "edit-b" (the staged
// copy). A step whose element the document lacks (a pose, an instance, a requested mold)
// changes nothing, so its expectation fails under its own text instead of reading past the
// document.
template <class TChange>
void oChangeInstance(TqUserEditDocument& document, std::size_t index, TChange change) {
    // An index at or past the end skips the callback, so with one instance a change aimed at index
    // 1 leaves the document as it was.
    if (index < document.instances.size()) change(document.instances[index]);
}
template <class TChange>
void oChangeRequested(TqUserEditDocument& document, std::size_t index, TChange change) {
    if (index < document.authorityContext.requestedMolds.size()) change(document.authorityContext.requestedMolds[index]);
}
template <class TChange>
void oChangePose(TqUserEditDocument& document, std::size_t index, TChange change) {
    // Capturing the callback by reference is sound because oChangeInstance runs the lambda before
    // it returns. Two conditions guard the edit: the instance must exist and it must hold a pose.
    oChangeInstance(document, index, [&change](TqUserEditInstance& instance) {
        if (instance.pose.has_value()) change(*instance.pose);
    });
}

// The authority and context fingerprints are expected to be computable while the stored hashes are
// stale, which is how the steps below obtain the replacement values. The document fingerprint is
// expected to come back empty until the stored hashes match the content again.
std::string gAuthorityPrint(const TqUserEditDocument& document) { return gTqUserEditAuthorityFingerprint(document); }
std::string gContextPrint(const TqUserEditDocument& document) { return gTqUserEditAuthorityContextFingerprint(document); }
std::string gDocumentPrint(const TqUserEditDocument& document) { return gTqUserEditDocumentFingerprint(document); }

// Field-by-field edits of copies of the base, not rebuilt.
void oCheckStoredHashes(TqCliLayoutTestResult& record, const TqUserEditDocument& base) {
    // One working copy serves the whole function, so each step has to assign the base again first;
    // otherwise the edits of the previous step would leak into the next expectation.
    TqUserEditDocument w = base;
    // The shared check stores only a new context fingerprint before its last question, so passing
    // it also shows that the weight is outside the geometry authority: a stale authority hash
    // would keep the document refused.
    oChangeRequested(w, 1, [](TqUserEditRequestedMold& mold) { mold.weightKg += 0.25; });
    oExpectUserEditContextAuthorityChange(base, record, w, L"staged mold weight");

    // An asset revision moves two hashes, so it can't go through the shared check, which renews
    // just the context one. The revision is written to the mold, to its authority and to the
    // matching instance, keeping the three in agreement so that only the stored hashes are out of
    // date.
    w = base;
    oChangeRequested(w, 1, [&w](TqUserEditRequestedMold& staged) {
        staged.geometryAssetRevision += "-new";
        staged.geometryAuthority.revision = staged.geometryAssetRevision;
        oChangeInstance(w, 1, [&staged](TqUserEditInstance& instance) {
            instance.geometryAuthority = staged.geometryAuthority;
        });
    });
    const std::string authority = gAuthorityPrint(w);
    const std::string context = gContextPrint(w);
    // With both stored hashes still the base's, the wanted document fingerprint is the empty one;
    // a non-empty value here means stale hashes went unnoticed.
    if (authority.empty() || context.empty() || authority == base.geometryAuthorityFingerprint ||
        context == base.authorityContextFingerprint || !gDocumentPrint(w).empty()) {
        record.errors.push_back(L"staged mold authority was accepted with stale fingerprints");
    } else {
        // Both hashes must be replaced before asking again. The document must now be accepted,
        // which shows that the earlier refusal came from the stale hashes and not from the edited
        // revision itself.
        w.geometryAuthorityFingerprint = authority;
        w.authorityContextFingerprint = context;
        if (gDocumentPrint(w).empty()) record.errors.push_back(L"rebound staged mold authority did not canonicalize");
    }

    struct TqContextRow {
        const wchar_t* label;
        std::function<void(TqUserEditDocument&)> change;
    };
    // The rows work on the outer working copy and reset it from the base each time, so their order
    // doesn't matter and no row sees another's change.
    const auto oRunRows = [&](const std::vector<TqContextRow>& rows) {
        for (const TqContextRow& row : rows) {
            w = base;
            row.change(w);
            oExpectUserEditContextAuthorityChange(base, record, w, row.label);
        }
    };
    // Every row must leave a document whose context can still be fingerprinted, since an empty
    // context fingerprint fails the check. The first row therefore raises the arm's spider
    // diameter and that of each listed spider by the same 1 um.
    oRunRows({
        {L"active arm geometry",
         [](TqUserEditDocument& d) {
             d.authorityContext.arm.spiderDiameterUm += 1;
             for (TqUserEditSpider& spider : d.authorityContext.arm.spiders) spider.diameterUm += 1;
         }},
        {L"active arm maximum load", [](TqUserEditDocument& d) { d.authorityContext.arm.maxLoadWeightKg += 1.0; }},
        {L"strict rule flag", [](TqUserEditDocument& d) { d.authorityContext.rules.requireEnvelope = false; }},
        {L"target clearance", [](TqUserEditDocument& d) { d.authorityContext.rules.targetClearanceUm += 1; }},
        {L"solve clearance", [](TqUserEditDocument& d) { d.layoutContext.solveClearanceUm += 1; }},
    });

    // A pointer to member lets one loop body raise a different figure per row. Unlike the rows
    // above, these edits touch the layout side alone and leave the arm as it was, so the context
    // fingerprint itself must be refused.
    struct TqContradictionRow {
        std::int64_t TqUserEditLayoutContext::*figure;
        const wchar_t* text;
    };
    const TqContradictionRow contradictions[] = {
        {&TqUserEditLayoutContext::radiusUm, L"result radius contradicted the active arm context"},
        {&TqUserEditLayoutContext::sphereRadiusUm, L"result sphere radius contradicted the active arm context"},
        {&TqUserEditLayoutContext::centerGapUm, L"result center gap contradicted the active arm context"},
    };
    for (const TqContradictionRow& row : contradictions) {
        w = base;
        w.layoutContext.*row.figure += 1;
        // The document fingerprint is asked only when the context one was refused.
        if (!gContextPrint(w).empty() || !gDocumentPrint(w).empty()) record.errors.push_back(row.text);
    }

    // Only the oracle version changes while the molds keep the authority derived under the old
    // one, so the document must be refused.
    w = base;
    w.authorityContext.geometryOracleVersion += "-new";
    if (!gDocumentPrint(w).empty()) {
        record.errors.push_back(L"changed geometry oracle was accepted with old mold authority");
    }

    // Dropping the last licensed heading needs a non-empty list. With an empty one the mold stays
    // unchanged, the context fingerprint equals the base's, and the row fails under its own label.
    oRunRows({
        {L"catalogue angle kernel",
         [](TqUserEditDocument& d) { d.authorityContext.catalogueAngleKernelVersion += "-new"; }},
        {L"licensed heading set",
         [](TqUserEditDocument& d) {
             oChangeRequested(d, 0, [](TqUserEditRequestedMold& mold) {
                 if (!mold.licensedHeadingMilliDeg.empty()) mold.licensedHeadingMilliDeg.pop_back();
             });
         }},
    });
}

// A copy of the asset held by the mold, changed, then held in its place.
void oChangeAsset(TqMold& mold, const std::function<void(TqGeometryAsset&)>& change) {
    // Copied mold vectors still point at the same asset objects, so changing one in place would
    // reach the fixture and every other mutation. The mold must hold an asset, as it is
    // dereferenced without a check.
    auto asset = std::make_shared<TqGeometryAsset>(*mold.geometryAsset);
    change(*asset);
    mold.geometryAsset = std::move(asset);
}

// Changed engine inputs, rebuilt.
void oCheckRebuilt(TqCliLayoutTestResult& record, const TqUserEditDocument& base, const TqUserEditBuildInput& input,
                   const TqLayoutResult& layout) {
    const std::vector<TqMold> fixtureMolds = gUserEditFixtureMolds();
    const TqArmSpec fixtureArm = gUserEditFixtureArm();
    const TqLayoutRuleProfile fixtureRules = gUserEditFixtureRuleProfile();

    struct TqMutation {
        std::vector<TqMold> molds;
        TqArmSpec arm;
        TqLayoutRuleProfile rules;
        TqLayoutResult layout;
        bool qAuthorityMoves;  // only the staged mold's asset revision is geometry authority
    };
    // All eight entries start as equal copies of the fixture, and each is then changed in one
    // respect, by index. The count and the indexes below must grow together when a mutation is
    // added.
    std::vector<TqMutation> mutations(8, TqMutation{fixtureMolds, fixtureArm, fixtureRules, layout, false});
    mutations[0].molds[0].weightKg += 1.0;
    // In the fixture vector, index 0 is the staged mold and index 1 the placed one, the reverse of
    // the document's order. The mold's own revision field is then set from the new asset so that
    // the two agree.
    oChangeAsset(mutations[1].molds[0], [](TqGeometryAsset& asset) { asset.revision += "-new"; });
    mutations[1].molds[0].geometryAssetRevision = mutations[1].molds[0].geometryAsset->revision;
    mutations[1].qAuthorityMoves = true;
    // The placed mold loses an orientation but keeps its revision, so the context and document
    // fingerprints must move while the geometry authority stays put. The asset needs at least one
    // orientation for the removal to be valid.
    oChangeAsset(mutations[2].molds[1], [](TqGeometryAsset& asset) { asset.orientations.pop_back(); });
    mutations[3].arm.straightSpiderDiameterUm += 1;
    mutations[4].arm.maxLoadWeightKg += 1.0;
    mutations[5].rules.qAllowOverhangWithinEnvelope = true;
    mutations[6].rules.moldToMoldClearanceMinUm = 10000;
    mutations[6].rules.moldToMoldClearanceTargetUm = 40000;
    mutations[7].layout.clearanceMetrics.solveClearance += 1;
    // The scan stops at the first mutation that fails, and the single text doesn't say which. The
    // authority comparison works both ways: entry 1 must move that fingerprint, and the other
    // seven must not.
    const bool qAllChanged = std::all_of(mutations.begin(), mutations.end(), [&](const TqMutation& m) {
        const TqUserEditBuildResult built = gBuildTqUserEditDocument(input, m.layout, m.molds, m.arm, m.rules);
        const bool qAuthorityMoved = built.document.geometryAuthorityFingerprint != base.geometryAuthorityFingerprint;
        return qUserEditContextAndDocumentChanged(base, built) && qAuthorityMoved == m.qAuthorityMoves;
    });
    if (!qAllChanged) {
        record.errors.push_back(L"an engine input mutation did not change only context and document authority");
    }

    // The layout copy is shared by three builds and changes between them: the first uses the riser
    // height it came with, the later two 470000. Moving the assignment of the height would change
    // what the first and the last build prove.
    TqUserEditBuildInput singleSpider = input;
    singleSpider.qSingleSpider = true;
    TqLayoutResult riserLayout = layout;
    riserLayout.spiderRadiusUm = 0;
    riserLayout.sphereRadiusUm = 0;
    riserLayout.centerGapUm = 0;
    const TqUserEditBuildResult noRiser =
        gBuildTqUserEditDocument(singleSpider, riserLayout, fixtureMolds, gUserEditFixtureOffsetArm(0), fixtureRules);
    riserLayout.offsetArmRiserHeightUm = 470000;
    const TqUserEditBuildResult riser = gBuildTqUserEditDocument(singleSpider, riserLayout, fixtureMolds,
                                                                 gUserEditFixtureOffsetArm(470000), fixtureRules);
    if (noRiser.error != TqUserEditBuildError::None || riser.error != TqUserEditBuildError::None ||
        riser.document.authorityContextFingerprint == noRiser.document.authorityContextFingerprint) {
        record.errors.push_back(L"selected Offset/L riser did not change context authority");
    } else {
        TqUserEditDocument w = noRiser.document;
        // The riser is raised on the arm and in the layout context together, so the two agree and
        // the context can still be fingerprinted. What must stop the document is the stored
        // context hash, still that of the build without a riser.
        w.authorityContext.arm.selectedRiserHeightUm = 470000;
        w.layoutContext.offsetArmRiserHeightUm = 470000;
        if (gContextPrint(w).empty() || !gDocumentPrint(w).empty()) {
            record.errors.push_back(L"changed Offset/L riser was accepted with a stale context hash");
        }
    }
    // The layout still carries 470000 from the build above while this arm is made with 0, and the
    // builder must answer with that specific error rather than any failure.
    if (gBuildTqUserEditDocument(singleSpider, riserLayout, fixtureMolds, gUserEditFixtureOffsetArm(0), fixtureRules)
            .error != TqUserEditBuildError::ActiveRiserMismatch) {
        record.errors.push_back(L"layout/arm riser mismatch did not return its named error");
    }

    // Bindings, molds and layout indexes are reversed as one set: the placed rectangle now refers
    // to mold 0 and the unplaced list to mold 1. Reversing only some of them would describe a
    // different request, and equal fingerprints could no longer be expected.
    TqUserEditBuildInput reversedInput = input;
    std::reverse(reversedInput.runtimeBindings.begin(), reversedInput.runtimeBindings.end());
    std::vector<TqMold> reversedMolds = fixtureMolds;
    std::reverse(reversedMolds.begin(), reversedMolds.end());
    TqLayoutResult reversedLayout = layout;
    reversedLayout.upperPlacedRects.at(0).moldIndex = 0;
    reversedLayout.unplacedRectIndexes = {1};
    const TqUserEditBuildResult reversed =
        gBuildTqUserEditDocument(reversedInput, reversedLayout, reversedMolds, fixtureArm, fixtureRules);
    if (reversed.error != TqUserEditBuildError::None ||
        reversed.document.geometryAuthorityFingerprint != base.geometryAuthorityFingerprint ||
        reversed.document.authorityContextFingerprint != base.authorityContextFingerprint ||
        reversed.document.documentFingerprint != base.documentFingerprint) {
        record.errors.push_back(L"aligned request order affected edit-ID canonical authority");
    }
}

}  // namespace

// The document is taken by value because the check overwrites its stored context hash; the
// caller's copy keeps the old one. A refused context fingerprint is reported with the same text as
// an unchanged one.
void oExpectUserEditContextAuthorityChange(const TqUserEditDocument& base, TqCliLayoutTestResult& record,
                                           TqUserEditDocument changed, const std::wstring& label) {
    const std::string context = gContextPrint(changed);
    if (context.empty() || context == base.authorityContextFingerprint) {
        record.errors.push_back(label + L" did not change context authority");
        return;
    }
    if (!gDocumentPrint(changed).empty()) {
        record.errors.push_back(label + L" was accepted with a stale context hash");
        return;
    }
    // Only the context hash is renewed. A change that also moves the geometry authority doesn't
    // fit this check, because its authority hash would remain stale.
    changed.authorityContextFingerprint = context;
    const std::string document = gDocumentPrint(changed);
    if (document.empty() || document == base.documentFingerprint) {
        record.errors.push_back(label + L" did not bind the document hash");
    }
}

bool qUserEditContextAndDocumentChanged(const TqUserEditDocument& base, const TqUserEditBuildResult& result) {
    // The error is tested first, so a failed build counts as not changed, whatever fingerprints
    // its document holds.
    return result.error == TqUserEditBuildError::None &&
           result.document.authorityContextFingerprint != base.authorityContextFingerprint &&
           result.document.documentFingerprint != base.documentFingerprint;
}

TqCliLayoutTestResult gUserEditAuthorityContextSection(const TqUserEditBuildResult& base,
                                                       const TqUserEditBuildInput& input,
                                                       const TqLayoutResult& layout) {
    TqCliLayoutTestResult record;
    record.title = L"edit authority context binds every mold, arm, rule, and solve input";
    if (base.error != TqUserEditBuildError::None) {
        record.errors.push_back(L"valid authority-context fixture was rejected");
    } else {
        oCheckStoredHashes(record, base.document);
        oCheckRebuilt(record, base.document, input, layout);
    }
    oFinishLayoutTestResult(record);
    return record;
}

TqCliLayoutTestResult gUserEditFingerprintSection(const TqUserEditBuildResult& base, const TqUserEditBuildInput& input,
                                                  const TqLayoutResult& layout) {
    TqCliLayoutTestResult record;
    record.title = L"edit document fingerprints are canonical and bind authority, revision and pose";
    if (base.error != TqUserEditBuildError::None) {
        record.errors.push_back(L"valid fingerprint fixture was rejected");
        oFinishLayoutTestResult(record);
        return record;
    }
    const TqUserEditDocument& b = base.document;
    const TqUserEditBuildResult again = gBuildUserEditFixture(input, layout);
    if (again.error != TqUserEditBuildError::None ||
        again.document.geometryAuthorityFingerprint != b.geometryAuthorityFingerprint ||
        again.document.authorityContextFingerprint != b.authorityContextFingerprint ||
        again.document.documentFingerprint != b.documentFingerprint) {
        record.errors.push_back(L"identical input did not reproduce both fingerprints");
    }

    // Reversing the instances without touching the stored hashes must leave the authority and
    // document fingerprints equal to the stored ones, so both have to put the instances into an
    // order of their own.
    TqUserEditDocument v = b;
    std::reverse(v.instances.begin(), v.instances.end());
    if (gAuthorityPrint(v) != b.geometryAuthorityFingerprint || gDocumentPrint(v) != b.documentFingerprint) {
        record.errors.push_back(L"instance vector order affected canonical fingerprints");
    }
    // Moves that only the document fingerprint may see.
    const auto qOnlyDocumentMoved = [&b](const TqUserEditDocument& changed) {
        return gAuthorityPrint(changed) == b.geometryAuthorityFingerprint && gDocumentPrint(changed) != b.documentFingerprint;
    };
    v = b;
    v.revision += 1;
    if (!qOnlyDocumentMoved(v)) record.errors.push_back(L"revision did not affect only the document fingerprint");
    // The pose moves by 1 um along x, which no stored hash covers, so the document gets a new
    // fingerprint without any rebinding.
    v = b;
    oChangePose(v, 0, [](TqUserEditPose& pose) { pose.xUm += 1; });
    if (!qOnlyDocumentMoved(v)) {
        record.errors.push_back(L"pose translation did not affect only the document fingerprint");
    }

    // Only the instance is changed here, not the requested mold it belongs to. The authority
    // fingerprint must move at once, and the document must be refused.
    v = b;
    oChangeInstance(v, 1, [](TqUserEditInstance& instance) { instance.geometryAuthority.identity = "sha256:staged-asset"; });
    const std::string staged = gAuthorityPrint(v);
    if (staged.empty() || staged == b.geometryAuthorityFingerprint || !gDocumentPrint(v).empty()) {
        record.errors.push_back(L"staged authority did not invalidate both stored fingerprints");
    }
    // Rebinding follows an order: the requested mold takes over the instance's authority and asset
    // id first, then the context fingerprint is computed, because it covers the requested molds.
    // Computing it earlier would store a hash that is already stale.
    v.geometryAuthorityFingerprint = staged;
    oChangeInstance(v, 1, [&v](const TqUserEditInstance& instance) {
        oChangeRequested(v, 1, [&instance](TqUserEditRequestedMold& requested) {
            requested.geometryAuthority = instance.geometryAuthority;
            requested.geometryAssetId = instance.geometryAuthority.identity;
        });
    });
    v.authorityContextFingerprint = gContextPrint(v);
    const std::string rebound = gDocumentPrint(v);
    if (rebound.empty() || rebound == b.documentFingerprint) {
        record.errors.push_back(L"rebound staged authority did not change the document fingerprint");
    }

    v = b;
    oChangeInstance(v, 0, [](TqUserEditInstance& instance) { instance.geometryAuthority.revision = "asset-r3"; });
    if (!gDocumentPrint(v).empty()) record.errors.push_back(L"document accepted stale stored geometry authority");

    // The revision is cleared on the instance and on the requested mold alike, so the refusals
    // can't be put down to the two disagreeing. All three fingerprints must come back empty.
    v = b;
    oChangeInstance(v, 0, [](TqUserEditInstance& instance) { instance.geometryAuthority.revision.clear(); });
    oChangeRequested(v, 0, [](TqUserEditRequestedMold& mold) { mold.geometryAuthority.revision.clear(); });
    // Each later fingerprint is asked only when the one before it was refused.
    if (!gAuthorityPrint(v).empty() || !gContextPrint(v).empty() || !gDocumentPrint(v).empty()) {
        record.errors.push_back(L"candidate authority without a revision canonicalized");
    }

    // 45000 is 45 degrees. The first question is asked with the old authority hash stored, the
    // second after storing whatever the authority fingerprint now returns; the document must be
    // refused both times, so a fresh hash can't make up for a heading the mold doesn't license.
    v = b;
    oChangePose(v, 0, [](TqUserEditPose& pose) { pose.angleMilliDeg = 45000; });
    if (!gDocumentPrint(v).empty()) record.errors.push_back(L"document accepted an angle newer than its stored authority");
    v.geometryAuthorityFingerprint = gAuthorityPrint(v);
    if (!gDocumentPrint(v).empty()) record.errors.push_back(L"document accepted an unlicensed angle after authority rebinding");

    // The contrast to the 45 degree step is a turn to 180 degrees with the authority hash renewed.
    // Unlike the 1 um shift above, an angle must move the authority fingerprint as well as the
    // document's.
    v = b;
    oChangePose(v, 0, [](TqUserEditPose& pose) { pose.angleMilliDeg = 180000; });
    v.geometryAuthorityFingerprint = gAuthorityPrint(v);
    if (v.geometryAuthorityFingerprint == b.geometryAuthorityFingerprint || gDocumentPrint(v) == b.documentFingerprint) {
        record.errors.push_back(L"angle did not affect authority and document fingerprints");
    }
    oFinishLayoutTestResult(record);
    return record;
}

}  // namespace zarncli
