/*
 * Builds a temporary geometry library with one imported shell in it, and writes the JSON that
 * refers to that shell. The constructor sets the folder, then the environment variable, then adds
 * the archive; the destructor undoes the first two. The text functions only join strings, so the
 * asset id has to come from a living library object.
 */
#include "support/imported_case_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "geometry/geometry_library.h"
#include "support/archive_builder.h"

namespace zarntest {

TqImportedGeometryLibrary::TqImportedGeometryLibrary()
    : folder_(std::filesystem::temp_directory_path() / ("zarn-imported-case-" + std::to_string(::getpid()))) {
    // Clears what an earlier process with the same pid may have left behind.
    std::filesystem::remove_all(folder_);
    ::setenv("ZARN_GEOMETRY_LIBRARY_DIR", folder_.c_str(), 1);
    // The sample archive carries no revision; a case mold must name one, so the manifest gets one
    // and the archive is sealed again under its new id.
    TqGeometryArchiveParts parts = gImportedArchiveParts();
    // Puts the revision in front of the "units" key, which is written back so the manifest keeps
    // it.
    oReplaceOnce(parts.manifest, "\"units\"",
                 std::string("\"revision\": \"") + kImportedShellRevision + "\",\n  \"units\"");
    oSealGeometryArchive(parts);
    bool qAlreadyPresent = false;
    asset_ = zarncli::gAddGeometryLibraryArchive(gGeometryArchiveBytes(parts), qAlreadyPresent);
    // Stops at once, since later tests would otherwise fail far from the cause.
    if (asset_ == nullptr || asset_->revision != kImportedShellRevision) {
        throw std::logic_error("the imported shell did not enter the library with its revision");
    }
}

TqImportedGeometryLibrary::~TqImportedGeometryLibrary() {
    ::unsetenv("ZARN_GEOMETRY_LIBRARY_DIR");
    // The error code overload reports failure without throwing, which a destructor must not do.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string gImportedCaseJson(const std::string& assetId, const std::string& revision,
                              const std::string& nativeMoldJson) {
    // Arguments are pasted in unescaped, so the native mold must be one complete JSON object.
    return R"({"schema":"zarn.layout.case.v3","options":{"language":"en"},"factory":{"armSpecs":[{"model":"Sample-2600",)"
           R"("armType":"Straight","straightSpiderDiameterMm":2600,"rotationEnvelopeDiameterMm":3000,)"
           R"("centerDeadHeightMm":400}],"machines":[{"machineId":"M1","arms":[{"armId":"A","jTqArmSpec":0}]}],)"
           R"("molds":[)" +
           nativeMoldJson +
           R"(,)"
           R"({"name":"Shell","footprintXMm":100,"footprintZMm":100,"heightMm":100,"weightKg":5,"geometryAssetId":")" +
           assetId + R"(","geometryAssetRevision":")" + revision +
           R"("}]},"request":{"arm":{"iTqMachine":0,"iArm":0},"begin":{"placements":[{"iTqMold":0,"angleMilliDeg":0}]},)"
           R"("change":{"addITqMolds":[1]}}})";
}

std::string gImportedRectJson(int xMm, int yMm, int angleMilliDeg) {
    // Both sides stay 110 mm whatever angle is given.
    const std::string side = std::to_string(kImportedShellSideMm);
    return R"({"moldIndex":1,"xMm":)" + std::to_string(xMm) + R"(,"yMm":)" + std::to_string(yMm) + R"(,"wMm":)" + side +
           R"(,"hMm":)" + side + R"(,"angleMilliDeg":)" + std::to_string(angleMilliDeg) + "}";
}

}  // namespace zarntest
