#include "support/user_edit_fixtures.h"

#include <stdexcept>

#include "geometry/certified_trig.h"

namespace zarntest {

using namespace zarncli;

std::string gReadingError(const std::function<void()>& read) {
    try {
        read();
    } catch (const TqServeJsonParseError& error) {
        return std::string(error.what()) + " @" + std::to_string(error.offset);
    } catch (const std::invalid_argument& error) {
        return std::string("invalid argument: ") + error.what();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

std::string gHex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (std::uint8_t byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

TqUserEditGeometryAuthority gNativeRectangleAuthority() {
    return {"native", "rectangle", "zarn.native-catalogue-shape.v1", "zarn.geometry.oracle.v2"};
}

TqUserEditRequestedMold gGoldenRequestedMold(const std::string& editInstanceId, const std::string& moldInstanceId,
                                             std::int32_t requestOrdinal) {
    TqUserEditRequestedMold mold;
    mold.editInstanceId = editInstanceId;
    mold.moldTypeId = "m1";
    mold.moldInstanceId = moldInstanceId;
    mold.requestOrdinal = requestOrdinal;
    mold.geometryAuthority = gNativeRectangleAuthority();
    mold.footprintXUm = 400000;
    mold.footprintZUm = 300000;
    mold.heightUm = 250000;
    mold.weightKg = 12.5;
    mold.licensedHeadingMilliDeg = {90000, 0};
    mold.manualAngleCapability = "CatalogueOnly";
    mold.manualAngleUnavailableReason = "geometry_authority_unavailable";
    return mold;
}

TqUserEditDocument gGoldenFrame() {
    TqUserEditDocument document;
    document.documentId = "doc-1";
    document.revision = 2;
    document.operationSequence = 3;
    TqUserEditAuthorityContext& context = document.authorityContext;
    context.geometryOracleVersion = "zarn.geometry.oracle.v2";
    context.catalogueAngleKernelVersion = "zarn.catalogue-angle-kernel.v1";
    context.certifiedAngleKernelVersion = gTqCertifiedAngleKernelVersion();
    TqUserEditArmContext& arm = context.arm;
    arm.armType = ::TqArmType::Straight;
    arm.maxLoadWeightKg = 500;
    arm.spiderDiameterUm = 2000001;
    arm.rotationEnvelopeDiameterUm = 3000000;
    arm.centerDeadHeightUm = 1001;
    arm.spiders = {{TqUserEditSide::Lower, 2000001, -500}, {TqUserEditSide::Upper, 2000001, 500}};
    context.rules.minimumClearanceUm = 1000;
    context.rules.targetClearanceUm = 5000;
    document.layoutContext = {1000000, 1500000, 1001, 0, 3000};
    return document;
}

TqUserEditDocument gGoldenUserEditDocument() {
    TqUserEditDocument document = gGoldenFrame();
    TqUserEditInstance placed;
    placed.editInstanceId = "a";
    placed.moldTypeId = "m1";
    placed.requestOrdinal = 1;
    placed.geometryAuthority = gNativeRectangleAuthority();
    placed.state = TqUserEditInstanceState::Candidate;
    placed.pose = TqUserEditPose{TqUserEditSide::Upper, 100000, -50000, 90000};
    placed.unplacedReason = TqUserEditUnplacedReason::None;
    TqUserEditInstance staged;
    staged.editInstanceId = "b";
    staged.moldTypeId = "m1";
    staged.moldInstanceId = "p2";
    staged.requestOrdinal = 2;
    staged.geometryAuthority = gNativeRectangleAuthority();
    document.instances = {staged, placed};
    document.authorityContext.requestedMolds = {gGoldenRequestedMold("a", "", 1), gGoldenRequestedMold("b", "p2", 2)};
    document.geometryAuthorityFingerprint = kGoldenAuthorityFingerprint;
    document.authorityContextFingerprint = kGoldenAuthorityContextFingerprint;
    document.documentFingerprint = kGoldenDocumentFingerprint;
    return document;
}

}  // namespace zarntest
