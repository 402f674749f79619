// Synthetic archives through the archive reader: what a valid archive carries onto the asset and
// the mold, and what it must refuse. Only the groups of loads below catch, and only standard
// exceptions; after a group's handler the section goes on with the next group.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "factory/mold.h"
#include "foundation/utf8.h"
#include "geometry/archive_reader.h"
#include "geometry/geometry_library.h"
#include "selfcheck/geometry/archive_expectations.h"
#include "selfcheck/geometry/asset_archive_sections.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/synthetic_archives.h"

namespace zarncli {

namespace {

// Keeps the closed, watertight box but drops the authoritative claim, so the coverage checks below
// can switch the masks on and off without that claim getting in the way.
constexpr const char* kNonAuthoritativeValidation =
    R"({"authoritative":false,"closedComponentCount":1,"maxSurfaceDeviationMm":0,"openComponentCount":0,"triangleCount":12,"watertight":true})";

// Each row departs from the valid validation object in the one member its text names.
struct TqValidationDrift {
    // Both pointers refer to string literals, which live as long as the program, so the rows own
    // nothing.
    const char* validation;
    const wchar_t* failure;
};

// The first row says 11 triangles where the others say 12. The fourth leaves out both component
// counts, and the last turns the single component from closed to open, so the total stays 1 while
// the closed count falls to 0. A new row needs only the JSON and its text; the loop at the end of
// the section picks it up.
constexpr TqValidationDrift kValidationDrifts[] = {
    {R"({"authoritative":true,"closedComponentCount":1,"maxSurfaceDeviationMm":0,"openComponentCount":0,"triangleCount":11,"watertight":true})",
     L"manifest triangle count drift from collision.zmesh was accepted"},
    {R"({"authoritative":true,"closedComponentCount":1,"maxSurfaceDeviationMm":0.1,"openComponentCount":0,"triangleCount":12,"watertight":true})",
     L"manifest surface deviation drift from collision.zmesh was accepted"},
    {R"({"authoritative":true,"closedComponentCount":1,"futureProof":true,"maxSurfaceDeviationMm":0,"openComponentCount":0,"triangleCount":12,"watertight":true})",
     L"unknown validation member was accepted"},
    {R"({"authoritative":true,"maxSurfaceDeviationMm":0,"triangleCount":12,"watertight":true})",
     L"manifest without component closure counts was accepted"},
    {R"({"authoritative":true,"closedComponentCount":0,"maxSurfaceDeviationMm":0,"openComponentCount":0,"triangleCount":12,"watertight":true})",
     L"a manifest recording no retained component was accepted"},
    {R"({"authoritative":true,"closedComponentCount":0,"maxSurfaceDeviationMm":0,"openComponentCount":1,"triangleCount":12,"watertight":true})",
     L"an authoritative claim with no closed component was accepted"},
};

// Builds the archive bytes and loads them in one step, with the schema fixed. Nothing is caught
// here, so a refusal travels on to the try block of the calling group.
std::shared_ptr<const TqGeometryAsset> gLoadFixture(bool qCorruptPreview, const char* validation, bool qSolidMasks,
                                                    bool qIncludeRevision) {
    return gLoadGeometryPackageBytes(gGeometryPackageFixture(qCorruptPreview, validation, qSolidMasks,
                                                             qIncludeRevision, std::string(kTqGeometryAssetSchema)));
}

// The record holds wide strings, so the exception's narrow text has to be converted before it can
// be appended.
std::wstring gMessage(const std::exception& error) { return gWideFromUtf8(error.what()); }

}  // namespace

TqCliLayoutTestResult gArchiveLoadingSection() {
    TqCliLayoutTestResult result;
    result.title = L".zarngeom ZIP loading verifies exact members and payload identity";
    std::vector<std::wstring>& errors = result.errors;

    // One handler covers both loads: if the first throws, the check of the package without a
    // revision is skipped and the group leaves a single entry.
    try {
        {
            const auto asset = gLoadFixture(false, kTqSyntheticBoxValidation, true, true);
            if (asset->revision != "synthetic-v1" || !asset->qAuthoritative || !asset->qValidated) {
                errors.push_back(L"valid synthetic .zarngeom metadata did not load");
            }
            if (!asset->qConservativeSolid) {
                errors.push_back(L"solid masks did not grant conservative voxel coverage on load");
            }
            if (asset->closedComponentCount != 1 || asset->openComponentCount != 0) {
                errors.push_back(L"manifest closure tallies did not land on the loaded asset");
            }
        }
        // Same archive as above except for the left-out revision; the loader is expected to fill
        // the gap with the asset ID, so the two fields must be equal.
        const auto unrevised = gLoadFixture(false, kTqSyntheticBoxValidation, true, false);
        if (unrevised->revision != unrevised->assetId) {
            errors.push_back(L"a package without a revision did not use its verified content ID");
        }
    } catch (const std::exception& error) {
        errors.push_back(L"valid synthetic .zarngeom failed: " + gMessage(error));
    }

    // Both loads carry the same non-authoritative validation and differ only in the solid mask
    // switch, so a change in coverage can come only from the masks.
    try {
        // The temporary shared pointer lives until the whole condition has been evaluated, which
        // keeps the asset alive while its flag is read.
        if (gLoadFixture(false, kNonAuthoritativeValidation, false, true)->qConservativeSolid) {
            errors.push_back(L"surface-only masks granted conservative voxel coverage on load");
        }
        if (!gLoadFixture(false, kNonAuthoritativeValidation, true, true)->qConservativeSolid) {
            errors.push_back(L"the loader tied conservative voxel coverage to the authoritative claim");
        }
    } catch (const std::exception& error) {
        errors.push_back(L"a non-authoritative package failed to load: " + gMessage(error));
    }

    // Surface-only masks meet a validation object used elsewhere for valid packages. Here the
    // append follows the load directly, so it runs only when nothing was thrown.
    try {
        (void)gLoadFixture(false, kTqSyntheticBoxValidation, false, true);
        errors.push_back(L"a surface-only package claimed authority in its manifest and loaded");
    } catch (const std::exception& error) {
        // The whole message is compared, not a fragment: a change to the wording in the validator
        // has to be repeated here, or this check reports the wrong reason.
        if (std::string(error.what()) != "geometry asset contract validation failed") {
            errors.push_back(L"a surface-only package was rejected for the wrong reason: " + gMessage(error));
        }
    }

    try {
        TqMold mold;
        oBindGeometryAssetFixture(mold, gLoadFixture(false, kTqSyntheticBoxValidation, true, true));
        // The function gets the mold's revision string and a bare pointer to the asset; the mold's
        // own shared pointer keeps that asset alive during the call.
        oMatchGeometryAssetRevision(mold.geometryAssetRevision, mold.geometryAsset.get());
        if (mold.geometryAssetRevision != "synthetic-v1") {
            errors.push_back(L"loaded geometry revision was not normalized onto the mold");
        }
        // The inner handler swallows the expected refusal. Without it the exception would reach
        // the outer handler and be recorded as a failed valid load.
        try {
            // Binding made the revisions of mold and asset agree, so overwriting the mold's copy
            // creates the mismatch.
            mold.geometryAssetRevision = "stale-revision";
            oMatchGeometryAssetRevision(mold.geometryAssetRevision, mold.geometryAsset.get());
            errors.push_back(L"stale geometry revision was accepted");
        } catch (const std::exception&) {
            // The refusal is the expected outcome.
        }
    } catch (const std::exception& error) {
        errors.push_back(L"valid synthetic .zarngeom failed: " + gMessage(error));
    }

    // The arguments equal those of the first valid load apart from the corruption switch, so the
    // refusal hangs on the changed preview alone.
    try {
        (void)gLoadFixture(true, kTqSyntheticBoxValidation, true, true);
        errors.push_back(L"payload corruption was accepted with a stale asset identity");
    } catch (const std::exception&) {
        // The refusal is the expected outcome.
    }

    // No try block is needed around the loop, because the helper catches standard exceptions
    // itself. Each row adds at most one entry, and an accepted row does not stop the ones after
    // it.
    for (const TqValidationDrift& drift : kValidationDrifts) {
        oExpectGeometryValidationRefused(result, drift.validation, drift.failure);
    }

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
