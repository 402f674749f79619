#include "layout/edit/user_edit_proposal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/user_edit_fixtures.h"

namespace user_edit_proposal_test {
namespace {

using namespace zarncli;

// A small projection whose every row holds something other than its default, so that a field
// written in the wrong place or width shows in the bytes.
TqLayoutResult gSmallProjection() {
    TqLayoutResult layout;
    layout.feasible = true;
    layout.resultCode = TqLayoutResultCode::Partial;
    layout.spiderRadiusUm = 1000000;
    layout.sphereRadiusUm = 1500000;
    layout.centerGapUm = 1001;
    layout.requestedCount = 2;
    layout.placedCount = 1;
    layout.upperPlacedCount = 1;
    layout.offsetArmRiserHeightUm = 150000;
    layout.geometryViolationCount = 3;
    layout.footprintRadiusMm = 1.0;
    layout.usedAreaMm2 = 2.0;
    layout.centerOfGravityXMm = -0.0;
    layout.upperWeightKg = 12.5;
    layout.minimumSurfaceDistanceMm = 0.5;
    layout.clearanceMetrics = {20000, 25000, 20000, -1, 26000, 1, true, false};
    layout.customAssetCount = 1;
    layout.voxelInconclusiveCount = 1;
    layout.voxelInconclusiveCauses[9] = 1;
    layout.qCustomEvaluated = true;
    layout.qMinimumSurfaceDistanceCertified = true;
    const TqFootprintRect rect{0, -500000, 0, 400000, 300000, 90000, false};
    layout.placedRects = {rect};
    layout.upperPlacedRects = {rect};
    layout.unplacedRectIndexes = {1};
    layout.endPlacements = {{4, 90000, {true, -500000, 0}}};
    layout.diagnostics = {{TqLayoutDiagnosticCode::InsufficientSpiderSpace, 1, 1}};
    // Texts and counters that the projection leaves out.
    layout.reason = L"not bound";
    layout.algorithm = L"not bound";
    layout.notes = {L"not bound"};
    layout.profile.overlapChecks = 99;
    return layout;
}

// The bytes of gSmallProjection worked out by hand from the byte table, row by row.
std::string gSmallProjectionHex() {
    const std::string zero = "0000000000000000";
    std::string doubles =
        "000000000000f03f"
        "0000000000000040";                        // 1.0, 2.0
    for (int i = 0; i < 10; ++i) doubles += zero;  // -0.0 among them
    doubles += "0000000000002940" + zero;          // 12.5 kg upper
    doubles += "000000000000e03f" + zero + zero;   // 0.5 mm surface distance
    const std::string rect =
        "00000000"
        "e05ef8ffffffffff"
        "0000000000000000"
        "801a060000000000"
        "e093040000000000"
        "905f0100"
        "00";
    return "7a61726e2e757365722d656469742e6c61796f75742d70726f6a656374696f6e2e763100"  // schema
           "01"
           "02000000"  // feasible, partial
           "40420f0000000000"
           "60e3160000000000"
           "e903000000000000"  // radii
           "02000000"
           "01000000"
           "01000000"
           "00000000"  // counts
           "f049020000000000"
           "03000000" +  // riser, violations
           doubles +
           "204e000000000000"
           "a861000000000000"
           "204e000000000000"
           "ffffffffffffffff"
           "9065000000000000"
           "01000000"
           "01"
           "00"  // clearance
           "01000000"
           "00000000"
           "00000000"
           "00000000"
           "00000000"
           "00000000"
           "01000000" +  // summary
           std::string(72, '0') +
           "01000000"    // ten causes
           "01000001" +  // flags
           "0100000000000000" +
           rect + "0100000000000000" + rect + zero +  // rect lists
           "0100000000000000"
           "01000000"  // unplaced
           "0100000000000000"
           "04000000"
           "905f0100"
           "01"
           "e05ef8ffffffffff" +
           zero +  // end placements
           "0100000000000000"
           "01000000"
           "01000000"
           "01000000";  // diagnostics
}

TEST(UserEditProposal, ProjectionBytesFollowTheTableExactly) {
    EXPECT_EQ(zarntest::gHex(gTqUserEditLayoutProjectionCanonical(gSmallProjection())), gSmallProjectionHex());
}

TqUserEditBytes gBytesOfHex(const std::string& hex) {
    TqUserEditBytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

struct TqProposalParts {
    TqUserEditDocument base;
    TqUserEditOperation operation;
    TqUserEditPermissions permissions;
    TqUserEditDocument edited;
    TqUserEditStrictAssessment assessment;
    TqLayoutResult projection = gSmallProjection();

    std::string gFingerprint() const {
        return gTqUserEditProposalFingerprint(base, operation, permissions, edited, assessment, projection);
    }
};

TqProposalParts gProposalParts() {
    TqProposalParts parts;
    parts.base.documentFingerprint = "sha256:base";
    parts.base.revision = 2;
    parts.base.operationSequence = 3;
    parts.operation.kind = TqUserEditOperationKind::SetPose;
    parts.operation.editInstanceId = "a";
    parts.operation.pose = TqUserEditPose{TqUserEditSide::Lower, -1, 2, 90000};
    parts.permissions.ignoreSpiderEdge = true;
    parts.edited.documentFingerprint = "sha256:edited";
    parts.assessment.assessmentFingerprint = "sha256:assessment";
    return parts;
}

TEST(UserEditProposal, FingerprintCoversTheProposalBytes) {
    const std::string text8 = "0b00000000000000";  // "sha256:base" is 11 bytes
    const std::string proposalHex = "7a61726e2e757365722d656469742e70726f706f73616c2e763100" + text8 +
                                    "7368613235363a62617365"  // base fingerprint
                                    "02000000"
                                    "03000000"
                                    "04"
                                    "000100"  // revision, sequence, kind, flags
                                    "0100000000000000"
                                    "61"  // "a"
                                    "01"
                                    "02"
                                    "ffffffffffffffff"
                                    "0200000000000000"
                                    "905f0100"          // pose
                                    "0000000000000000"  // no arrangement
                                    "0d00000000000000"
                                    "7368613235363a656469746564"
                                    "1100000000000000"
                                    "7368613235363a6173736573736d656e74";
    const std::string projectionHex = gSmallProjectionHex();
    std::string lengthHex;
    for (std::size_t length = projectionHex.size() / 2, i = 0; i < 8; ++i, length >>= 8) {
        static constexpr char kDigits[] = "0123456789abcdef";
        lengthHex += kDigits[(length >> 4) & 15];
        lengthHex += kDigits[length & 15];
    }
    const std::string expected = gTqUserEditFingerprint(gBytesOfHex(proposalHex + lengthHex + projectionHex));
    EXPECT_EQ(gProposalParts().gFingerprint(), expected);
    EXPECT_EQ(expected.size(), 71u);
}

TEST(UserEditProposal, WhatTheFingerprintBinds) {
    const std::string reference = gProposalParts().gFingerprint();
    ASSERT_EQ(reference.size(), 71u);
    EXPECT_EQ(gProposalParts().gFingerprint(), reference);  // the same parts, the same text

    struct TqCase {
        const char* name;
        std::function<void(TqProposalParts&)> change;
        bool qSame;   // the fingerprint stays the reference
        bool qEmpty;  // no proposal can be formed
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::vector<TqCase> cases{
        {"an unneeded permission armed", [](auto& p) { p.permissions.allowEnvelopeOverflow = true; }, false, false},
        {"another factory index for the placed mold", [](auto& p) { p.projection.endPlacements[0].iTqMold = 5; }, false,
         false},
        {"another base revision", [](auto& p) { p.base.revision = 3; }, false, false},
        {"another base fingerprint", [](auto& p) { p.base.documentFingerprint += "x"; }, false, false},
        {"no pose", [](auto& p) { p.operation.pose.reset(); }, false, false},
        {"an arrangement entry",
         [](auto& p) {
             p.operation.arrangement = {{"a", {TqUserEditSide::Upper, 0, 0, 0}}};
         },
         false, false},
        {"a layout counter outside the projection", [](auto& p) { p.projection.profile.overlapChecks = 1; }, true,
         false},
        {"a positive zero where a negative one was", [](auto& p) { p.projection.centerOfGravityXMm = 0.0; }, true,
         false},
        {"an empty base fingerprint", [](auto& p) { p.base.documentFingerprint.clear(); }, false, true},
        {"an empty edited fingerprint", [](auto& p) { p.edited.documentFingerprint.clear(); }, false, true},
        {"an empty assessment fingerprint", [](auto& p) { p.assessment.assessmentFingerprint.clear(); }, false, true},
        {"a metric that is not a number", [nan](auto& p) { p.projection.spiderUtilization = nan; }, false, true},
        {"an infinite surface distance", [infinity](auto& p) { p.projection.surfaceDeviationAllowanceMm = infinity; },
         false, true},
    };
    for (const TqCase& row : cases) {
        TqProposalParts parts = gProposalParts();
        row.change(parts);
        const std::string fingerprint = parts.gFingerprint();
        EXPECT_EQ(fingerprint == reference, row.qSame) << row.name;
        EXPECT_EQ(fingerprint.empty(), row.qEmpty) << row.name;
    }
}

}  // namespace
}  // namespace user_edit_proposal_test
