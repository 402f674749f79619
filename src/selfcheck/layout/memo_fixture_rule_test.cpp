/*
 * Stores an answer for one box asset, then compares memo keys for two altered copies: one bound
 * again under a new id and one carrying the old id. The key separates assets by id alone, so a
 * fixture that alters an asset must have it named again or it would be served the old answer.
 */
#include "selfcheck/layout/memo_fixture_rule_test.h"

#include <memory>
#include <string>

#include "layout/memo/layout_answer_bytes.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/mesh_voxel_fixtures.h"
#include "selfcheck/layout/memo_test_fixtures.h"

namespace zarncli {

TqCliLayoutTestResult gLayoutMemoFixtureRuleTest() {
    TqCliLayoutTestResult result;
    result.title = L"layout memo fixture rule: a changed asset takes a new id; the key knows an asset only by its id";
    const TqLayoutMemoStateGuard guard;
    TqLayoutMemo& memo = gLayoutMemo();

    TqLayoutMemoTestCall base = gLayoutMemoTestCall();
    const std::shared_ptr<TqGeometryAsset> assetA = gGeometryAssetFixture(400.0, 300.0, 180.0);
    // Bound before base is copied, so both later calls differ from it only in this mold's asset.
    oBindGeometryAssetFixture(base.molds[1], assetA);
    gLayoutMemoTestSolve(base);

    // The same box 20 mm shorter in x, unbound again so that the binder must name it anew.
    auto assetB = std::make_shared<TqGeometryAsset>(*assetA);
    assetB->collisionMesh = gGeometryBoxFixture(380.0, 300.0, 180.0);
    // The grids are rebuilt along with the mesh; the copied ones would still describe the longer
    // box.
    oSetGeometryAssetGrids(*assetB, gGeometryVoxelFixture(50, 380.0, 300.0, 180.0),
                           gGeometryVoxelFixture(30, 380.0, 300.0, 180.0));
    assetB->assetId.clear();
    assetB->revision.clear();
    TqLayoutMemoTestCall call2 = base;
    oBindGeometryAssetFixture(call2.molds[1], assetB);

    const std::string baseKey = gLayoutMemoTestKey(base, kMemoFormSingle);
    if (assetB->assetId == assetA->assetId || gLayoutMemoTestKey(call2, kMemoFormSingle) == baseKey) {
        result.errors.push_back(L"a changed asset bound again kept its id or its key");
    }

    const std::string freshBytes = gLayoutAnswerBytes(gLayoutMemoTestFresh(call2));
    const TqLayoutMemoCounters c1 = memo.gCounters();
    const std::string solvedBytes = gLayoutAnswerBytes(gLayoutMemoTestSolve(call2));
    const TqLayoutMemoCounters c2 = memo.gCounters();
    // The hit count must not move: the answer has to be computed for the changed box.
    if (c2.resultHits != c1.resultHits || solvedBytes != freshBytes) {
        result.errors.push_back(L"the changed asset shared the old asset's answer");
    }

    auto assetC = std::make_shared<TqGeometryAsset>(*assetB);
    assetC->assetId = assetA->assetId;
    assetC->revision = assetA->revision;
    TqLayoutMemoTestCall call3 = base;
    // Set directly on the mold, without the binder, so the mold keeps the asset id it got from
    // assetA while pointing at assetB's shape.
    call3.molds[1].geometryAsset = assetC;
    if (gLayoutMemoTestKey(call3, kMemoFormSingle) != baseKey) {
        result.errors.push_back(L"the key reads an asset's content beyond its id");
    }
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
