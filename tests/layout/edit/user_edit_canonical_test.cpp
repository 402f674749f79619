// Byte conventions, fingerprints, authority checks, heading permission and the text keys of
// the user-edit enumerations.
#include "layout/edit/user_edit_canonical.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/user_edit_fixtures.h"

namespace user_edit_canonical_test {
namespace {

using namespace zarncli;

using zarntest::gHex;

TqUserEditBytes gBytes(std::string_view text) { return TqUserEditBytes(text.begin(), text.end()); }

// Each text is written as its byte count in eight bytes, low byte first, then its bytes as they
// stand. The helper appends, so the buffer is cleared between the three checks.
TEST(UserEditCanonical, TextsAreLengthPrefixedAndUnchanged) {
    TqUserEditBytes bytes;
    oAppendTqUserEditText(bytes, "ab");
    EXPECT_EQ(gHex(bytes), "02000000000000006162");
    bytes.clear();
    // An empty text still takes its eight length bytes, so an unset field cannot let the next one
    // slide into its place.
    oAppendTqUserEditText(bytes, "");
    EXPECT_EQ(gHex(bytes), "0000000000000000");
    bytes.clear();
    oAppendTqUserEditText(bytes, "A b\xC3\xA9");  // neither trimmed, folded nor normalised
    // The length counts bytes, not characters: A, the blank, b and the two bytes of the accented
    // letter make 5.
    EXPECT_EQ(gHex(bytes), "0500000000000000412062c3a9");
}

// 0.0 and -0.0 compare equal but differ in the sign bit. Copying the raw bits would end the second
// one in 80 and give equal values different fingerprints.
TEST(UserEditCanonical, WeightsWriteBothZerosAlike) {
    TqUserEditBytes positive;
    TqUserEditBytes negative;
    oAppendTqUserEditWeight(positive, 0.0);
    oAppendTqUserEditWeight(negative, -0.0);
    EXPECT_EQ(gHex(negative), "0000000000000000");
    EXPECT_EQ(positive, negative);
    TqUserEditBytes weight;
    oAppendTqUserEditWeight(weight, 12.5);
    // 12.5 is 1.5625 times 2 to the power 3, which is 4029000000000000 as a 64-bit double, written
    // here low byte first.
    EXPECT_EQ(gHex(weight), "0000000000002940");
}

TEST(UserEditCanonical, FingerprintIsEmptyOrLowerCaseSha256) {
    // No bytes give an empty text, not the digest of nothing, so a form that came back empty from
    // a failed check gets no valid-looking fingerprint.
    EXPECT_EQ(gTqUserEditFingerprint({}), "");
    // The published SHA-256 test vectors.
    EXPECT_EQ(gTqUserEditFingerprint(gBytes("abc")),
              "sha256:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes need a second block: with the padding marker byte and the 8-byte length they
    // come to 65, one more than a block holds.
    EXPECT_EQ(gTqUserEditFingerprint(gBytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "sha256:248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // Lengths around the block edges go through the block compression and the finishing step.
    for (std::size_t length : {1u, 55u, 56u, 63u, 64u, 65u, 200u}) {
        // 55 bytes fill one block exactly, as 55 + 1 + 8 = 64, while 56 spill into a second. The
        // checks below look at the shape of the result, not at the digest.
        const std::string fingerprint = gTqUserEditFingerprint(TqUserEditBytes(length, 0x5a));
        // Seven characters of prefix and 64 hex digits.
        ASSERT_EQ(fingerprint.size(), 71u);
        EXPECT_EQ(fingerprint.rfind("sha256:", 0), 0u);
        // The search starts behind the prefix, whose s, h and colon are not hex digits.
        EXPECT_EQ(fingerprint.find_first_not_of("0123456789abcdef", 7), std::string::npos) << fingerprint;
    }
}

TEST(UserEditCanonical, GeneratedIdentityOfEmptyTextsIsHeaderAndForty0Bytes) {
    EXPECT_EQ(gTqUserEditGeneratedAuthorityIdentity("", "", "", "", ""),
              "sha256:4aff11f7653f6a8b867d3be35fddf61b4a349d601c790f07a6f0d05f072fc360");
    // The same letter in the next field has to change the identity. Joined without their lengths,
    // both sets of texts would give the same bytes.
    EXPECT_NE(gTqUserEditGeneratedAuthorityIdentity("s", "", "", "", ""),
              gTqUserEditGeneratedAuthorityIdentity("", "s", "", "", ""));
}

// The first bytes decide: 42, 61, 61, C3, and "a" precedes "ab" as its prefix. Compared as signed
// char, C3 would be -61 and come first.
TEST(UserEditCanonical, InstancesSortByUnsignedBytes) {
    TqUserEditDocument document;
    for (const char* id : {"\xC3\xA9", "ab", "a", "B"}) {
        TqUserEditInstance instance;
        instance.editInstanceId = id;
        document.instances.push_back(instance);
    }
    std::vector<std::string> order;
    for (const TqUserEditInstance* instance : gTqUserEditSortedInstances(document)) {
        order.push_back(instance->editInstanceId);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"B", "a", "ab", "\xC3\xA9"}));
}

// Turns the golden native mold into one judged by a stored asset. The authority has to repeat the
// mold's asset id as its identity and the asset revision as its revision, which the cases below
// break one at a time.
TqUserEditRequestedMold gAssetMold() {
    TqUserEditRequestedMold mold = zarntest::gGoldenRequestedMold("a", "", 1);
    mold.geometryAssetSchema = "zarn.geometry.asset.v3";
    mold.geometryAssetId = "sha256:" + std::string(64, 'a');
    mold.geometryAssetRevision = "rev-1";
    mold.geometryAuthority = {"asset", mold.geometryAssetId, "rev-1", "zarn.geometry.oracle.v2"};
    return mold;
}

TqUserEditRequestedMold gGeneratedMold() {
    TqUserEditRequestedMold mold = gAssetMold();
    mold.shapeDefinitionId = "shape.box.v1";
    mold.shapeDefinitionSha256 = "sha256:" + std::string(64, 'b');
    mold.geometryAuthority.kind = "generated";
    // The identity is a hash over the five texts passed here, so it is computed after the shape
    // definition fields are set. The revision stays the one inherited from the asset mold.
    mold.geometryAuthority.identity = gTqUserEditGeneratedAuthorityIdentity(
        mold.geometryAssetSchema, mold.shapeDefinitionId, mold.shapeDefinitionSha256, mold.geometryAssetId, "rev-1");
    return mold;
}

TEST(UserEditCanonical, ShapeAuthorityFollowsTheKindsTable) {
    struct TqCase {
        const char* name;
        TqUserEditRequestedMold mold;
        bool qConsistent;
    };
    std::vector<TqCase> cases;
    cases.push_back({"native rectangle", zarntest::gGoldenRequestedMold("a", "", 1), true});
    // One variable is edited from case to case. Each push_back stores a copy, so later edits leave
    // earlier cases alone, and a fresh fixture is taken wherever the previous faults must not
    // carry over.
    TqUserEditRequestedMold mold = zarntest::gGoldenRequestedMold("a", "", 1);
    mold.circleFootprint = true;
    cases.push_back({"native circle called rectangle", mold, false});
    mold.geometryAuthority.identity = "circle";
    cases.push_back({"native circle", mold, true});
    // Continues from the consistent circle above, so the asset id is the one thing wrong.
    mold.geometryAssetId = "sha256:" + std::string(64, 'a');
    cases.push_back({"native with an asset id", mold, false});
    mold = zarntest::gGoldenRequestedMold("a", "", 1);
    mold.geometryAuthority.revision = "zarn.native-catalogue-shape.v2";
    cases.push_back({"native with another revision", mold, false});
    mold = zarntest::gGoldenRequestedMold("a", "", 1);
    // Four empty texts count as no authority and are accepted. Adding an identity without a kind,
    // as the next case does, is no longer absence.
    mold.geometryAuthority = {};
    cases.push_back({"absent", mold, true});
    mold.geometryAuthority.identity = "rectangle";
    cases.push_back({"empty kind", mold, false});
    cases.push_back({"asset", gAssetMold(), true});
    mold = gAssetMold();
    mold.geometryAuthority.kind = "Asset";
    cases.push_back({"kind with a capital letter", mold, false});
    mold = gAssetMold();
    mold.geometryAuthority.revision = "rev-2";
    cases.push_back({"asset of another revision", mold, false});
    cases.push_back({"generated", gGeneratedMold(), true});
    mold = gGeneratedMold();
    // The stored identity was hashed with the b digits, so recomputing it from the changed
    // definition gives another value.
    mold.shapeDefinitionSha256 = "sha256:" + std::string(64, 'c');
    cases.push_back({"generated definition changed under its identity", mold, false});
    mold = gGeneratedMold();
    mold.geometryAuthority.kind = "mesh";
    cases.push_back({"unknown kind", mold, false});
    for (const TqCase& testCase : cases) {
        EXPECT_EQ(qTqUserEditShapeAuthorityConsistent(testCase.mold), testCase.qConsistent) << testCase.name;
    }
}

// The two predicates are not opposites: a partly filled authority fails both, so "not absent" must
// not be read as "complete".
TEST(UserEditCanonical, AuthorityIsAbsentCompleteOrNeither) {
    const TqUserEditGeometryAuthority partial{"native", "", "", ""};
    EXPECT_TRUE(qTqUserEditGeometryAuthorityAbsent({}));
    EXPECT_FALSE(qTqUserEditGeometryAuthorityComplete({}));
    EXPECT_TRUE(qTqUserEditGeometryAuthorityComplete(zarntest::gNativeRectangleAuthority()));
    EXPECT_FALSE(qTqUserEditGeometryAuthorityAbsent(partial));
    EXPECT_FALSE(qTqUserEditGeometryAuthorityComplete(partial));
}

TEST(UserEditCanonical, HeadingPermission) {
    struct TqCase {
        const char* capability;
        std::int32_t resolution;
        std::vector<std::int32_t> listed;
        std::int32_t heading;
        bool qLicensed;
    };
    // A heading passes when it is listed, or when the capability allows turning and the heading
    // fits the resolution. 45000 is a multiple of 1000, 45500 leaves 500 and passes only once
    // listed. Resolution 0 permits no unlisted heading.
    const TqCase cases[] = {
        {"ImportedAnglePreparation", 1000, {0, 90000}, 45000, true},
        {"ImportedAnglePreparation", 1000, {0, 90000}, 45500, false},
        {"ImportedAnglePreparation", 1000, {45500}, 45500, true},
        {"CatalogueOnly", 0, {90000}, 90000, true},
        {"CatalogueOnly", 0, {90000}, 0, false},
        {"CatalogueOnly", 1, {}, 5, false},  // a resolution does not make a catalogue mold turn
        {"AnalyticMilliDegree", 1, {}, 123457, true},
        {"RotationHasNoGeometricEffect", 1, {}, 7, true},
        {"AnalyticMilliDegree", 0, {}, 7, false},
        {"Bogus", 0, {7}, 7, true},  // a listed heading is permitted whatever the capability
    };
    for (const TqCase& testCase : cases) {
        TqUserEditRequestedMold mold;
        mold.manualAngleCapability = testCase.capability;
        mold.manualAngleResolutionMilliDeg = testCase.resolution;
        mold.licensedHeadingMilliDeg = testCase.listed;
        EXPECT_EQ(qTqUserEditHeadingLicensed(mold, testCase.heading), testCase.qLicensed)
            << testCase.capability << " " << testCase.heading;
    }
}

// Shows that reading undoes writing for the listed values. The spelling of the keys is not
// compared here.
TEST(UserEditKeys, WriteAndReadBack) {
    for (auto state : {TqUserEditInstanceState::Candidate, TqUserEditInstanceState::Staged}) {
        EXPECT_EQ(gServeUserEditState(gServeUserEditStateKey(state)), state);
    }
    for (auto side : {TqUserEditSide::Upper, TqUserEditSide::Lower, TqUserEditSide::Single}) {
        EXPECT_EQ(gServeUserEditSide(gServeUserEditSideKey(side)), side);
    }
    for (auto reason : {TqUserEditUnplacedReason::None, TqUserEditUnplacedReason::SolverUnplaced,
                        TqUserEditUnplacedReason::UserSetAside, TqUserEditUnplacedReason::QuantityAdded}) {
        EXPECT_EQ(gServeUserEditReason(gServeUserEditReasonKey(reason)), reason);
    }
    for (auto armType : {::TqArmType::Straight, ::TqArmType::OffsetArm}) {
        EXPECT_EQ(gServeUserEditArmType(gServeUserEditArmTypeKey(armType)), armType);
    }
}

// The fallbacks depend on the direction. An unknown reason value is written as SolverUnplaced, yet
// an unknown text is read as QuantityAdded; for arm types the pair is OffsetArm and Straight. Such
// values therefore do not survive a round trip.
TEST(UserEditKeys, ValuesAndTextsOutsideTheTables) {
    EXPECT_EQ(gServeUserEditStateKey(static_cast<TqUserEditInstanceState>(0)), "Staged");
    EXPECT_EQ(gServeUserEditSideKey(static_cast<TqUserEditSide>(0)), "Single");
    EXPECT_EQ(gServeUserEditReasonKey(static_cast<TqUserEditUnplacedReason>(4)), "SolverUnplaced");
    EXPECT_EQ(gServeUserEditArmTypeKey(static_cast<::TqArmType>(7)), "OffsetArm");
    // Keys are matched by exact case, so a small first letter already leads to the fallback.
    EXPECT_EQ(gServeUserEditState("candidate"), TqUserEditInstanceState::Staged);
    EXPECT_EQ(gServeUserEditSide("upper"), TqUserEditSide::Single);
    EXPECT_EQ(gServeUserEditArmType("offsetArm"), ::TqArmType::Straight);
    for (const char* text : {"none", "", "solverUnplaced", "Unknown"}) {
        EXPECT_EQ(gServeUserEditReason(text), TqUserEditUnplacedReason::QuantityAdded) << text;
    }
}

}  // namespace
}  // namespace user_edit_canonical_test
