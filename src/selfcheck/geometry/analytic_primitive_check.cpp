/*
 * Builds one box, turns it to an angle outside its own heading list and compares bounds, footprint
 * gap and corner radius with values that follow from its sides. Bounds and footprints come first;
 * the gap is asked only when they hold, the radius in either case. The answers are kept as numbers
 * so that a single failure text can show them together.
 */
#include "selfcheck/geometry/analytic_primitive_check.h"

#include <cstdint>
#include <memory>

#include "geometry/analytic_builder.h"
#include "geometry/envelope_fit.h"
#include "geometry/placed_solid.h"
#include "geometry/shape_definition.h"

namespace zarncli {

namespace {

// Half the turned box's width is 212.132 mm; a bound inside 212.1315 mm on either side would
// cut the solid.
constexpr std::int64_t kHalfExtentFloorUm2 = 424263;

// The working state of one check, released on every way out.
struct TqAnalyticPrimitiveWork {
    TqShapeDefinition definition = TqBoxDefinition{.heightUm = 300000, .xSpanUm = 400000, .zSpanUm = 200000};
    TqAnalyticShapeDescriptor descriptor;
    // Both solids point at the descriptor in this same struct, so the struct has to stay in place:
    // a copy would still point into the old one.
    TqAnalyticPlacedSolid a;
    TqAnalyticPlacedSolid b;
    TqAnalyticBoxUm2 boundsA;
    TqAnalyticPlacedFootprint footprintA;
    TqAnalyticPlacedFootprint footprintB;
    std::uint32_t geometry = 0;
    std::uint32_t clearance[2] = {0, 0};
    std::uint32_t radial[2] = {0, 0};
};

}  // namespace

void oCheckArbitraryAnalyticPrimitive(std::vector<std::wstring>& errors) {
    const auto work = std::make_unique<TqAnalyticPrimitiveWork>();
    TqAnalyticPrimitiveWork& w = *work;
    w.descriptor = gBuildTqAnalyticShapeDescriptor(w.definition, gTqGeneratedShapeDefinitionId(w.definition),
                                                   gTqGeneratedShapeDefinitionSha256(w.definition),
                                                   {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330});
    // B's centre is 700 mm from A's along the diagonal: the turned footprints face each other
    // across exactly 300 mm.
    w.a = {
        .descriptor = &w.descriptor, .xUm2 = 0, .zUm2 = 0, .headingMilliDeg = 45000, .baseYUm2 = 0, .verticalSign = 1};
    w.b = w.a;
    // The centres are 989950 * sqrt(2) = 1400000.7 apart along the box's long side. Less two half
    // lengths of 400000, that leaves 600000.7, between the 599994 and 600003 asked below. A box
    // turned the other way would show its short side, leave about 1000000 and make the second
    // query come out clear.
    w.b.xUm2 = 989950;
    w.b.zUm2 = -989950;

    const bool qBounds = qTqAnalyticPlacedSolidBounds(w.a, w.boundsA);
    const bool qFootprints =
        qTqAnalyticPlacedFullBaseFootprint(w.a, w.footprintA) && qTqAnalyticPlacedFullBaseFootprint(w.b, w.footprintB);
    const bool qEnclosing = w.boundsA.minX < -kHalfExtentFloorUm2 && w.boundsA.maxX > kHalfExtentFloorUm2 &&
                            w.boundsA.minZ < -kHalfExtentFloorUm2 && w.boundsA.maxZ > kHalfExtentFloorUm2;
    w.geometry = qBounds && qFootprints && qEnclosing && w.footprintA.vertices.size() == 4 ? 1 : 0;
    // When the geometry fails, clearance stays 0/0 in the failure text, which then means that it
    // was not asked.
    if (w.geometry == 1) {
        w.clearance[0] = static_cast<std::uint32_t>(gTqAnalyticFootprintsClear(w.footprintA, w.footprintB, 599994));
        w.clearance[1] = static_cast<std::uint32_t>(gTqAnalyticFootprintsClear(w.footprintA, w.footprintB, 600003));
    }
    // The true corner radius is 223.6068 mm.
    w.radial[0] = static_cast<std::uint32_t>(gTqAnalyticSolidWithinRadialCylinder(w.a, 447215));
    // The corner lies at sqrt(400000^2 + 200000^2) = 447213.6 half micrometres, so 447215 holds it
    // and 447212 cuts it.
    w.radial[1] = static_cast<std::uint32_t>(gTqAnalyticSolidWithinRadialCylinder(w.a, 447212));

    // Just beyond the gap any answer but 0 will do, refused or undecided, while the tighter radius
    // has to give exactly 1.
    const bool qPassed =
        w.geometry == 1 && w.clearance[0] == 0 && w.clearance[1] != 0 && w.radial[0] == 0 && w.radial[1] == 1;
    if (!qPassed) {
        errors.push_back(L"the 45-degree exact box primitive was geometry=" + std::to_wstring(w.geometry) +
                         L", clearance=" + std::to_wstring(w.clearance[0]) + L"/" + std::to_wstring(w.clearance[1]) +
                         L", radial=" + std::to_wstring(w.radial[0]) + L"/" + std::to_wstring(w.radial[1]));
    }
}

}  // namespace zarncli
