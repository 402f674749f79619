/*
 * Checks how shape definitions are validated, written as canonical JSON and hashed. One
 * parameterised suite compares the text of valid definitions with hand-written JSON; the other
 * runs definitions at and just past the limits and expects text, id and digest to be empty exactly
 * when validation refuses them. Separate tests pin reference digests, independence from the global
 * locale, the order of the variant's alternatives and the exception for a variant that holds
 * nothing. A changed rule usually shows up as a changed table row together with its expected flag
 * or text.
 */
#include "geometry/shape_definition.h"
#include "support/user_locale.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <variant>
#include <vector>

namespace zarncli {
namespace shape_definition_test {
namespace {

// The text has no spaces, and its keys stand in alphabetical order: generatorProfile, schema,
// shape, units. The shape object goes between head and tail, so a table row spells out just that
// part.
const std::string kHead =
    R"({"generatorProfile":"zarn.shape.generator.v1","schema":"zarn.shape.definition.v1","shape":)";
const std::string kTail = R"(,"units":"um"})";

using TqRing = std::vector<TqShapeVertexUm>;

// A square frustum: a 20 by 20 base at y 0 and a 10 by 10 square at y 15, inset by 5 on each side.
// Both rings start at their smallest vertex and turn negatively: the base's first two edges, (0,
// 20) and (20, 0), have the cross product 0 * 0 - 20 * 20 = -400. The value is built anew on each
// call, so a test may alter its copy.
TqLevelsShapeDefinition gFrustumLevels() {
    return {{{0, {{0, 0}, {0, 20}, {20, 20}, {20, 0}}}, {15, {{5, 5}, {5, 15}, {15, 15}, {15, 5}}}}};
}

struct TqJsonCase {
    // Becomes the last part of the test's name, so it must be unique within the table and made of
    // letters, digits and underscores.
    const char* name;
    TqShapeDefinition definition;
    std::string shapeJson;
};

// Tests of this fixture are registered under the prefix Kinds/, apart from the plain test further
// down that uses the same suite name; a test filter has to allow for both.
class ShapeDefinitionJson : public testing::TestWithParam<TqJsonCase> {};

TEST_P(ShapeDefinitionJson, WritesTheCanonicalText) {
    const TqJsonCase& c = GetParam();
    // Invalid definitions yield empty text, so this check ends the case with the real reason
    // before the comparison can report a puzzling difference.
    ASSERT_TRUE(qTqShapeDefinitionValid(c.definition));
    EXPECT_EQ(gTqGeneratedShapeDefinitionJson(c.definition), kHead + c.shapeJson + kTail);
    const std::string id = gTqGeneratedShapeDefinitionId(c.definition);
    const std::string sha = gTqGeneratedShapeDefinitionSha256(c.definition);
    // The prefix "sha256:" takes 7 characters and the hexadecimal digest 64, which makes 71.
    EXPECT_EQ(id.size(), 71u);
    EXPECT_EQ(sha.size(), 71u);
    EXPECT_EQ(id.rfind("sha256:", 0), 0u);
    EXPECT_EQ(sha.rfind("sha256:", 0), 0u);
    // Both strings have the same form, so a mix-up of the two functions would pass the checks
    // above; this one catches it.
    EXPECT_NE(id, sha);
}

// The initialisers follow the order of the JSON keys, and "kind" is slotted in by the alphabet:
// TqBoxDefinition{1000, 2000, 3000} gives heightUm 1000, then kind, then xSpanUm 2000 and zSpanUm
// 3000. A level differs, since its height comes first in the initialiser while yUm follows
// vertices in the text. The value 100000000 would expose a number written with an exponent, and -2
// covers the sign.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ShapeDefinitionJson,
    testing::Values(TqJsonCase{"Box", TqBoxDefinition{1000, 2000, 3000},
                               R"({"heightUm":1000,"kind":"box","xSpanUm":2000,"zSpanUm":3000})"},
                    TqJsonCase{"CylinderUpright", TqCylinderDefinition{500, 300, TqShapeMount::upright},
                               R"({"axisLengthUm":500,"diameterUm":300,"kind":"cylinder","mount":"upright"})"},
                    TqJsonCase{"CylinderLaidDown", TqCylinderDefinition{500, 300, TqShapeMount::laidDown},
                               R"({"axisLengthUm":500,"diameterUm":300,"kind":"cylinder","mount":"laidDown"})"},
                    TqJsonCase{"LPrism", TqLPrismDefinition{10, TqNotchQuadrant::negativeXPositiveZ, 3, 4, 8, 9},
                               R"({"heightUm":10,"kind":"lPrism","notchQuadrant":"negativeXPositiveZ",)"
                               R"("notchXSpanUm":3,"notchZSpanUm":4,"outsideXSpanUm":8,"outsideZSpanUm":9})"},
                    TqJsonCase{"LPrismOtherQuadrants",
                               TqLPrismDefinition{10, TqNotchQuadrant::positiveXNegativeZ, 3, 4, 8, 9},
                               R"({"heightUm":10,"kind":"lPrism","notchQuadrant":"positiveXNegativeZ",)"
                               R"("notchXSpanUm":3,"notchZSpanUm":4,"outsideXSpanUm":8,"outsideZSpanUm":9})"},
                    TqJsonCase{"TriangularPrism", TqTriangularPrismDefinition{5, 7, 9, -2},
                               R"({"baseZSpanUm":5,"heightUm":7,"kind":"triangularPrism",)"
                               R"("pointXDepthUm":9,"pointZOffsetUm":-2})"},
                    TqJsonCase{"Wedge", TqWedgeDefinition{40, 10, 100, 100000000},
                               R"({"highHeightUm":40,"kind":"wedge","lowHeightUm":10,"xSpanUm":100,)"
                               R"("zSpanUm":100000000})"},
                    TqJsonCase{"Frustum", TqFrustumDefinition{80, 60, TqShapeMount::laidDown, 20},
                               R"({"axisLengthUm":80,"kind":"frustum","largeDiameterUm":60,)"
                               R"("mount":"laidDown","smallDiameterUm":20})"},
                    TqJsonCase{"PolygonPrism",
                               TqPolygonPrismDefinition{12, {{0, 0}, {0, 20}, {10, 20}, {10, 10}, {20, 10}, {20, 0}}},
                               R"({"heightUm":12,"kind":"polygonPrism","vertices":[{"xUm":0,"zUm":0},)"
                               R"({"xUm":0,"zUm":20},{"xUm":10,"zUm":20},{"xUm":10,"zUm":10},)"
                               R"({"xUm":20,"zUm":10},{"xUm":20,"zUm":0}]})"},
                    TqJsonCase{"ApexShape", gFrustumLevels(),
                               R"({"kind":"apexShape","levels":[{"vertices":[{"xUm":0,"zUm":0},)"
                               R"({"xUm":0,"zUm":20},{"xUm":20,"zUm":20},{"xUm":20,"zUm":0}],"yUm":0},)"
                               R"({"vertices":[{"xUm":5,"zUm":5},{"xUm":5,"zUm":15},{"xUm":15,"zUm":15},)"
                               R"({"xUm":15,"zUm":5}],"yUm":15}]})"},
                    TqJsonCase{"Sphere", TqSphereDefinition{100000000}, R"({"diameterUm":100000000,"kind":"sphere"})"}),
    [](const testing::TestParamInfo<TqJsonCase>& info) { return std::string(info.param.name); });

// Digests computed independently of the engine from the exact canonical bytes.
TEST(ShapeDefinitionIdentity, DigestsMatchReferenceValues) {
    // The JSON suite checks just the length and prefix of the digests; these literals notice a
    // change in the hashed bytes themselves. The rows cover plain integers, a negative number and
    // nested lists.
    const struct {
        TqShapeDefinition definition;
        const char* sha256;
        const char* id;
    } cases[] = {
        {TqBoxDefinition{1000, 2000, 3000}, "sha256:8553e8ee2b31661d50802d267b2ec0ab620d3d2cb9e8b7c36a603e324341976b",
         "sha256:39be47f61c2fd2b525d7f90a13b517b9e963a2079b17ed1f7d66b58b9f50ad96"},
        {TqTriangularPrismDefinition{5, 7, 9, -2},
         "sha256:096adbb3009c6fd77e7110ff82d81692cf5267dd99064e5c572058f6aa7da36d",
         "sha256:598b5e376444b6850fdbac460b78bfff6fb7adc836f644d6ca3d2638d7ec6252"},
        {gFrustumLevels(), "sha256:695cde1961366720976d0e702c4669a2876c4097f7db999ebe691f9597c80adb",
         "sha256:8f61d99789326acc3630a25eecf9ea792cd7df5ae0529f73f661b84d41095b04"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gTqGeneratedShapeDefinitionSha256(c.definition), c.sha256);
        EXPECT_EQ(gTqGeneratedShapeDefinitionId(c.definition), c.id);
    }
}

// A grouping, comma-decimal global locale must not reach the numbers.
TEST(ShapeDefinitionJson, IgnoresTheGlobalLocale) {
    std::string json;
    {
        // The inner block ends this object's life before the comparison, so the text alone is
        // produced under it. The number has eight digits, so grouping by three would insert two
        // separators.
        const TqTestNumberLocale userLocale;
        json = gTqGeneratedShapeDefinitionJson(TqSphereDefinition{12345678});
    }
    EXPECT_EQ(json, kHead + R"({"diameterUm":12345678,"kind":"sphere"})" + kTail);
}

struct TqValidityCase {
    const char* name;
    TqShapeDefinition definition;
    // Whether validation must accept the definition. The three generated strings have to be empty
    // exactly when this is false.
    bool qValid;
};

class ShapeDefinitionValidity : public testing::TestWithParam<TqValidityCase> {};

// Ties the validator to the three generators. They report a refused definition by an empty string
// and not by an exception, so a caller that skips validation has to test for emptiness.
TEST_P(ShapeDefinitionValidity, InvalidDefinitionsHaveNoText) {
    const TqValidityCase& c = GetParam();
    EXPECT_EQ(qTqShapeDefinitionValid(c.definition), c.qValid);
    EXPECT_EQ(gTqGeneratedShapeDefinitionJson(c.definition).empty(), !c.qValid);
    EXPECT_EQ(gTqGeneratedShapeDefinitionId(c.definition).empty(), !c.qValid);
    EXPECT_EQ(gTqGeneratedShapeDefinitionSha256(c.definition).empty(), !c.qValid);
}

// The default height is valid, so a refused row that relies on it is refused for its ring. The
// height row passes 0 with a good square instead.
TqShapeDefinition gPolygon(TqRing ring, std::int64_t height = 10) {
    return TqPolygonPrismDefinition{height, std::move(ring)};
}

// For n = 4 the ring is (0, 0), (3, 9), (2, 4), (1, 1). n must be at least 1, because n - 1 is
// unsigned and would wrap for 0.
TqRing gConvexRing(std::size_t n) {
    // (0, 0), then back along the chord's far end and down the parabola z = x^2: a convex ring
    // of n points that turns negatively and starts at its smallest vertex.
    TqRing ring = {{0, 0}};
    for (std::size_t i = n - 1; i >= 1; --i) {
        const auto t = static_cast<std::int64_t>(i);
        // For n = 257 the farthest point is (256, 65536), far below the size limit of 100000000,
        // so that row is refused for its vertex count and not for its extent.
        ring.push_back({t, t * t});
    }
    return ring;
}

// Many rows straddle a limit by one unit. For a triangular prism the rule is 2 * |offset| <= base:
// base 5 takes offset 2 (4 <= 5) and refuses 3 (6 > 5), while base 4 still takes 2 (4 <= 4). A
// wedge needs its high side above its low side, a frustum refuses equal diameters and a zero small
// one, and an L's notch must be smaller than the outside on both axes: 7 by 8 fits into 8 by 9,
// but 7 by 9 does not.
std::vector<TqValidityCase> gValidityCases() {
    using Mount = TqShapeMount;
    using Quadrant = TqNotchQuadrant;
    // The cast is well defined for a scoped enumeration, so such a value can really reach the
    // validator, which has to refuse it and not merely trust the type.
    const auto badMount = static_cast<Mount>(2);
    const auto badQuadrant = static_cast<Quadrant>(4);
    const TqRing square = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    // The added (5, 0) lies on the closing edge from (10, 0) to (0, 0). A vertex in the middle of
    // a straight side is accepted.
    const TqRing squareWithMid = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 0}};
    TqLevelsShapeDefinition notSeated = gFrustumLevels();
    // Both levels rise by one, so their distance stays 15 and the single fault is that the lowest
    // level no longer lies at y 0.
    notSeated.levels[0].yUm = 1;
    notSeated.levels[1].yUm = 16;
    // The polygon row that starts at (0, 5) has smallest x and z of 0, yet (0, 2) precedes its
    // first vertex, so the start is what is wrong. The notch rows push a vertex towards the edge x
    // = 0: at (0, 5) it touches and is refused, at (1, 5) it stands one unit off and passes. The
    // offset rows show that the smallest x and the smallest z must both be 0.
    return {
        {"BoxLargest", TqBoxDefinition{100000000, 100000000, 100000000}, true},
        {"BoxTooLarge", TqBoxDefinition{100000001, 1, 1}, false},
        {"BoxZero", TqBoxDefinition{1, 0, 1}, false},
        {"BoxNegative", TqBoxDefinition{1, 1, -5}, false},
        {"CylinderBadMount", TqCylinderDefinition{10, 10, badMount}, false},
        {"CylinderZeroLength", TqCylinderDefinition{0, 10, Mount::upright}, false},
        {"LPrismNotchEqualsOutside", TqLPrismDefinition{10, Quadrant::positiveXPositiveZ, 8, 9, 8, 9}, false},
        {"LPrismNotchZEqualsOutside", TqLPrismDefinition{10, Quadrant::positiveXPositiveZ, 7, 9, 8, 9}, false},
        {"LPrismBadQuadrant", TqLPrismDefinition{10, badQuadrant, 3, 4, 8, 9}, false},
        {"LPrismLastQuadrant", TqLPrismDefinition{10, Quadrant::positiveXPositiveZ, 7, 8, 8, 9}, true},
        {"TriangleBase5Offset2", TqTriangularPrismDefinition{5, 1, 1, 2}, true},
        {"TriangleBase5OffsetMinus2", TqTriangularPrismDefinition{5, 1, 1, -2}, true},
        {"TriangleBase5Offset3", TqTriangularPrismDefinition{5, 1, 1, 3}, false},
        {"TriangleBase5OffsetMinus3", TqTriangularPrismDefinition{5, 1, 1, -3}, false},
        {"TriangleBase4Offset2", TqTriangularPrismDefinition{4, 1, 1, 2}, true},
        {"TriangleBase4OffsetMinus2", TqTriangularPrismDefinition{4, 1, 1, -2}, true},
        {"TriangleBase1Offset0", TqTriangularPrismDefinition{1, 1, 1, 0}, true},
        {"TriangleZeroDepth", TqTriangularPrismDefinition{4, 1, 0, 0}, false},
        {"WedgeEqualHeights", TqWedgeDefinition{10, 10, 5, 5}, false},
        {"WedgeRising", TqWedgeDefinition{9, 10, 5, 5}, false},
        {"FrustumEqualDiameters", TqFrustumDefinition{10, 10, Mount::upright, 10}, false},
        {"FrustumBadMount", TqFrustumDefinition{10, 10, badMount, 5}, false},
        {"FrustumSmallZero", TqFrustumDefinition{10, 10, Mount::upright, 0}, false},
        {"PolygonSquare", gPolygon(square), true},
        {"PolygonCollinearVertex", gPolygon(squareWithMid), true},
        {"PolygonHeightZero", gPolygon(square, 0), false},
        {"PolygonTwoVertices", gPolygon({{0, 0}, {10, 10}}), false},
        {"Polygon256", gPolygon(gConvexRing(256)), true},
        {"Polygon257", gPolygon(gConvexRing(257)), false},
        {"PolygonNotLexSmallestFirst", gPolygon({{0, 5}, {0, 10}, {10, 10}, {10, 0}, {0, 2}}), false},
        {"PolygonPositiveTurn", gPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), false},
        {"PolygonOffsetInX", gPolygon({{1, 0}, {1, 10}, {11, 10}, {11, 0}}), false},
        {"PolygonOffsetInZ", gPolygon({{0, 1}, {0, 10}, {10, 10}, {10, 1}}), false},
        {"PolygonTooWide", gPolygon({{0, 0}, {0, 10}, {100000001, 10}, {100000001, 0}}), false},
        {"PolygonRepeatedVertex", gPolygon({{0, 0}, {0, 10}, {10, 10}, {0, 10}, {10, 0}}), false},
        {"PolygonTouchingEdge", gPolygon({{0, 0}, {0, 10}, {10, 10}, {10, 6}, {0, 5}, {10, 4}, {10, 0}}), false},
        {"PolygonNotchNearEdge", gPolygon({{0, 0}, {0, 10}, {10, 10}, {10, 6}, {1, 5}, {10, 4}, {10, 0}}), true},
        {"PolygonZeroArea", gPolygon({{0, 0}, {5, 5}, {10, 10}}), false},
        {"ApexValid", gFrustumLevels(), true},
        {"ApexNotSeated", notSeated, false},
        {"ApexOneLevel", TqLevelsShapeDefinition{{gFrustumLevels().levels[0]}}, false},
        {"SphereZero", TqSphereDefinition{0}, false},
        {"SphereOne", TqSphereDefinition{1}, true},
    };
}

INSTANTIATE_TEST_SUITE_P(Rules, ShapeDefinitionValidity, testing::ValuesIn(gValidityCases()),
                         [](const testing::TestParamInfo<TqValidityCase>& info) {
                             return std::string(info.param.name);
                         });

// The alternative's position is the kind index that the binary formats carry.
TEST(ShapeDefinition, KindOrderIsFixed) {
    // The count catches an alternative that is added or removed, even at the end, where the
    // positions checked below would not move.
    EXPECT_EQ(std::variant_size_v<TqShapeDefinition>, 9u);
    // The default values need not be valid shapes, since index() looks at the held alternative
    // alone.
    EXPECT_EQ(TqShapeDefinition{TqBoxDefinition{}}.index(), 0u);
    EXPECT_EQ(TqShapeDefinition{TqCylinderDefinition{}}.index(), 1u);
    EXPECT_EQ(TqShapeDefinition{TqLPrismDefinition{}}.index(), 2u);
    EXPECT_EQ(TqShapeDefinition{TqTriangularPrismDefinition{}}.index(), 3u);
    EXPECT_EQ(TqShapeDefinition{TqWedgeDefinition{}}.index(), 4u);
    EXPECT_EQ(TqShapeDefinition{TqFrustumDefinition{}}.index(), 5u);
    EXPECT_EQ(TqShapeDefinition{TqPolygonPrismDefinition{}}.index(), 6u);
    EXPECT_EQ(TqShapeDefinition{TqLevelsShapeDefinition{}}.index(), 7u);
    EXPECT_EQ(TqShapeDefinition{TqSphereDefinition{}}.index(), 8u);
}

TEST(ShapeDefinition, EmptyVariantThrowsBadVariantAccess) {
    // An alternative that owns memory is built in place, so a throw leaves the variant empty.
    struct TqThrowing {
        // Runs while emplace is building the polygon in place, when the sphere held before is
        // already destroyed.
        operator TqPolygonPrismDefinition() const { throw 1; }
    };
    TqShapeDefinition definition = TqSphereDefinition{10};
    EXPECT_ANY_THROW(definition.emplace<TqPolygonPrismDefinition>(TqThrowing{}));
    // If the variant still held the sphere, the checks below would test the wrong thing, so the
    // test stops here.
    ASSERT_TRUE(definition.valueless_by_exception());
    // An empty variant differs from an invalid definition: that one gives false or an empty
    // string, this one throws from the validator and the generators alike.
    EXPECT_THROW(qTqShapeDefinitionValid(definition), std::bad_variant_access);
    EXPECT_THROW(gTqGeneratedShapeDefinitionJson(definition), std::bad_variant_access);
    EXPECT_THROW(gTqGeneratedShapeDefinitionSha256(definition), std::bad_variant_access);
    EXPECT_THROW(gTqGeneratedShapeDefinitionId(definition), std::bad_variant_access);
}

}  // namespace
}  // namespace shape_definition_test
}  // namespace zarncli
