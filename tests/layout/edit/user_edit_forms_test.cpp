// The authority, authority-context and document forms: a golden document byte for byte, the
// independence from stored order, and one table per form that breaks each of its checks.
#include "layout/edit/user_edit_forms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "geometry/certified_trig.h"
#include "layout/edit/user_edit_authority_context.h"
#include "support/user_edit_fixtures.h"

namespace user_edit_forms_test {
namespace {

using namespace zarncli;
using zarntest::gHex;

// Test-side encoders of the byte conventions: a schema header, and a text as its 64-bit
// little-endian length then its bytes. Numbers below are written out as literal hex.
std::string H(std::string_view schema) {
    std::string hex = gHex(std::vector<std::uint8_t>(schema.begin(), schema.end()));
    // The zero byte closes the schema name, which has no length in front of it.
    return hex + "00";
}
std::string T(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    // Low byte first: a size of 2 gives 02 and seven zero bytes. The last shift is by 56 bits, so
    // the size has to be a 64-bit type.
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(text.size() >> (8 * i)));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return gHex(bytes);
}

const std::string kKernel =
    "zarn.certified-angle-kernel.v1.sha256:587f2ac22d83c398364daef2cfb46c92110334447e3820c2ca20e3c8e667f097";

// The four authority texts in their fixed order: kind, identity, revision, oracle version.
// Together they take 14 + 17 + 38 + 31 = 100 bytes.
std::string gNativeHex() {
    return T("native") + T("rectangle") + T("zarn.native-catalogue-shape.v1") + T("zarn.geometry.oracle.v2");
}

// A Candidate adds its heading after the state byte, while a Staged copy ends with the state byte.
// Neither side, position nor unplaced reason is written, which is why moving a copy leaves this
// form alone.
std::string gExpectedAuthorityHex() {
    return H("zarn.user-edit.authority.v2") + "0200000000000000"          // two instances
           + T("a") + T("m1") + T("") + gNativeHex() + "01" + "905f0100"  // Candidate at 90000
           + T("b") + T("m1") + T("p2") + gNativeHex() + "02";            // Staged
}

// The two golden molds differ in id, physical id and ordinal, so these are parameters and the rest
// is fixed. The ordinal comes ready as four little-endian bytes in hex, "02000000" for 2.
std::string gExpectedMoldHex(std::string_view id, std::string_view physical, std::string_view ordinalHex) {
    return T(id) + T("m1") + T(physical) + std::string(ordinalHex) + gNativeHex() + T("") + T("") + T("") + T("") +
           T("")                                                           // shape and asset texts
           + "801a060000000000" + "e093040000000000" + "90d0030000000000"  // 400000, 300000, 250000
           + "0000000000002940" + "00"                                     // 12.5 kg, not round
           + "0200000000000000" + "00000000" + "905f0100"                  // headings 0, 90000
           + T("CatalogueOnly") + "00000000" + "00" + T("geometry_authority_unavailable");
}

// Several values are derived from others. With integer halves, spider diameter 2000001 gives
// radius 1000000, envelope 3000000 gives sphere radius 1500000, and dead height 1001 gives spider
// heights of +500 and -500. Negative numbers are in two's complement, so -500 starts with 0c fe.
std::string gExpectedAuthorityContextHex() {
    return H("zarn.user-edit.authority-context.v2") + T("zarn.geometry.oracle.v2") +
           T("zarn.catalogue-angle-kernel.v1") + T(kKernel) + "0200000000000000" +
           gExpectedMoldHex("a", "", "01000000") + gExpectedMoldHex("b", "p2", "02000000")  //
           + "01" + "0000000000407f40"                                                      // Straight, 500 kg
           + "81841e0000000000" + "c0c62d0000000000" + "e903000000000000"                   // 2000001, 3000000, 1001
           + "0000000000000000" + "0000000000000000" + "0000000000000000" + "0000000000000000"  //
           + "0200000000000000"                                                                 // two spiders
           + "01" + "81841e0000000000" + "f401000000000000"                                     // Upper at +500
           + "02" + "81841e0000000000" + "0cfeffffffffffff"                                     // Lower at -500
           + "010100010100" + "e803000000000000" + "8813000000000000"                           // rules, 1000, 5000
           + "40420f0000000000" + "60e3160000000000" + "e903000000000000"  // 1000000, 1500000, 1001
           + "0000000000000000" + "b80b000000000000";                      // riser 0, solve 3000
}

// The context enters by its fingerprint alone, not by its contents. A Candidate is followed by
// side, x, y and heading, a Staged copy by its one-byte reason. -50000 is ffff3cb0 in its low four
// bytes, hence b03cffff.
std::string gExpectedDocumentHex() {
    return H("zarn.user-edit.document.v2") + T("doc-1") + "02000000" + "03000000" +
           T(zarntest::kGoldenAuthorityFingerprint) + T(zarntest::kGoldenAuthorityContextFingerprint) +
           "0200000000000000"                                                       //
           + T("a") + T("m1") + T("") + "01000000" + gNativeHex() + "01"            //
           + "01" + "a086010000000000" + "b03cffffffffffff" + "905f0100"            // Upper, 100000, -50000
           + T("b") + T("m1") + T("p2") + "02000000" + gNativeHex() + "02" + "01";  // SolverUnplaced
}

// Fills the three fingerprints in their order, as a builder would.
void oRefill(TqUserEditDocument& document) {
    document.geometryAuthorityFingerprint = gTqUserEditAuthorityFingerprint(document);
    document.authorityContextFingerprint = gTqUserEditAuthorityContextFingerprint(document);
    // Comes last because the document form recomputes the other two fingerprints and compares them
    // with the stored ones. With either one stale the form is empty and this would store an empty
    // text.
    document.documentFingerprint = gTqUserEditDocumentFingerprint(document);
}

// Returns a reference into the vector, so it is valid until instances are added or removed. With
// duplicate ids the first match wins, and an id that was renamed or cleared can no longer be
// found.
TqUserEditInstance& gInstance(TqUserEditDocument& document, std::string_view id) {
    for (TqUserEditInstance& instance : document.instances) {
        if (instance.editInstanceId == id) return instance;
    }
    // A mistyped id ends the test with an error rather than leaving the document unchanged.
    throw std::logic_error("no such instance");
}

// Requested molds are a list of their own with the same ids as the instances. Editing an entry
// here leaves its instance as it was, and the context form compares the two.
TqUserEditRequestedMold& gMold(TqUserEditDocument& document, std::string_view id) {
    for (TqUserEditRequestedMold& mold : document.authorityContext.requestedMolds) {
        if (mold.editInstanceId == id) return mold;
    }
    throw std::logic_error("no such requested mold");
}

// A change made alike to the instance and the requested mold of one id, so that only the check
// aimed at stays broken.
void oOnBoth(
    TqUserEditDocument& document, std::string_view id,
    const std::function<void(std::string&, std::string&, std::int32_t&, TqUserEditGeometryAuthority&)>& change) {
    // Both references are taken before the change runs, since the change may rename the id and a
    // second lookup would then miss.
    TqUserEditInstance& instance = gInstance(document, id);
    TqUserEditRequestedMold& mold = gMold(document, id);
    // The change runs once for each side, so it should assign values and not add to them. The mold
    // type is not among the arguments; a case that alters it has to edit both entries itself.
    change(instance.editInstanceId, instance.moldInstanceId, instance.requestOrdinal, instance.geometryAuthority);
    change(mold.editInstanceId, mold.moldInstanceId, mold.requestOrdinal, mold.geometryAuthority);
}

// Turns the copy into one judged by a shape generated from its asset's definition.
void oMakeGenerated(TqUserEditDocument& document, std::string_view id) {
    // The shape and asset fields exist on the requested mold alone. They are filled first because
    // the identity below is hashed from them.
    TqUserEditRequestedMold& mold = gMold(document, id);
    mold.geometryAssetSchema = "zarn.geometry.asset.v3";
    mold.shapeDefinitionId = "shape.box.v1";
    mold.shapeDefinitionSha256 = "sha256:" + std::string(64, 'b');
    mold.geometryAssetId = "sha256:" + std::string(64, 'a');
    mold.geometryAssetRevision = "rev-1";
    const TqUserEditGeometryAuthority authority{
        "generated",
        gTqUserEditGeneratedAuthorityIdentity(mold.geometryAssetSchema, mold.shapeDefinitionId,
                                              mold.shapeDefinitionSha256, mold.geometryAssetId, "rev-1"),
        "rev-1", "zarn.geometry.oracle.v2"};
    // The authority is stored on the instance as well, and a difference between the two would
    // break the form by itself.
    oOnBoth(document, id, [&authority](auto&, auto&, auto&, TqUserEditGeometryAuthority& a) { a = authority; });
}

using TqMutation = std::function<void(TqUserEditDocument&)>;
// The name is printed when a case fails. A number at its start tells which check of the form the
// case aims at.
struct TqMutationCase {
    const char* name;
    TqMutation mutate;
};

TEST(UserEditForms, GoldenDocumentByteForByte) {
    EXPECT_EQ(gTqCertifiedAngleKernelVersion(), kKernel);  // every client fingerprint depends on it
    const TqUserEditDocument document = zarntest::gGoldenUserEditDocument();
    const TqUserEditBytes authority = gTqUserEditAuthorityCanonical(document);
    const TqUserEditBytes context = gTqUserEditAuthorityContextCanonical(document);
    const TqUserEditBytes whole = gTqUserEditDocumentCanonical(document);
    // The bytes are compared before the fingerprints, since a differing hex text shows where the
    // form changed and a differing hash does not.
    EXPECT_EQ(gHex(authority), gExpectedAuthorityHex());
    EXPECT_EQ(gHex(context), gExpectedAuthorityContextHex());
    EXPECT_EQ(gHex(whole), gExpectedDocumentHex());
    // 28 bytes of header, 8 of count, 132 for the Candidate and 130 for the Staged copy. The
    // Candidate has 4 bytes more for its heading and 2 fewer for its empty physical id.
    EXPECT_EQ(authority.size(), 298u);
    EXPECT_EQ(context.size(), 962u);
    // 27 header, 13 id, 8 for two numbers, 158 for two fingerprints with their lengths, 8 count,
    // then 153 and 135 for the copies.
    EXPECT_EQ(whole.size(), 502u);
    EXPECT_EQ(gTqUserEditAuthorityFingerprint(document), zarntest::kGoldenAuthorityFingerprint);
    EXPECT_EQ(gTqUserEditAuthorityContextFingerprint(document), zarntest::kGoldenAuthorityContextFingerprint);
    EXPECT_EQ(gTqUserEditDocumentFingerprint(document), zarntest::kGoldenDocumentFingerprint);
}

TEST(UserEditForms, SmallAuthorityForms) {
    TqUserEditDocument document;
    // A document without instances still has a form, the header and a count of 0. An empty result
    // therefore means a failed check, not an empty document.
    EXPECT_EQ(gHex(gTqUserEditAuthorityCanonical(document)), H("zarn.user-edit.authority.v2") + "0000000000000000");
    EXPECT_EQ(gTqUserEditAuthorityCanonical(document).size(), 36u);
    // Just the id, type and ordinal are set. The closing 02 in the expected bytes shows that a new
    // instance starts out Staged, and its empty authority is accepted in that state.
    TqUserEditInstance staged;
    staged.editInstanceId = "ab";
    staged.moldTypeId = "m";
    staged.requestOrdinal = 1;
    document.instances.push_back(staged);
    EXPECT_EQ(gHex(gTqUserEditAuthorityCanonical(document)), H("zarn.user-edit.authority.v2") + "0100000000000000" +
                                                                 T("ab") + T("m") + T("") + T("") + T("") + T("") +
                                                                 T("") + "02");
    // 36 bytes for header and count, 10 and 9 for the id and type, 8 for the empty physical id, 32
    // for four empty authority texts, 1 for the state.
    EXPECT_EQ(gTqUserEditAuthorityCanonical(document).size(), 96u);
}

TEST(UserEditForms, StoredOrderAndZeroSignChangeNoByte) {
    const TqUserEditDocument golden = zarntest::gGoldenUserEditDocument();
    TqUserEditDocument reordered = golden;
    std::swap(reordered.instances[0], reordered.instances[1]);
    std::swap(reordered.authorityContext.requestedMolds[0], reordered.authorityContext.requestedMolds[1]);
    // The fixture stores the Lower spider first, while the form writes Upper first.
    std::swap(reordered.authorityContext.arm.spiders[0], reordered.authorityContext.arm.spiders[1]);
    gMold(reordered, "a").licensedHeadingMilliDeg = {0, 90000};
    EXPECT_EQ(gTqUserEditAuthorityCanonical(reordered), gTqUserEditAuthorityCanonical(golden));
    EXPECT_EQ(gTqUserEditAuthorityContextCanonical(reordered), gTqUserEditAuthorityContextCanonical(golden));
    // Needs no refill: the two lower forms kept their bytes, so the stored fingerprints still
    // match.
    EXPECT_EQ(gTqUserEditDocumentCanonical(reordered), gTqUserEditDocumentCanonical(golden));

    TqUserEditDocument positive = golden;
    TqUserEditDocument negative = golden;
    positive.authorityContext.arm.maxLoadWeightKg = 0.0;
    negative.authorityContext.arm.maxLoadWeightKg = -0.0;
    // Two failed forms would both be empty and compare equal, so one is first shown to have bytes.
    // A load of 0 passes the load check.
    ASSERT_FALSE(gTqUserEditAuthorityContextCanonical(positive).empty());
    EXPECT_EQ(gTqUserEditAuthorityContextCanonical(negative), gTqUserEditAuthorityContextCanonical(positive));
}

TEST(UserEditForms, MovingChangesTheDocumentFormTurningTheAuthorityForm) {
    // The three moves change a position, a side and a reason. None of them enters the authority or
    // context form, so the stored fingerprints stay valid and the document form can be built
    // without a refill.
    const TqUserEditDocument golden = zarntest::gGoldenUserEditDocument();
    for (const TqMutation& move :
         std::vector<TqMutation>{[](TqUserEditDocument& d) { gInstance(d, "a").pose->xUm += 1; },
                                 [](TqUserEditDocument& d) { gInstance(d, "a").pose->side = TqUserEditSide::Lower; },
                                 [](TqUserEditDocument& d) {
                                     gInstance(d, "b").unplacedReason = TqUserEditUnplacedReason::UserSetAside;
                                 }}) {
        TqUserEditDocument moved = golden;
        move(moved);
        EXPECT_EQ(gTqUserEditAuthorityCanonical(moved), gTqUserEditAuthorityCanonical(golden));
        EXPECT_EQ(gTqUserEditAuthorityContextCanonical(moved), gTqUserEditAuthorityContextCanonical(golden));
        const TqUserEditBytes form = gTqUserEditDocumentCanonical(moved);
        // An empty form would also differ from the golden one, so the inequality below proves
        // nothing without this.
        EXPECT_FALSE(form.empty());
        EXPECT_NE(form, gTqUserEditDocumentCanonical(golden));
    }
    TqUserEditDocument turned = golden;
    // Heading 0 is listed for this mold, so the context check on permitted headings still passes.
    // The context form itself does not write the chosen heading, hence it keeps its bytes.
    gInstance(turned, "a").pose->angleMilliDeg = 0;
    EXPECT_NE(gTqUserEditAuthorityCanonical(turned), gTqUserEditAuthorityCanonical(golden));
    EXPECT_EQ(gTqUserEditAuthorityContextCanonical(turned), gTqUserEditAuthorityContextCanonical(golden));
    EXPECT_TRUE(gTqUserEditDocumentCanonical(turned).empty());  // its stored authority fingerprint is stale
    oRefill(turned);
    // With all three fingerprints recomputed the turned document is valid again, and its form
    // differs from the golden one.
    EXPECT_FALSE(gTqUserEditDocumentCanonical(turned).empty());
    EXPECT_NE(gTqUserEditDocumentCanonical(turned), gTqUserEditDocumentCanonical(golden));
}

TEST(UserEditForms, RulesAndSolveClearanceEnterOnlyTheContextForm) {
    const TqUserEditDocument golden = zarntest::gGoldenUserEditDocument();
    // 4000 lies between the minimum clearance of 1000 and the target of 5000, so the changed
    // document remains valid and the form differs in content rather than being empty.
    for (const TqMutation& change :
         std::vector<TqMutation>{[](TqUserEditDocument& d) { d.authorityContext.rules.allowInstalledMove = true; },
                                 [](TqUserEditDocument& d) { d.layoutContext.solveClearanceUm = 4000; }}) {
        TqUserEditDocument changed = golden;
        change(changed);
        EXPECT_EQ(gTqUserEditAuthorityCanonical(changed), gTqUserEditAuthorityCanonical(golden));
        const TqUserEditBytes context = gTqUserEditAuthorityContextCanonical(changed);
        EXPECT_FALSE(context.empty());
        EXPECT_NE(context, gTqUserEditAuthorityContextCanonical(golden));
    }
}

// Each case breaks one check of the authority-context form, in the order the form checks them.
TEST(UserEditForms, AuthorityContextChecksEmptyTheForm) {
    // Comparisons with a NaN are false, so a test for "below 0" alone would let it through. The
    // load and weight cases below use it to require a separate check.
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const std::vector<TqMutationCase> cases = {
        {"1 oracle v1",
         [](TqUserEditDocument& d) { d.authorityContext.geometryOracleVersion = "zarn.geometry.oracle.v1"; }},
        {"1 oracle with a trailing blank",
         [](TqUserEditDocument& d) { d.authorityContext.geometryOracleVersion = "zarn.geometry.oracle.v2 "; }},
        {"2 kernel in upper case",
         [](TqUserEditDocument& d) { d.authorityContext.certifiedAngleKernelVersion.back() = 'F'; }},
        {"2 kernel cut short",
         [](TqUserEditDocument& d) { d.authorityContext.certifiedAngleKernelVersion.pop_back(); }},
        {"3 no catalogue kernel",
         [](TqUserEditDocument& d) { d.authorityContext.catalogueAngleKernelVersion.clear(); }},
        {"4 arm type 2", [](TqUserEditDocument& d) { d.authorityContext.arm.armType = static_cast<::TqArmType>(2); }},
        {"5 load not a number", [kNaN](TqUserEditDocument& d) { d.authorityContext.arm.maxLoadWeightKg = kNaN; }},
        {"5 load infinite",
         [](TqUserEditDocument& d) {
             // Infinity is no way to say "unlimited"; a load of 0 is the accepted value for that.
             d.authorityContext.arm.maxLoadWeightKg = std::numeric_limits<double>::infinity();
         }},
        {"5 load negative", [](TqUserEditDocument& d) { d.authorityContext.arm.maxLoadWeightKg = -1; }},
        {"6 negative minimum", [](TqUserEditDocument& d) { d.authorityContext.rules.minimumClearanceUm = -1; }},
        {"6 target below minimum", [](TqUserEditDocument& d) { d.authorityContext.rules.targetClearanceUm = 999; }},
        {"6 solve below minimum", [](TqUserEditDocument& d) { d.layoutContext.solveClearanceUm = 999; }},
        {"6 solve above target", [](TqUserEditDocument& d) { d.layoutContext.solveClearanceUm = 5001; }},
        {"7 negative riser",
         [](TqUserEditDocument& d) {
             // The riser is stored twice and the two must agree. Both become -1, which leaves the
             // sign as the fault.
             d.layoutContext.offsetArmRiserHeightUm = -1;
             d.authorityContext.arm.selectedRiserHeightUm = -1;
         }},
        {"8 riser differs", [](TqUserEditDocument& d) { d.layoutContext.offsetArmRiserHeightUm = 1; }},
        {"8 radius rounded up", [](TqUserEditDocument& d) { d.layoutContext.radiusUm = 1000001; }},
        {"8 sphere radius", [](TqUserEditDocument& d) { d.layoutContext.sphereRadiusUm = 1000000; }},
        {"8 centre gap", [](TqUserEditDocument& d) { d.layoutContext.centerGapUm = 1000; }},
        {"9.1 catalogue without reason",
         [](TqUserEditDocument& d) { gMold(d, "b").manualAngleUnavailableReason.clear(); }},
        {"9.1 imported angle at resolution 1",
         [](TqUserEditDocument& d) {
             // The availability flag and the reason are set to suit this capability, so the
             // resolution of 1 is what remains wrong.
             TqUserEditRequestedMold& mold = gMold(d, "b");
             mold.manualAngleCapability = "ImportedAnglePreparation";
             mold.manualAngleResolutionMilliDeg = 1;
             mold.importedAnglePreparationAvailable = true;
             mold.manualAngleUnavailableReason.clear();
         }},
        {"9.1 unknown capability",
         [](TqUserEditDocument& d) { gMold(d, "b").manualAngleCapability = "catalogueOnly"; }},
        {"9.2 ordinal 0",
         [](TqUserEditDocument& d) {
             oOnBoth(d, "b", [](auto&, auto&, std::int32_t& ordinal, auto&) { ordinal = 0; });
         }},
        {"9.2 no mold type",
         [](TqUserEditDocument& d) {
             // Cleared on both entries, or the comparison of the instance with its mold would fail
             // as well.
             gMold(d, "b").moldTypeId.clear();
             gInstance(d, "b").moldTypeId.clear();
         }},
        {"9.3 weight 0", [](TqUserEditDocument& d) { gMold(d, "b").weightKg = 0; }},
        {"9.3 weight not a number", [kNaN](TqUserEditDocument& d) { gMold(d, "b").weightKg = kNaN; }},
        {"9.4 rectangle called circle",
         [](TqUserEditDocument& d) {
             // The mold is not round, so an identity of "circle" contradicts its footprint flag.
             oOnBoth(d, "b", [](auto&, auto&, auto&, TqUserEditGeometryAuthority& a) { a.identity = "circle"; });
         }},
        {"9.4 second copy of a generated shape with a stale identity",
         [](TqUserEditDocument& d) {
             oMakeGenerated(d, "a");
             oMakeGenerated(d, "b");
             // Changed after the identity was hashed, which makes it stale. The first copy stays
             // valid, so the form has to check the second one too and may not rely on the first
             // having passed.
             gMold(d, "b").shapeDefinitionSha256 = "sha256:" + std::string(64, 'c');
         }},
        {"9.5 partly filled authority",
         [](TqUserEditDocument& d) {
             oOnBoth(d, "b", [](auto&, auto&, auto&, TqUserEditGeometryAuthority& a) { a = {"native", "", "", ""}; });
         }},
        {"9.5 authority of another oracle",
         [](TqUserEditDocument& d) {
             // All four texts remain filled, so the authority is complete, but it names another
             // oracle than the context does.
             oOnBoth(d, "b", [](auto&, auto&, auto&, TqUserEditGeometryAuthority& a) {
                 a.oracleVersion = "zarn.geometry.oracle.v1";
             });
         }},
        {"9.6 duplicate id",
         [](TqUserEditDocument& d) { oOnBoth(d, "b", [](std::string& id, auto&, auto&, auto&) { id = "a"; }); }},
        {"9.6 duplicate mold type and ordinal",
         [](TqUserEditDocument& d) {
             // Both copies are of type m1, and the other one already has ordinal 1. The pair has
             // to be unique, not the ordinal by itself.
             oOnBoth(d, "b", [](auto&, auto&, std::int32_t& ordinal, auto&) { ordinal = 1; });
         }},
        {"9.6 duplicate physical id",
         [](TqUserEditDocument& d) {
             // The first copy has no physical id in the golden document. Giving it p2 collides
             // with the second, whereas empty ids may repeat.
             oOnBoth(d, "a", [](auto&, std::string& physical, auto&, auto&) { physical = "p2"; });
         }},
        {"9.7 heading twice",
         [](TqUserEditDocument& d) {
             // Headings form a set within 0 to 359999. A repeated entry fails the form and is not
             // merged.
             gMold(d, "b").licensedHeadingMilliDeg = {0, 0};
         }},
        {"9.7 heading 360000", [](TqUserEditDocument& d) { gMold(d, "b").licensedHeadingMilliDeg = {360000}; }},
        {"9.7 negative heading", [](TqUserEditDocument& d) { gMold(d, "b").licensedHeadingMilliDeg = {-1}; }},
        {"10 side 0",
         [](TqUserEditDocument& d) { d.authorityContext.arm.spiders[0].side = static_cast<TqUserEditSide>(0); }},
        {"10 two Upper spiders",
         [](TqUserEditDocument& d) { d.authorityContext.arm.spiders[0].side = TqUserEditSide::Upper; }},
        {"11 straight arm with a riser",
         [](TqUserEditDocument& d) {
             // Raised in both places so that they still agree. What fails is that a straight arm
             // must have a riser of 0.
             d.authorityContext.arm.selectedRiserHeightUm = 1;
             d.layoutContext.offsetArmRiserHeightUm = 1;
         }},
        {"11 straight arm with one spider", [](TqUserEditDocument& d) { d.authorityContext.arm.spiders.pop_back(); }},
        {"11 straight arm with a Single spider",
         [](TqUserEditDocument& d) { d.authorityContext.arm.spiders[0].side = TqUserEditSide::Single; }},
        {"11 upper spider height", [](TqUserEditDocument& d) { d.authorityContext.arm.spiders[1].centerHUm = 501; }},
        {"11 spider diameter", [](TqUserEditDocument& d) { d.authorityContext.arm.spiders[0].diameterUm = 2000000; }},
        {"11 offset arm with two spiders",
         [](TqUserEditDocument& d) {
             d.authorityContext.arm.armType = ::TqArmType::OffsetArm;
             // An offset arm has a centre gap of 0 whatever its dead height. Setting it keeps the
             // derived values right, so the spiders are the fault in this case and in the next
             // two.
             d.layoutContext.centerGapUm = 0;
         }},
        {"11 offset arm with an Upper spider",
         [](TqUserEditDocument& d) {
             d.authorityContext.arm.armType = ::TqArmType::OffsetArm;
             d.layoutContext.centerGapUm = 0;
             // The count, diameter and height suit an offset arm; the side should be Single.
             d.authorityContext.arm.spiders = {{TqUserEditSide::Upper, 2000001, 0}};
         }},
        {"11 offset arm spider off centre",
         [](TqUserEditDocument& d) {
             d.authorityContext.arm.armType = ::TqArmType::OffsetArm;
             d.layoutContext.centerGapUm = 0;
             // Now the side is right, but the one spider of an offset arm has to sit at height 0.
             d.authorityContext.arm.spiders = {{TqUserEditSide::Single, 2000001, 5}};
         }},
        {"12 one instance more",
         [](TqUserEditDocument& d) {
             // This is a copy, not a reference, because push_back may move the vector's storage.
             TqUserEditInstance extra = gInstance(d, "b");
             // A new id, an unused ordinal and an empty physical id avoid the duplicate checks.
             // What remains is an instance with no requested mold of its own.
             extra.editInstanceId = "c";
             extra.requestOrdinal = 3;
             extra.moldInstanceId.clear();
             d.instances.push_back(extra);
         }},
        {"12 Candidate without a pose", [](TqUserEditDocument& d) { gInstance(d, "a").pose.reset(); }},
        {"12 heading not permitted", [](TqUserEditDocument& d) { gInstance(d, "a").pose->angleMilliDeg = 45000; }},
        {"12 mold type differs", [](TqUserEditDocument& d) { gInstance(d, "b").moldTypeId = "m2"; }},
        {"12 physical id differs", [](TqUserEditDocument& d) { gInstance(d, "b").moldInstanceId = "p3"; }},
    };
    for (const TqMutationCase& testCase : cases) {
        // Each case starts from a fresh golden document, so no fault carries over to the next one.
        TqUserEditDocument document = zarntest::gGoldenUserEditDocument();
        testCase.mutate(document);
        EXPECT_TRUE(gTqUserEditAuthorityContextCanonical(document).empty()) << testCase.name;
        // The fingerprint of an empty form is the empty text, which a caller can test for without
        // building the form.
        EXPECT_EQ(gTqUserEditAuthorityContextFingerprint(document), "") << testCase.name;
    }
}

TEST(UserEditForms, AuthorityContextAcceptsItsEdgeValues) {
    const std::vector<TqMutationCase> cases = {
        {"no load limit", [](TqUserEditDocument& d) { d.authorityContext.arm.maxLoadWeightKg = 0; }},
        {"staged mold without headings", [](TqUserEditDocument& d) { gMold(d, "b").licensedHeadingMilliDeg.clear(); }},
        {"staged mold without authority",
         [](TqUserEditDocument& d) {
             // Emptied on both entries. This copy is Staged, and without a pose it may lack an
             // authority; a Candidate has to have a complete one.
             oOnBoth(d, "b", [](auto&, auto&, auto&, TqUserEditGeometryAuthority& a) { a = {}; });
         }},
        {"copies of one generated shape",
         [](TqUserEditDocument& d) {
             // The two end up with the same identity, because it is hashed from shape and asset
             // fields and not from id or ordinal. That is no duplicate.
             oMakeGenerated(d, "a");
             oMakeGenerated(d, "b");
         }},
        {"no rotation envelope",
         [](TqUserEditDocument& d) {
             // Without an envelope the sphere radius comes from the spider: 2000001 / 2 gives
             // 1000000.
             d.authorityContext.arm.rotationEnvelopeDiameterUm = 0;
             d.layoutContext.sphereRadiusUm = 1000000;
         }},
        {"envelope inside the spider",
         [](TqUserEditDocument& d) {
             // An envelope of 1000 is smaller than the spider, so the larger diameter decides and
             // the sphere radius is again 1000000.
             d.authorityContext.arm.rotationEnvelopeDiameterUm = 1000;
             d.layoutContext.sphereRadiusUm = 1000000;
         }},
        {"negative dead height",
         [](TqUserEditDocument& d) {
             // A negative dead height is accepted and written, but what is derived from it stops
             // at 0: the centre gap and both spider heights.
             d.authorityContext.arm.centerDeadHeightUm = -5;
             d.layoutContext.centerGapUm = 0;
             d.authorityContext.arm.spiders[0].centerHUm = 0;
             d.authorityContext.arm.spiders[1].centerHUm = 0;
         }},
        {"offset arm with a riser",
         [](TqUserEditDocument& d) {
             d.authorityContext.arm.armType = ::TqArmType::OffsetArm;
             // In contrast to a straight arm, an offset arm may have a riser. The copy in the
             // layout context below has to match it.
             d.authorityContext.arm.selectedRiserHeightUm = 7;
             d.layoutContext.offsetArmRiserHeightUm = 7;
             d.layoutContext.centerGapUm = 0;
             d.authorityContext.arm.spiders = {{TqUserEditSide::Single, 2000001, 0}};
             // The pose leaves the Upper side because this arm has just a Single spider. The other
             // copy is Staged and has no pose to change.
             gInstance(d, "a").pose->side = TqUserEditSide::Single;
         }},
    };
    for (const TqMutationCase& testCase : cases) {
        TqUserEditDocument document = zarntest::gGoldenUserEditDocument();
        testCase.mutate(document);
        // An empty form is the sign of a refused document, so any bytes at all mean that the edge
        // value passed.
        EXPECT_FALSE(gTqUserEditAuthorityContextCanonical(document).empty()) << testCase.name;
    }
}

TEST(UserEditForms, AuthorityChecksEmptyTheForm) {
    // The instances are edited without their requested molds. The authority form is built from the
    // instances and does not compare the two lists, so no matching edit is needed.
    const std::vector<TqMutationCase> cases = {
        {"1 no id", [](TqUserEditDocument& d) { gInstance(d, "b").editInstanceId.clear(); }},
        {"2 no mold type", [](TqUserEditDocument& d) { gInstance(d, "b").moldTypeId.clear(); }},
        {"2 ordinal 0", [](TqUserEditDocument& d) { gInstance(d, "b").requestOrdinal = 0; }},
        {"3 Staged with a pose", [](TqUserEditDocument& d) { gInstance(d, "b").pose = TqUserEditPose{}; }},
        {"3 Staged without reason",
         [](TqUserEditDocument& d) { gInstance(d, "b").unplacedReason = TqUserEditUnplacedReason::None; }},
        {"3 Staged with reason 4",
         [](TqUserEditDocument& d) { gInstance(d, "b").unplacedReason = static_cast<TqUserEditUnplacedReason>(4); }},
        {"4 Candidate without a pose", [](TqUserEditDocument& d) { gInstance(d, "a").pose.reset(); }},
        {"4 Candidate on side 0",
         [](TqUserEditDocument& d) { gInstance(d, "a").pose->side = static_cast<TqUserEditSide>(0); }},
        {"4 Candidate with a reason",
         [](TqUserEditDocument& d) { gInstance(d, "a").unplacedReason = TqUserEditUnplacedReason::UserSetAside; }},
        {"4 Candidate with an empty authority text",
         [](TqUserEditDocument& d) { gInstance(d, "a").geometryAuthority.oracleVersion.clear(); }},
        {"4 state 0", [](TqUserEditDocument& d) { gInstance(d, "b").state = static_cast<TqUserEditInstanceState>(0); }},
        {"4 state 3", [](TqUserEditDocument& d) { gInstance(d, "a").state = static_cast<TqUserEditInstanceState>(3); }},
        {"5 duplicate id", [](TqUserEditDocument& d) { gInstance(d, "b").editInstanceId = "a"; }},
        {"6 duplicate mold type and ordinal", [](TqUserEditDocument& d) { gInstance(d, "b").requestOrdinal = 1; }},
        {"7 duplicate physical id", [](TqUserEditDocument& d) { gInstance(d, "a").moldInstanceId = "p2"; }},
    };
    for (const TqMutationCase& testCase : cases) {
        TqUserEditDocument document = zarntest::gGoldenUserEditDocument();
        testCase.mutate(document);
        EXPECT_TRUE(gTqUserEditAuthorityCanonical(document).empty()) << testCase.name;
        // With no authority form there is no document form either, whatever else is stored.
        EXPECT_EQ(gTqUserEditDocumentFingerprint(document), "") << testCase.name;
    }
    // Counterpart of the cases above: both physical ids are now empty and the Staged copy has no
    // authority, yet the form is still built.
    TqUserEditDocument relaxed = zarntest::gGoldenUserEditDocument();
    gInstance(relaxed, "b").moldInstanceId.clear();  // empty physical ids may repeat
    gInstance(relaxed, "b").geometryAuthority = {};  // a staged copy needs no authority
    EXPECT_FALSE(gTqUserEditAuthorityCanonical(relaxed).empty());
}

TEST(UserEditForms, DocumentChecksEmptyTheForm) {
    std::string upperCase = zarntest::kGoldenAuthorityFingerprint;
    // Raises the letters a to f, which include the a of the prefix, so the text begins with
    // "shA256:". The value of the digest is the same, but stored fingerprints are compared as
    // exact text.
    for (char& c : upperCase) c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
    // These cases leave the instances valid. They break the document's own fields or make a stored
    // fingerprint differ from the one recomputed for its layer, including two correct fingerprints
    // in each other's place.
    const std::vector<TqMutationCase> cases = {
        {"no document id", [](TqUserEditDocument& d) { d.documentId.clear(); }},
        {"revision -1", [](TqUserEditDocument& d) { d.revision = -1; }},
        {"operation sequence -1", [](TqUserEditDocument& d) { d.operationSequence = -1; }},
        {"no authority fingerprint", [](TqUserEditDocument& d) { d.geometryAuthorityFingerprint.clear(); }},
        {"no context fingerprint", [](TqUserEditDocument& d) { d.authorityContextFingerprint.clear(); }},
        {"authority fingerprint in upper case",
         [upperCase](TqUserEditDocument& d) { d.geometryAuthorityFingerprint = upperCase; }},
        {"context fingerprint of another context",
         [](TqUserEditDocument& d) { d.authorityContext.rules.requireEnvelope = false; }},
        {"swapped layer fingerprints",
         [](TqUserEditDocument& d) { std::swap(d.geometryAuthorityFingerprint, d.authorityContextFingerprint); }},
    };
    for (const TqMutationCase& testCase : cases) {
        TqUserEditDocument document = zarntest::gGoldenUserEditDocument();
        testCase.mutate(document);
        // A stale fingerprint is not repaired on the way: the form comes back empty, and the
        // caller has to refill it.
        EXPECT_TRUE(gTqUserEditDocumentCanonical(document).empty()) << testCase.name;
        EXPECT_EQ(gTqUserEditDocumentFingerprint(document), "") << testCase.name;
    }
    // 0 is the lowest revision and operation sequence, where -1 is refused above. Neither number
    // enters the two lower forms, so their stored fingerprints still match.
    TqUserEditDocument first = zarntest::gGoldenUserEditDocument();
    first.revision = 0;
    first.operationSequence = 0;
    EXPECT_FALSE(gTqUserEditDocumentCanonical(first).empty());
}

}  // namespace
}  // namespace user_edit_forms_test
