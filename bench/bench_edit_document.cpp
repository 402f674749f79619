// User-edit documents of 16 and 64 instances, with native and with generated geometry
// authorities: the three canonical forms and their fingerprints, and the JSON form written and
// read back. Targets: forms and fingerprints under 0.2 ms, JSON write plus read under 1 ms, at
// 64 instances.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "foundation/sha256.h"
#include "geometry/certified_trig.h"
#include "layout/edit/user_edit_authority_context.h"
#include "layout/edit/user_edit_forms.h"
#include "service/layout/user_edit_json.h"

namespace {

using namespace zarncli;

// Copies of one mold on a straight arm, every other one placed; a filled, canonical document.
TqUserEditDocument gDocument(int instanceCount, bool qGenerated) {
    // Builds each requested mold and its instance in the same pass, so both lists have the same
    // order and matching identities. The fingerprints come last, when nothing else in the document
    // will change.
    TqUserEditDocument document;
    document.documentId = "bench-document";
    document.revision = 4;
    document.operationSequence = 9;
    TqUserEditAuthorityContext& context = document.authorityContext;
    context.geometryOracleVersion = kTqUserEditGeometryOracleV2;
    context.catalogueAngleKernelVersion = kTqUserEditCatalogueAngleKernelVersion;
    context.certifiedAngleKernelVersion = gTqCertifiedAngleKernelVersion();
    context.arm.maxLoadWeightKg = 2500;
    context.arm.spiderDiameterUm = 3000000;
    context.arm.rotationEnvelopeDiameterUm = 4000000;
    context.arm.centerDeadHeightUm = 1200000;
    // The spiders lie at equal heights above and below zero. The 1200000 between 600000 and
    // -600000 equals the dead height set just before, so these numbers have to change together.
    context.arm.spiders = {{TqUserEditSide::Upper, 3000000, 600000}, {TqUserEditSide::Lower, 3000000, -600000}};
    context.rules.targetClearanceUm = 50000;
    document.layoutContext = {1500000, 2000000, 1200000, 0, 25000};
    for (int i = 0; i < instanceCount; ++i) {
        TqUserEditRequestedMold mold;
        // The product is taken first and then the remainder, which gives 1000, 1919, 1838 for i =
        // 0, 1, 2. The ids are therefore not in request order, yet they stay distinct below 1000
        // instances because 7919 and 1000 share no factor. Adding 1000 keeps all numbers four
        // digits long.
        mold.editInstanceId = "copy-" + std::to_string(1000 + 7919 * i % 1000);
        mold.moldTypeId = "mold-type-" + std::to_string(i % 5);
        mold.moldInstanceId = "physical-" + std::to_string(i);
        mold.requestOrdinal = i + 1;
        // One micrometre more per copy, so no two molds in a document have the same footprint.
        mold.footprintXUm = 400000 + i;
        mold.footprintZUm = 300000;
        mold.heightUm = 250000;
        mold.weightKg = 37.2;
        mold.licensedHeadingMilliDeg = {270000, 180000, 90000, 0};
        if (qGenerated) {
            mold.geometryAssetSchema = "zarn.geometry.asset.v3";
            mold.shapeDefinitionId = "shape.cylinder.v1";
            // The digest texts have 64 hexadecimal digits after the prefix. The asset id below
            // uses 63 letters and the single digit i % 5, which keeps that length and gives five
            // different assets, in step with the five mold types.
            mold.shapeDefinitionSha256 = "sha256:" + std::string(64, 'c');
            // Copies of one mold type share its asset.
            mold.geometryAssetId = "sha256:" + std::string(63, 'a') + std::to_string(i % 5);
            mold.geometryAssetRevision = "rev-1";
            // The identity is computed from the schema, shape and asset fields, so these must be
            // set first. The revision is written out here twice more and has to agree with
            // geometryAssetRevision.
            mold.geometryAuthority = {
                "generated",
                gTqUserEditGeneratedAuthorityIdentity(mold.geometryAssetSchema, mold.shapeDefinitionId,
                                                      mold.shapeDefinitionSha256, mold.geometryAssetId, "rev-1"),
                "rev-1", std::string(kTqUserEditGeometryOracleV2)};
            mold.manualAngleCapability = "AnalyticMilliDegree";
            mold.manualAngleResolutionMilliDeg = 1;
        } else {
            // The native branch leaves the asset and shape fields at their defaults and allows
            // catalogue angles only, with a reason why manual angles are unavailable.
            mold.geometryAuthority = {"native", "rectangle", "zarn.native-catalogue-shape.v1",
                                      std::string(kTqUserEditGeometryOracleV2)};
            mold.manualAngleCapability = "CatalogueOnly";
            mold.manualAngleUnavailableReason = "geometry_authority_unavailable";
        }
        // The instance repeats the identity, ordinal and authority of its mold. They are copied
        // here because the mold is moved away at the end of the pass.
        TqUserEditInstance instance;
        instance.editInstanceId = mold.editInstanceId;
        instance.moldTypeId = mold.moldTypeId;
        instance.moldInstanceId = mold.moldInstanceId;
        instance.requestOrdinal = mold.requestOrdinal;
        instance.geometryAuthority = mold.geometryAuthority;
        // Odd copies keep the default state and have no pose set. Even ones alternate between the
        // sides: i = 0 goes to Upper and i = 2 to Lower, at 2000 and -2000. A generated copy gets
        // a free heading, 2468 for i = 2, while a native one gets 90000, which is in its licensed
        // list.
        if (i % 2 == 0) {
            instance.state = TqUserEditInstanceState::Candidate;
            instance.pose = TqUserEditPose{i % 4 == 0 ? TqUserEditSide::Upper : TqUserEditSide::Lower, 1000 * i,
                                           -1000 * i, qGenerated ? 1234 * i : 90000};
            instance.unplacedReason = TqUserEditUnplacedReason::None;
        }
        document.instances.push_back(std::move(instance));
        context.requestedMolds.push_back(std::move(mold));
    }
    // The order matters: the document fingerprint is taken once the other two are stored in the
    // document. An empty result means that the document has no canonical form, and the exception
    // then stops the benchmark before it times anything.
    document.geometryAuthorityFingerprint = gTqUserEditAuthorityFingerprint(document);
    document.authorityContextFingerprint = gTqUserEditAuthorityContextFingerprint(document);
    document.documentFingerprint = gTqUserEditDocumentFingerprint(document);
    if (document.documentFingerprint.empty()) throw std::logic_error("benchmark document is not canonical");
    return document;
}

// The first argument is the number of instances, the second chooses generated (1) or native (0)
// authorities. Each pass writes all three canonical texts anew and hashes them, so one iteration
// is the cost of the whole set.
void BM_EditDocumentForms(benchmark::State& state) {
    const TqUserEditDocument document = gDocument(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(gTqUserEditFingerprint(gTqUserEditAuthorityCanonical(document)));
        benchmark::DoNotOptimize(gTqUserEditFingerprint(gTqUserEditAuthorityContextCanonical(document)));
        benchmark::DoNotOptimize(gTqUserEditFingerprint(gTqUserEditDocumentCanonical(document)));
    }
    // The label names the hashing path in use, since figures from machines with and without SHA
    // instructions cannot be compared directly.
    state.SetLabel(std::string(state.range(1) != 0 ? "generated" : "native") +
                   (qSha256HardwareAvailable() ? ", sha extensions" : ", portable sha"));
}
BENCHMARK(BM_EditDocumentForms)
    ->ArgsProduct({{16, 64}, {0, 1}})
    ->ArgNames({"instances", "generated"})
    ->Unit(benchmark::kMicrosecond);

void BM_EditDocumentJson(benchmark::State& state) {
    const TqUserEditDocument document = gDocument(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        // Reader and value are made from this text and used along with it, so it has to live to
        // the end of the pass. The offset starts at 0 each time because every pass parses a new
        // text from its beginning.
        const std::string text = gServeUserEditDocumentJson(document);
        const TqServeJsonReader reader{text};
        std::uint64_t offset = 0;
        const TqServeJsonValue value = reader.gParseValue(offset, 0);
        benchmark::DoNotOptimize(gServeUserEditDocument(text, reader, value));
    }
    state.SetLabel(state.range(1) != 0 ? "generated" : "native");
}
// The product of the two lists gives four runs: 16 and 64 instances, each native and generated.
BENCHMARK(BM_EditDocumentJson)
    ->ArgsProduct({{16, 64}, {0, 1}})
    ->ArgNames({"instances", "generated"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
