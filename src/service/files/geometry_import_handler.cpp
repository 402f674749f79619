// "geometry.import": copies an archive the user picked into the geometry library folder once it
// has been decoded and checked, and tells the client the identity and bounds of the asset it
// holds. Nothing resident changes; molds pick the asset up at their next load or save.
#include <cstdlib>
#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "geometry/archive_reader.h"
#include "geometry/geometry_library.h"
#include "service/files/file_error_params.h"
#include "service/files/file_handlers.h"
#include "service/serve_params.h"

namespace zarncli {

namespace {

constexpr std::string_view kImport = "geometry.import";

std::string gImportResultJson(const TqGeometryAsset& asset, bool qAlreadyPresent) {
    const TqGeometryMesh& mesh = asset.collisionMesh;
    std::string out = R"({"schema":"zarn.geometry.import.v1","assetId":")";
    out += gJsonEscape(asset.assetId);
    out += R"(","revision":")";
    out += gJsonEscape(asset.revision);
    out += R"(","alreadyPresent":)";
    out += qAlreadyPresent ? "true" : "false";
    out += R"(,"boundsMm":{"minXMm":)" + gServeJsonDouble(mesh.minX);
    out += ",\"minYMm\":" + gServeJsonDouble(mesh.minY);
    out += ",\"minZMm\":" + gServeJsonDouble(mesh.minZ);
    out += ",\"maxXMm\":" + gServeJsonDouble(mesh.maxX);
    out += ",\"maxYMm\":" + gServeJsonDouble(mesh.maxY);
    out += ",\"maxZMm\":" + gServeJsonDouble(mesh.maxZ);
    out += "},\"maxSurfaceDeviationMm\":" + gServeJsonDouble(mesh.maxSurfaceDeviationMm);
    out += '}';
    return out;
}

}  // namespace

std::string gHandleServeGeometryImport(std::string_view frame, const TqServeJsonReader& reader,
                                       const std::string& idText, const TqServeJsonValue& params) {
    std::string path;
    if (std::string refused = gServeTextParamRefusal(idText, frame, reader, params, "path", path); !refused.empty()) {
        return refused;
    }

    // Checked before the path is looked at, so that an engine without a library touches nothing.
    const char* library = std::getenv("ZARN_GEOMETRY_LIBRARY_DIR");
    if (library == nullptr || *library == '\0') {
        return gServeError(idText, "geometry_library_unavailable", "The desktop geometry library is not configured",
                           gServeOperationParams(kImport));
    }
    try {
        // A zero byte would end the name early for the system and open another file.
        if (path.find('\0') != std::string::npos) throw std::runtime_error("cannot open geometry asset package");
        const std::vector<std::uint8_t> bytes = gGeometryPackageFileBytes(path);
        bool qAlreadyPresent = false;
        const std::shared_ptr<const TqGeometryAsset> asset = gAddGeometryLibraryArchive(bytes, qAlreadyPresent);
        return "{\"id\":" + idText + ",\"result\":" + gImportResultJson(*asset, qAlreadyPresent) + "}";
    } catch (const std::exception& error) {
        return gServeError(idText, "geometry_import_failed", error.what(), gServeOperationParams(kImport));
    }
}

}  // namespace zarncli
