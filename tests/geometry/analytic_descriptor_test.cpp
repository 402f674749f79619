/*
 * Checks the validator that compares a descriptor with what its definition implies, and the rule
 * for which footprint polygons are valid. Descriptors built from the shared shapes must pass
 * unchanged. The mutation cases then start from such a descriptor, alter it and expect one exact
 * code and message, which also fixes the order of some rules when several are broken. The polygon
 * cases call their rule directly with small rings, rings at the size limit and coordinates at the
 * range limit.
 */
#include "geometry/analytic_descriptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "geometry/analytic_test_shapes.h"

namespace zarncli {
namespace analytic_descriptor_test {
namespace {

using testing_shapes::gDescriptorOf;
using Code = TqAnalyticShapeDiagnosticCode;
using Points = std::vector<TqAnalyticPointUm2>;

// The tests compare these texts exactly, so rewording a message in the validator means changing it
// here too. The text also carries information: identity mismatch and invalid definition each cover
// two different messages.
constexpr const char* kNotCanonical = "shape definition identities are not canonical SHA-256";
constexpr const char* kDisagree = "shape definition bytes and identities disagree";
constexpr const char* kInvalid = "shape definition is invalid or noncanonical";
constexpr const char* kKind = "shape kind and definition disagree";
constexpr const char* kBounds = "shape bounds or legacy carrier certificate disagree";
constexpr const char* kFootprint = "shape footprint does not match its definition";
constexpr const char* kTriangles = "convex decomposition is incomplete or noncanonical";
constexpr const char* kHeadings = "heading table differs from the certified transform intervals";

TEST(AnalyticDescriptorValidation, EveryBuiltKindIsAccepted) {
    for (const auto& [name, definition] : testing_shapes::gEveryKindShapes()) {
        SCOPED_TRACE(name);
        const TqAnalyticShapeDescriptor d = gDescriptorOf(definition);
        EXPECT_EQ(gValidateTqAnalyticShapeDescriptor(d), (TqAnalyticShapeDiagnostic{}));
        if (d.footprintUm2.empty()) {
            // Round and lofted kinds: no footprint, no triangles, twelve empty rows.
            EXPECT_TRUE(d.footprintTriangles.empty());
            // The count must hold before the loop, which would otherwise pass on an empty table.
            ASSERT_EQ(d.headingTable.size(), 12u);
            for (const auto& row : d.headingTable) EXPECT_TRUE(row.vertices.empty());
        }
    }
}

// The change runs on a freshly built, valid descriptor. Replacing its definition leaves the old
// identities, bounds and tables in place, so such a case breaks several rules at once and shows
// which is reported first.
struct TqMutationCase {
    const char* name;
    TqShapeDefinition definition;
    std::function<void(TqAnalyticShapeDescriptor&)> change;
    Code code;
    const char* message;
};

class AnalyticDescriptorMutation : public ::testing::TestWithParam<TqMutationCase> {};

// One changed field is reported by the first rule it belongs to.
TEST_P(AnalyticDescriptorMutation, GivesTheFirstFailingRule) {
    const TqMutationCase& c = GetParam();
    TqAnalyticShapeDescriptor d = gDescriptorOf(c.definition);
    c.change(d);
    EXPECT_EQ(gValidateTqAnalyticShapeDescriptor(d), (TqAnalyticShapeDiagnostic{c.code, c.message}));
}

// The box has a four-corner footprint and no margin, the cylinder has no footprint but a widened
// carrier, and the L prism is concave with four triangles.
const TqShapeDefinition kBox = TqBoxDefinition{1000, 2000, 3000};
const TqShapeDefinition kCylinder = TqCylinderDefinition{500, 800, TqShapeMount::upright};
const TqShapeDefinition kLPrism = TqLPrismDefinition{1000, TqNotchQuadrant::positiveXPositiveZ, 2, 2, 5, 5};

// A changed definition no longer fits its identities, yet an invalid one is reported as invalid,
// so validity comes before that comparison. Exchanged identities pass the format check and fail
// only against the definition. The derived tables must be equal, not merely plausible: a heading
// box widened from 3233 to 3234 still holds its point, and a quad still covers the box, but both
// are refused. Round kinds must keep their twelve empty rows.
INSTANTIATE_TEST_SUITE_P(
    EveryRule, AnalyticDescriptorMutation,
    ::testing::Values(
        TqMutationCase{"upperCaseHexDigitWithInvalidDefinition", kBox,
                       [](auto& d) {
                           // Two rules are broken here. The expected message is the one about the
                           // identities, which proves that their format, lower-case hex digits
                           // included, is checked before the definition.
                           d.shapeDefinitionId.back() = 'A';
                           d.definition = TqBoxDefinition{0, 0, 0};
                       },
                       Code::IdentityMismatch, kNotCanonical},
        TqMutationCase{"shortSha", kBox, [](auto& d) { d.shapeDefinitionSha256.pop_back(); },
                       Code::IdentityMismatch, kNotCanonical},
        TqMutationCase{"wrongPrefix", kBox, [](auto& d) { d.shapeDefinitionId[0] = 'S'; },
                       Code::IdentityMismatch, kNotCanonical},
        TqMutationCase{"emptyDescriptor", kBox, [](auto& d) { d = TqAnalyticShapeDescriptor{}; },
                       Code::IdentityMismatch, kNotCanonical},
        TqMutationCase{"invalidDefinition", kBox,
                       [](auto& d) { d.definition = TqBoxDefinition{1000, 2000, 0}; },
                       Code::InvalidDefinition, kInvalid},
        TqMutationCase{"exchangedIdentities", kBox,
                       [](auto& d) { std::swap(d.shapeDefinitionId, d.shapeDefinitionSha256); },
                       Code::IdentityMismatch, kDisagree},
        TqMutationCase{"otherDefinition", kBox,
                       [](auto& d) { d.definition = TqBoxDefinition{1000, 2000, 3001}; },
                       Code::IdentityMismatch, kDisagree},
        TqMutationCase{"boxWithCylinderKind", kBox,
                       [](auto& d) { d.kind = TqAnalyticShapeKind::cylinder; },
                       Code::InvalidDefinition, kKind},
        TqMutationCase{"kindOutOfRange", kBox,
                       [](auto& d) { d.kind = static_cast<TqAnalyticShapeKind>(10); },
                       Code::InvalidDefinition, kKind},
        TqMutationCase{"bounds", kBox, [](auto& d) { d.boundsUm2.maxY += 1; },
                       Code::BoundsMismatch, kBounds},
        TqMutationCase{"carrier", kCylinder, [](auto& d) { d.carrierBoundsUm2.minY = -1000; },
                       Code::BoundsMismatch, kBounds},
        TqMutationCase{"margin", kBox, [](auto& d) { d.carrierMarginUm2 = 2000; },
                       Code::BoundsMismatch, kBounds},
        TqMutationCase{"fullBaseFlag", kBox, [](auto& d) { d.qFullBaseFootprint = false; },
                       Code::FootprintMismatch, kFootprint},
        TqMutationCase{"reversedFootprint", kBox,
                       [](auto& d) { std::reverse(d.footprintUm2.begin(), d.footprintUm2.end()); },
                       Code::FootprintMismatch, kFootprint},
        TqMutationCase{"footprintOnARoundKind", kCylinder,
                       [](auto& d) { d.footprintUm2 = {{-1, -1}, {-1, 1}, {1, 1}}; },
                       Code::FootprintMismatch, kFootprint},
        TqMutationCase{"removedTriangle", kLPrism, [](auto& d) { d.footprintTriangles.pop_back(); },
                       Code::TriangulationMismatch, kTriangles},
        TqMutationCase{"reorderedTriangle", kBox,
                       [](auto& d) { std::swap(d.footprintTriangles[0][0], d.footprintTriangles[0][1]); },
                       Code::TriangulationMismatch, kTriangles},
        TqMutationCase{"quadInsteadOfTriangles", kBox,
                       [](auto& d) { d.footprintTriangles = {{0, 1, 2, 3}}; },
                       Code::TriangulationMismatch, kTriangles},
        TqMutationCase{"widenedHeadingBox", kBox,
                       [](auto& d) { d.headingTable[1].vertices[2].maxX += 1; },
                       Code::HeadingTableMismatch, kHeadings},
        TqMutationCase{"headingValue", kBox, [](auto& d) { d.headingTable[5].headingMilliDeg += 1; },
                       Code::HeadingTableMismatch, kHeadings},
        TqMutationCase{"missingRow", kCylinder, [](auto& d) { d.headingTable.pop_back(); },
                       Code::HeadingTableMismatch, kHeadings},
        TqMutationCase{"boxInRoundRow", kCylinder,
                       [](auto& d) { d.headingTable[0].vertices.push_back({}); },
                       Code::HeadingTableMismatch, kHeadings},
        // Derived-only fields are not part of the contract of validation.
        TqMutationCase{"apexFieldsIgnored", kBox,
                       [](auto& d) {
                           // A box has no apex triangles, and still the result is Ok. An accepted
                           // descriptor therefore says nothing about these two fields.
                           d.apexTriangles = {{0, 1, 2}};
                           d.qApexConvex = true;
                       },
                       Code::Ok, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct TqPolygonCase {
    const char* name;
    Points points;
    bool qValid;
};

// No three points of the parabola lie on a line, so the ring is strictly convex at any count from
// 3 up. Only the number of points can then decide whether it is valid.
Points gRegularRing(std::size_t count) {
    // Points on a convex parabola arc, closed by its chord; walked so that it turns negatively.
    Points ring;
    for (std::size_t i = 0; i < count; ++i) {
        const auto t = static_cast<std::int64_t>(i);
        ring.push_back({t, t * t});
    }
    // With t increasing the arc turns positively. For three points the reversed ring is (2, 4),
    // (1, 1), (0, 0), whose doubled area is (-1) * (-4) - (-3) * (-2) = -2, the required sign.
    std::reverse(ring.begin(), ring.end());
    return ring;
}

// The rule is exact far beyond the +-1e8 that valid polygons reach.
constexpr std::int64_t kFar = std::int64_t{1} << 29;

class AnalyticFootprintPolygon : public ::testing::TestWithParam<TqPolygonCase> {};

// The rule answers false for bad input of every kind below, including coordinates out of range,
// where the builder's derivations throw.
TEST_P(AnalyticFootprintPolygon, FollowsTheRule) {
    EXPECT_EQ(qTqAnalyticFootprintPolygonValid(GetParam().points), GetParam().qValid);
}

// Several refused rings have the right area sign, so orientation alone is not enough. The touching
// ring has doubled area -16, the overlapping collinear one -6 and the one with a repeated point
// -4; they fail because their edges meet where they should not. The bow tie crosses itself at (1,
// 1). The limits are inclusive: 256 points and a coordinate of 2^29 pass, 257 points and 2^29 + 1
// do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalyticFootprintPolygon,
    ::testing::Values(TqPolygonCase{"negativeSquare", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, true},
                      TqPolygonCase{"positiveSquare", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, false},
                      TqPolygonCase{"triangle", {{0, 0}, {0, 7}, {9, 0}}, true},
                      TqPolygonCase{"twoPoints", {{0, 0}, {0, 7}}, false}, TqPolygonCase{"empty", {}, false},
                      TqPolygonCase{"lShapeConcave", {{-5, -5}, {-5, 5}, {1, 5}, {1, 1}, {5, 1}, {5, -5}}, true},
                      TqPolygonCase{"repeatedPoint", {{0, 0}, {0, 2}, {2, 2}, {0, 2}, {2, 0}}, false},
                      TqPolygonCase{"bowTie", {{0, 0}, {0, 2}, {2, 0}, {2, 2}}, false},
                      // Point 2 rests on the non-neighbouring edge from point 4 to point 0.
                      TqPolygonCase{"touchingPoint", {{0, 0}, {0, 4}, {2, 0}, {4, 4}, {4, 0}}, false},
                      TqPolygonCase{"collinearZeroArea", {{0, 0}, {5, 5}, {10, 10}}, false},
                      TqPolygonCase{"overlappingCollinear", {{0, 0}, {0, 4}, {0, 2}, {3, 0}}, false},
                      TqPolygonCase{"ring256", gRegularRing(256), true},
                      TqPolygonCase{"ring257", gRegularRing(257), false},
                      TqPolygonCase{"farButExact", {{0, 0}, {0, kFar}, {kFar, 0}}, true},
                      TqPolygonCase{"beyondAnyValidPolygon", {{0, 0}, {0, kFar + 1}, {1, 0}}, false},
                      TqPolygonCase{"farOutside", {{0, 0}, {0, std::int64_t{1} << 60}, {1, 0}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace analytic_descriptor_test
}  // namespace zarncli
