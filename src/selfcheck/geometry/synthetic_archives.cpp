/*
 * Builds complete geometry ZIP archives as byte vectors. Both package builders follow one path:
 * encode the mesh and voxel grids, join the identity manifest from text pieces, seal it with the
 * asset id and hand the result to the ZIP writer. The members the id is taken over and the members
 * actually written are passed separately, and the corrupt preview, flipped byte and omitted member
 * come from letting the two differ. Member lists only borrow their bytes, so the vectors and
 * strings behind them must stay alive and unchanged until the archive is written.
 */
#include "selfcheck/geometry/synthetic_archives.h"

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <string_view>

#include "geometry/analytic_builder.h"
#include "geometry/analytic_member.h"
#include "geometry/asset_identity.h"
#include "geometry/mesh_member.h"
#include "geometry/shape_definition.h"
#include "geometry/voxel_member.h"
#include "selfcheck/geometry/mesh_voxel_fixtures.h"
#include "zip/zip_package.h"

namespace zarncli {

namespace {

constexpr std::string_view kCoordinateSystem = R"("coordinateSystem":"right-handed-x-right-y-mount-normal-z-forward")";
// Names the analytic member by literal text, while the archive entry takes its name from
// kTqAnalyticShapeMember, so a rename has to reach both.
constexpr std::string_view kAnalyticState = R"({"cycleSolid":{"analytic":"analytic.zshape"}})";
constexpr std::string_view kAssetSchema = "zarn.geometry.asset.v3";

using TqBytes = std::vector<std::uint8_t>;

// The span points into the text's own storage, so a temporary string must not be passed if the
// span outlives the statement.
std::span<const std::uint8_t> gSpan(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TqBytes gTextBytes(std::string_view text) { return {text.begin(), text.end()}; }

// One member of an archive under construction, its bytes held elsewhere.
struct TqNamedBytes {
    std::string name;
    std::span<const std::uint8_t> bytes;
};

// "manifest.json": the identity manifest with "assetId" put first, the id taken over the
// identity manifest and the other payload members.
std::string gSealedManifest(const std::string& identityManifest, const std::vector<TqNamedBytes>& payload) {
    std::vector<TqGeometryPayloadView> views{{"manifest.identity.json", gSpan(identityManifest)}};
    for (const TqNamedBytes& member : payload) views.push_back({member.name, member.bytes});
    // Dropping the first character removes the identity manifest's opening brace, so {"a":1}
    // becomes {"assetId":"...","a":1}. The identity text must therefore begin with its brace and
    // hold at least one member; an empty text makes substr throw std::out_of_range.
    return R"({"assetId":")" + gGeometryAssetIdViews(views) + "\"," + identityManifest.substr(1);
}

// Puts the manifest first and the members after it in the caller's order. Nothing here compares
// the members with those the manifest was sealed over, which is what lets a caller write a
// deliberately mismatched archive.
TqBytes gWriteArchive(const std::string& manifest, const std::vector<TqNamedBytes>& members, const char* writeFailure) {
    std::vector<TqZipMemberView> views{{"manifest.json", gSpan(manifest)}};
    for (const TqNamedBytes& member : members) views.push_back({member.name, member.bytes});
    // Only std::runtime_error is renamed to the caller's text; other exceptions, such as
    // std::bad_alloc, pass through unchanged.
    try {
        return gWriteZipPackageOfViews(views, 9);
    } catch (const std::runtime_error&) {
        // The writer reports every failure alike, from its set-up to its final record.
        throw std::runtime_error(writeFailure);
    }
}

// Angles are in thousandths of a degree, so 90000 is a quarter turn. The refine name comes before
// the search name, and as both are strings, swapped arguments would still compile.
std::string gOrientationEntry(std::int32_t angle, std::int32_t gridAngle, const std::string& refine,
                              const std::string& search) {
    return R"({"angleMilliDeg":)" + std::to_string(angle) + R"(,"gridAngleMilliDeg":)" + std::to_string(gridAngle) +
           R"(,"refine":")" + refine + R"(","search":")" + search + "\"}";
}

// The box mesh with the deviation that the fixed validation block states.
TqBytes gEncodedBoxMesh(double xExtent, double zExtent) {
    TqGeometryMesh mesh = gGeometryBoxFixture(xExtent, zExtent, 100);
    mesh.maxSurfaceDeviationMm = 0;
    return gEncodeGeometryMesh(mesh);
}

// One baked voxel level: its member name and encoding.
struct TqEncodedGrid {
    std::string name;
    TqBytes bytes;
};

// Name and bytes are both derived from the grid as it is now, so settings such as qSolid must be
// final before this call.
TqEncodedGrid gEncodedGrid(const TqGeometryVoxelGrid& grid) {
    return {gTqGeometryVoxelMemberName(grid), gEncodeGeometryVoxelGrid(grid)};
}

// ---------------------------------------------------------------- version 3

TqShapeDefinition gFixtureCylinder() {
    // Lengths are in micrometres: 680000 is 680 mm. The sources text and the analytic member both
    // start from this definition, so a changed size reaches both and they keep agreeing.
    return TqCylinderDefinition{.axisLengthUm = 680000, .diameterUm = 520000, .mount = TqShapeMount::laidDown};
}

TqShapeDefinition gFixtureBox() { return TqBoxDefinition{.heightUm = 300000, .xSpanUm = 500000, .zSpanUm = 400000}; }

// The 50 mm search grid and the 30 mm refine grid of one footprint, which a heading names as a
// pair.
struct TqFixtureBase {
    TqEncodedGrid search;
    TqEncodedGrid refine;
};

// Footprint x and z of base k, millimetres.
std::array<double, 2> gBaseExtents(std::size_t k, bool qFifteenDegreeSteps, bool qNarrowThirtyDegreeBase,
                                   bool qUniformBases) {
    // In this mode base 1 (15 degrees) is narrow regardless of the switch, base 2 (30 degrees)
    // only with it, and qUniformBases has no effect.
    if (qFifteenDegreeSteps) {
        const bool qNarrow = k == 1 || (k == 2 && qNarrowThirtyDegreeBase);
        return qNarrow ? std::array<double, 2>{100, 100} : std::array<double, 2>{300, 300};
    }
    // Uniform bases take precedence over the narrow 30-degree base.
    if (qUniformBases) return {100, 100};
    if (qNarrowThirtyDegreeBase) return k == 1 ? std::array<double, 2>{100, 100} : std::array<double, 2>{300, 300};
    static constexpr std::array<std::array<double, 2>, 3> kExtents{{{100, 100}, {200, 100}, {100, 200}}};
    // The table has three rows, so k must be below 3; the six-base mode has already returned
    // above.
    return kExtents[k];
}

// Id and hash are computed from the same shape that is encoded, so the box variant is consistent
// in itself and disagrees only with sources that declare the cylinder.
TqBytes gAnalyticBytes(TqV3AnalyticFixtureMutation mutation) {
    const TqShapeDefinition shape =
        mutation == TqV3AnalyticFixtureMutation::OtherDefinition ? gFixtureBox() : gFixtureCylinder();
    std::vector<std::int32_t> headings;
    // Whole degrees here, 0 to 330 in twelve steps, unlike the thousandths used in the manifest.
    for (std::int32_t degrees = 0; degrees < 360; degrees += 30) headings.push_back(degrees);
    const TqAnalyticShapeDescriptor descriptor = gBuildTqAnalyticShapeDescriptor(
        shape, gTqGeneratedShapeDefinitionId(shape), gTqGeneratedShapeDefinitionSha256(shape), headings);
    TqBytes bytes = gEncodeTqAnalyticShapeDescriptor(descriptor);
    if (bytes.empty()) throw std::runtime_error("synthetic analytic fixture could not encode");
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> gGeometryPackageFixture(bool qCorruptPreview, const std::string& validationJson,
                                                  bool qSolidMasks, bool qIncludeRevision, const std::string& schema) {
    const TqBytes mesh = gEncodedBoxMesh(120, 80);
    TqGeometryVoxelGrid searchGrid = gGeometryVoxelFixture(50, 120, 80, 100);
    TqGeometryVoxelGrid refineGrid = gGeometryVoxelFixture(30, 120, 80, 100);
    searchGrid.qSolid = qSolidMasks;
    refineGrid.qSolid = qSolidMasks;
    const TqEncodedGrid search = gEncodedGrid(searchGrid);
    const TqEncodedGrid refine = gEncodedGrid(refineGrid);

    std::string orientations = "[";
    // All four headings share one pair of grids, each stated as baked at angle 0.
    for (const std::int32_t angle : {0, 90000, 180000, 270000}) {
        if (angle != 0) orientations += ',';
        orientations += gOrientationEntry(angle, 0, refine.name, search.name);
    }
    orientations += ']';
    const std::string identity = R"({"mountFrame":{)" + std::string(kCoordinateSystem) + R"(,"orientations":)" +
                                 orientations + "}," + (qIncludeRevision ? R"("revision":"synthetic-v1",)" : "") +
                                 R"("sources":)" + kTqShadowGeometrySources + R"(,"schema":")" + schema +
                                 R"(","units":"mm","validation":)" + validationJson + "}";

    const TqBytes preview = gTextBytes("glb1");
    TqBytes writtenPreview = preview;
    // Turns "glb1" into "glb2": the length stays the same and only the content departs from what
    // the id covers.
    if (qCorruptPreview) writtenPreview[3] = '2';
    const std::string manifest = gSealedManifest(identity, {{"preview.glb", preview},
                                                            {std::string(kTqGeometryMeshMember), mesh},
                                                            {search.name, search.bytes},
                                                            {refine.name, refine.bytes}});
    return gWriteArchive(manifest,
                         {{"preview.glb", writtenPreview},
                          {std::string(kTqGeometryMeshMember), mesh},
                          {search.name, search.bytes},
                          {refine.name, refine.bytes}},
                         "synthetic geometry ZIP member write failed");
}

const std::string& gGeneratedCylinderFixtureSources() {
    // Built on the first call and kept until the process ends, so the returned reference stays
    // valid. Callers should pass this text on unchanged, because the version 3 builder recognises
    // it by comparing the whole string.
    static const std::string text = [] {
        const TqShapeDefinition cylinder = gFixtureCylinder();
        return R"([{"format":"zarn.shape.definition.v1","generatorProfile":"zarn.shape.generator.v1","included":false,)"
               R"("name":"shape-definition.json","role":"mold_shell","sha256":")" +
               gTqGeneratedShapeDefinitionSha256(cylinder) + R"(","shapeDefinitionId":")" +
               gTqGeneratedShapeDefinitionId(cylinder) + "\"}]";
    }();
    return text;
}

std::vector<std::uint8_t> gGeometryPackageV3Fixture(const std::string& orientationsJson, bool qMisnameFirstSearchMember,
                                                    bool qExtraVoxelMember, bool qNarrowThirtyDegreeBase,
                                                    bool qUniformBases, const std::string& sourcesJson,
                                                    const std::string& sourceToMountJson,
                                                    TqV3AnalyticFixtureMutation mutation, bool qFifteenDegreeSteps) {
    using Mutation = TqV3AnalyticFixtureMutation;
    const bool qCylinderSources = sourcesJson == gGeneratedCylinderFixtureSources();
    // The omit, flip and other-definition mutations act only on an analytic member that exists, so
    // with sources other than the cylinder's they change nothing.
    const bool qGenerated = mutation == Mutation::AnalyticForAnySources || qCylinderSources;
    const TqBytes analytic = qGenerated ? gAnalyticBytes(mutation) : TqBytes{};

    // Count times step must cover exactly 90 degrees (3 × 30000 or 6 × 15000), since the heading
    // loop divides by the step to index the bases.
    const std::size_t baseCount = qFifteenDegreeSteps ? 6 : 3;
    const std::int32_t baseStep = qFifteenDegreeSteps ? 15000 : 30000;
    std::vector<TqFixtureBase> bases;
    for (std::size_t k = 0; k < baseCount; ++k) {
        const auto [x, z] = gBaseExtents(k, qFifteenDegreeSteps, qNarrowThirtyDegreeBase, qUniformBases);
        bases.push_back(
            {gEncodedGrid(gGeometryVoxelFixture(50, x, z, 100)), gEncodedGrid(gGeometryVoxelFixture(30, x, z, 100))});
    }
    // Renamed before the heading table and member list are built, so a generated table and the
    // archive both use the wrong name; the mismatch is only between that name and the grid's
    // content.
    if (qMisnameFirstSearchMember) {
        bases[0].search.name =
            std::string(kTqGeometrySearchVoxelPrefix) + std::string(64, '0') + std::string(kTqGeometryVoxelSuffix);
    }

    std::string orientations = orientationsJson;
    if (orientations.empty()) {
        // Fifteen-degree mode wins over the quarter-turn mutation. With quarter turns every grid
        // angle is 0, so the generated table names base 0 alone, though the other bases are still
        // written.
        const std::int32_t step = qFifteenDegreeSteps                         ? 15000
                                  : mutation == Mutation::QuarterTurnHeadings ? 90000
                                                                              : 30000;
        orientations = "[";
        for (std::int32_t angle = 0; angle < 360000; angle += step) {
            const std::int32_t gridAngle = angle % 90000;
            // For example, heading 210000 with 30-degree bases leaves 30000 after the modulo,
            // which selects base 1.
            const TqFixtureBase& base = bases[static_cast<std::size_t>(gridAngle / baseStep)];
            if (angle != 0) orientations += ',';
            orientations += gOrientationEntry(angle, gridAngle, base.refine.name, base.search.name);
        }
        orientations += ']';
    }

    const bool qNarrowMesh = qNarrowThirtyDegreeBase || qFifteenDegreeSteps;
    // A 60 mm square has a diagonal of about 85 mm, so it stays within a centred 100 mm square
    // footprint at any heading.
    const TqBytes mesh = gEncodedBoxMesh(qNarrowMesh ? 60 : 120, qNarrowMesh ? 60 : 80);
    const TqBytes preview = gTextBytes("glb3");

    std::vector<TqNamedBytes> voxels;
    // The entries borrow from bases, which must not be altered from here on.
    for (const TqFixtureBase& base : bases) {
        voxels.push_back({base.search.name, base.search.bytes});
        voxels.push_back({base.refine.name, base.refine.bytes});
    }
    // Held in a named local because voxels borrows its bytes. No base has a 300 by 200 footprint,
    // so it does not merge with a base's grid, and the generated table never names it.
    const TqEncodedGrid extra =
        qExtraVoxelMember ? gEncodedGrid(gGeometryVoxelFixture(50, 300, 200, 100)) : TqEncodedGrid{};
    if (qExtraVoxelMember) voxels.push_back({extra.name, extra.bytes});
    // Equal names must be adjacent, because std::unique compares neighbours only. Three uniform
    // bases give six entries that shrink to two, one per cell size. Entries sharing a name but not
    // their bytes are both kept.
    std::stable_sort(voxels.begin(), voxels.end(),
                     [](const TqNamedBytes& a, const TqNamedBytes& b) { return a.name < b.name; });
    voxels.erase(std::unique(voxels.begin(), voxels.end(),
                             [](const TqNamedBytes& a, const TqNamedBytes& b) {
                                 return a.name == b.name &&
                                        std::equal(a.bytes.begin(), a.bytes.end(), b.bytes.begin(), b.bytes.end());
                             }),
                 voxels.end());

    // Separate from qGenerated so that the dangling mutation, used with sources other than the
    // cylinder's, can declare the analytic state while no such member is sealed or written.
    const bool qStates =
        qCylinderSources || mutation == Mutation::AnalyticForAnySources || mutation == Mutation::DanglingAnalyticState;
    const std::string identity =
        R"({"mountFrame":{)" + std::string(kCoordinateSystem) + R"(,"orientations":)" + orientations +
        R"(,"sourceToMount":)" + sourceToMountJson + R"(},"revision":"synthetic-v3","sources":)" + sourcesJson +
        (qStates ? R"(,"states":)" + std::string(kAnalyticState) : std::string()) + R"(,"schema":")" +
        std::string(kAssetSchema) + R"(","units":"mm","validation":)" + kTqSyntheticBoxValidation + "}";

    // payload is what the asset id is taken over, written is what goes into the archive; a fault
    // meant to break the id belongs in written alone.
    std::vector<TqNamedBytes> payload{{"preview.glb", preview}, {std::string(kTqGeometryMeshMember), mesh}};
    std::vector<TqNamedBytes> written = payload;
    TqBytes writtenAnalytic = analytic;
    if (qGenerated) {
        payload.push_back({kTqAnalyticShapeMember, analytic});
        // back() needs a non-empty vector, which gAnalyticBytes ensures by throwing on an empty
        // encoding.
        if (mutation == Mutation::FlipAnalyticByte) writtenAnalytic.back() ^= 1;
        if (mutation != Mutation::OmitAnalyticMember) written.push_back({kTqAnalyticShapeMember, writtenAnalytic});
    }
    payload.insert(payload.end(), voxels.begin(), voxels.end());
    written.insert(written.end(), voxels.begin(), voxels.end());
    return gWriteArchive(gSealedManifest(identity, payload), written, "synthetic version 3 ZIP member write failed");
}

std::vector<std::uint8_t> gGeometryPackageV3FifteenDegreeFixture(bool qNarrowThirtyDegreeBase) {
    // These sources are not the cylinder's text and no mutation is set, so neither an analytic
    // member nor a "states" declaration is written.
    return gGeometryPackageV3Fixture("", false, false, qNarrowThirtyDegreeBase, false, kTqShadowGeometrySources,
                                     kTqIdentitySourceToMount, TqV3AnalyticFixtureMutation::None, true);
}

}  // namespace zarncli
