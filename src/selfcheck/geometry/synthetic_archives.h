#pragma once
// Geometry archives written in memory for the suites that exercise the archive reader and the
// code that uses loaded archives. Each archive is assembled the same way: an identity manifest
// (the manifest without "assetId"), the asset id over it and the other members under the name
// "manifest.identity.json", then "manifest.json" with "assetId" put first, and the members deflated
// at level 9. Switches and mutations break exactly one rule at a time, so that a suite can check
// that the reader refuses exactly that archive. Caller texts go into the JSON as they are,
// without escaping or checking.
#include <cstdint>
#include <string>
#include <vector>

namespace zarncli {

// The "sources" value of an imported asset, as the suites pass it.
inline constexpr const char* kTqShadowGeometrySources = R"([{"schema":"shadow","validation":{"authoritative":false}}])";
// The identity matrix as "sourceToMount".
inline constexpr const char* kTqIdentitySourceToMount = "[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1]";
// The validation block that agrees with the fixtures' 12-triangle box of deviation 0.
inline constexpr const char* kTqSyntheticBoxValidation =
    R"({"authoritative":true,"closedComponentCount":1,"maxSurfaceDeviationMm":0,"openComponentCount":0,"triangleCount":12,"watertight":true})";

// A box asset 120 by 80 by 100 mm with a 50 mm and a 30 mm grid at the four quarter turns,
// revision "synthetic-v1". The corrupt preview differs from the bytes its identity was computed
// over; the masks are solid or surface-only; without the revision the manifest has no
// "revision" member. Throws std::runtime_error "synthetic geometry ZIP member write failed"
// when the archive cannot be written.
std::vector<std::uint8_t> gGeometryPackageFixture(bool qCorruptPreview, const std::string& validationJson,
                                                  bool qSolidMasks, bool qIncludeRevision, const std::string& schema);

// How the version 3 fixture breaks its analytic member or its heading table.
enum class TqV3AnalyticFixtureMutation : std::int32_t {
    None = 0,
    OmitAnalyticMember = 1,     // in the identity and declared, not in the archive
    FlipAnalyticByte = 2,       // the last byte's lowest bit inverted after the identity was taken
    OtherDefinition = 3,        // the analytic member of the fixture box with its own identities
    AnalyticForAnySources = 4,  // the analytic member and its declaration whatever the sources say
    QuarterTurnHeadings = 5,    // outside fifteen-degree mode, one heading every 90 degrees
    DanglingAnalyticState = 6,  // the declaration even without an analytic member
};

// The "sources" value declaring the fixture's generated cylinder (680 mm long, 520 mm across,
// laid down), created once per process.
const std::string& gGeneratedCylinderFixtureSources();

// A version 3 archive whose grids are baked for the first quarter turn only, as three bases 30
// degrees apart (or six 15 degrees apart), every heading naming the base of its angle modulo 90
// degrees, revision "synthetic-v3". With the generated cylinder sources (or a mutation forcing
// it) the asset carries the analytic member and its "states" declaration. Throws
// std::runtime_error "synthetic analytic fixture could not encode" or "synthetic version 3 ZIP
// member write failed".
std::vector<std::uint8_t> gGeometryPackageV3Fixture(const std::string& orientationsJson, bool qMisnameFirstSearchMember,
                                                    bool qExtraVoxelMember, bool qNarrowThirtyDegreeBase,
                                                    bool qUniformBases, const std::string& sourcesJson,
                                                    const std::string& sourceToMountJson,
                                                    TqV3AnalyticFixtureMutation mutation, bool qFifteenDegreeSteps);

// The fifteen-degree archive of an imported box with the identity matrix and no fault.
std::vector<std::uint8_t> gGeometryPackageV3FifteenDegreeFixture(bool qNarrowThirtyDegreeBase);

}  // namespace zarncli
