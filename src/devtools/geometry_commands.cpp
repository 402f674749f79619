/*
 * Runs two commands on one geometry archive: one loads it and prints a summary, the other also
 * derives a voxel row for a given angle and reports on it. Both take the archive path from word 3
 * and choose between JSON and plain text at the end. Options are found by a shared word scan, and
 * angles pass through one parser that accepts values below a full turn. The optional dump runs
 * after the preparation and before the printing, so a failed dump leaves standard output empty.
 * The printers write to std::wcout and change its formatting as they go, so the order of their
 * insertions matters.
 */
#include "devtools/geometry_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "devtools/cli_args.h"
#include "devtools/cli_files.h"
#include "foundation/json_write.h"
#include "foundation/utf8.h"
#include "geometry/archive_reader.h"
#include "geometry/geometry_library.h"
#include "geometry/voxel_member.h"
#include "service/host/version_document.h"

namespace zarncli {
namespace {

// 360 degrees in thousandths of a degree. It is the exclusive upper bound: 359999 is the largest
// angle accepted.
constexpr std::int32_t kFullTurnMilliDeg = 360000;

// The preparation is a developer's look at one heading, so it runs with the engine's own
// ceilings rather than a request's.
constexpr TqImportedAnglePreparationLimits kPrepareAngleLimits{.maxSourceOccupiedCells = 4000000,
                                                               .maxOutputCells = 64000000,
                                                               .maxAabbCandidateCells = 16000000,
                                                               .maxOutputBytes = 268435456,
                                                               .cancel = nullptr,
                                                               .cancelArgument = nullptr};

// Words 0 to 2 are the program, the area and the command, so the scan starts at 3. The bound i + 1
// < count means that an option standing as the last word, with no value after it, counts as
// absent. A null value word comes back as an empty string, which keeps nullptr for "absent" alone.
// The result points into `words` or at a literal, so the caller frees nothing.
const wchar_t* gOptionValue(int count, const wchar_t* const* words, std::wstring_view name) {
    for (int i = 3; i + 1 < count; ++i) {
        if (words[i] != nullptr && name == words[i]) return words[i + 1] != nullptr ? words[i + 1] : L"";
    }
    return nullptr;
}

// `word` must not be null, since it is converted to a string view; both callers test for that
// first.
std::int32_t gAngleValue(const wchar_t* word, std::wstring_view name) {
    std::int32_t angle = 0;
    if (!qTryParseGeometryAngle(word, angle)) {
        throw std::runtime_error(gUtf8FromWide(name) + " requires an integer in [0, 360000)");
    }
    return angle;
}

std::wstring gQuotedUtf8(const std::string& text) { return gJsonQuote(gWideFromUtf8(text)); }

// Runs only for an archive that has loaded, which is why "valid" is a constant true. JSON numbers
// need a point and no digit grouping, so the locale call comes before the first number.
void oPrintValidationJson(const TqGeometryAsset& asset) {
    std::wostream& out = std::wcout;
    oUseJsonLocale(out);
    const TqGeometryMesh& mesh = asset.collisionMesh;
    out << L"{\"schema\":\"zarn.geometry.validation.v1\",\"valid\":true,\"assetId\":" << gQuotedUtf8(asset.assetId)
        << L",\"revision\":" << gQuotedUtf8(asset.revision);
    // Seventeen significant digits are enough to read an IEEE double back exactly. The setting
    // stays on the stream after this function returns.
    out << std::setprecision(17);
    out << L",\"boundsMm\":{\"minXMm\":" << mesh.minX << L",\"minYMm\":" << mesh.minY << L",\"minZMm\":" << mesh.minZ
        << L",\"maxXMm\":" << mesh.maxX << L",\"maxYMm\":" << mesh.maxY << L",\"maxZMm\":" << mesh.maxZ
        << L"},\"maxSurfaceDeviationMm\":" << mesh.maxSurfaceDeviationMm << L",\"orientationsMilliDeg\":[";
    // The comma goes before each element but the first, so an asset without orientations gives a
    // valid empty array.
    for (std::size_t i = 0; i < asset.orientations.size(); ++i) {
        out << (i == 0 ? L"" : L",") << asset.orientations[i].angleMilliDeg;
    }
    out << L"],\"shapeDefinitionId\":" << gQuotedUtf8(asset.shapeDefinitionId) << L",\"shapeDefinitionSha256\":"
        << gQuotedUtf8(asset.shapeDefinitionSha256) << L",\"authoritative\":" << gBoolWord(asset.qAuthoritative)
        << L",\"vertexCount\":" << mesh.vertices.size() << L",\"triangleCount\":" << mesh.triangles.size() << L"}\n";
}

void oPrintValidationText(const TqGeometryAsset& asset) {
    std::wostream& out = std::wcout;
    out << L"valid: true\n"
        << L"assetId: " << gWideFromUtf8(asset.assetId) << L"\n"
        << L"revision: " << gWideFromUtf8(asset.revision) << L"\n"
        << L"authoritative: " << gBoolWord(asset.qAuthoritative) << L"\n"
        << L"mesh: " << asset.collisionMesh.vertices.size() << L" vertices, " << asset.collisionMesh.triangles.size()
        << L" triangles\n";
}

// Strings go through gQuotedUtf8, which escapes them for JSON, while counts and angles are written
// bare. The fixed notation and the precision of 3 set for elapsedMs are still in force when the
// search level is written, so moving that field changes how later numbers look.
void oPrintPreparationJson(const TqGeometryAsset& asset, const TqImportedAnglePreparation& p, double elapsedMs) {
    std::wostream& out = std::wcout;
    oUseJsonLocale(out);
    out << L"{\"schema\":\"zarn.imported-angle-preparation.v1\",\"status\":"
        << gQuotedUtf8(gTqImportedAnglePreparationStatusKey(p.status)) << L",\"assetId\":" << gQuotedUtf8(asset.assetId)
        << L",\"assetRevision\":" << gQuotedUtf8(asset.revision) << L",\"targetAngleMilliDeg\":"
        << p.targetAngleMilliDeg << L",\"sourceOrientationMilliDeg\":" << p.sourceOrientationMilliDeg
        << L",\"sourceGridAngleMilliDeg\":" << p.sourceGridAngleMilliDeg << L",\"derivedGridAngleMilliDeg\":"
        << p.derivedGridAngleMilliDeg << L",\"deltaAngleMilliDeg\":" << p.deltaAngleMilliDeg
        << L",\"transformerVersion\":" << gQuotedUtf8(p.transformerVersion) << L",\"angleKernelVersion\":"
        << gQuotedUtf8(p.angleKernelVersion) << L",\"workKey\":" << gQuotedUtf8(p.workKey)
        << L",\"authorityFingerprint\":" << gQuotedUtf8(p.authorityFingerprint) << L",\"diagnostic\":"
        << gQuotedUtf8(p.diagnostic) << L",\"elapsedMs\":" << std::fixed << std::setprecision(3) << elapsedMs << L",";
    oEmitImportedAngleLevelJson(L"search", p.search);
    out << L",";
    oEmitImportedAngleLevelJson(L"refine", p.refine);
    out << L"}\n";
}

// A shorter report than the JSON form: the two levels, the grid angles and the diagnostic text are
// left out.
void oPrintPreparationText(const TqImportedAnglePreparation& p, double elapsedMs) {
    std::wostream& out = std::wcout;
    out << L"status: " << gWideFromUtf8(gTqImportedAnglePreparationStatusKey(p.status)) << L"\n"
        << L"targetAngleMilliDeg: " << p.targetAngleMilliDeg << L"\n"
        << L"sourceOrientationMilliDeg: " << p.sourceOrientationMilliDeg << L"\n"
        << L"workKey: " << gWideFromUtf8(p.workKey) << L"\n"
        << L"authorityFingerprint: " << gWideFromUtf8(p.authorityFingerprint) << L"\n"
        << L"elapsedMs: " << std::fixed << std::setprecision(3) << elapsedMs << L"\n";
}

// Gives a parent that cannot be made and a folder that already exists the same message.
[[noreturn]] void oRefuseDumpFolder() {
    throw std::runtime_error("derived-row dump directory must be a new writable path");
}

// The folder word without trailing slashes, so that "out/" names the folder "out" itself.
std::filesystem::path gDumpFolderPath(const std::wstring& word) {
    // With the slash kept, the parent path of "out/" would be "out" itself; it would be created as
    // a parent and the later mkdir would then fail on it. The size test in the loop leaves "/" as
    // it is instead of emptying it.
    std::string text = gUtf8FromWide(word);
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return std::filesystem::path(text);
}

// The derived names are content names the preparation made; they must stay plain file names
// inside the folder whatever they hold.
bool qPlainFileName(const std::string& name) {
    // A slash could lead out of the folder, "." and ".." name folders, and a NUL would cut the
    // name short when it is passed on as a C string.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

// Both tests come before the assignment, so a refused text leaves `out` untouched. For example,
// "90000" gives 90000, while "-1" becomes 4294967295 in the unsigned comparison and is refused
// like "360000".
bool qTryParseGeometryAngle(std::wstring_view text, std::int32_t& out) {
    int value = 0;
    if (!qTryParseWholeInt(text, value)) return false;
    // Compared unsigned, so every negative number but -0 falls outside the turn.
    if (static_cast<std::uint32_t>(value) >= static_cast<std::uint32_t>(kFullTurnMilliDeg)) return false;
    out = value;
    return true;
}

std::int32_t gRequiredGeometryAngleArg(int count, const wchar_t* const* words, std::wstring_view name) {
    const wchar_t* word = gOptionValue(count, words, name);
    if (word == nullptr) throw std::runtime_error("missing required " + gUtf8FromWide(name));
    return gAngleValue(word, name);
}

// -1 can stand for "absent" because the parser never yields a negative angle.
std::int32_t gOptionalGeometryAngleArg(int count, const wchar_t* const* words, std::wstring_view name) {
    const wchar_t* word = gOptionValue(count, words, name);
    return word == nullptr ? -1 : gAngleValue(word, name);
}

// An option given with an empty value looks the same as an absent one, and the prepare command
// then makes no dump.
std::wstring gOptionalGeometryPathArg(int count, const wchar_t* const* words, std::wstring_view name) {
    const wchar_t* word = gOptionValue(count, words, name);
    return word == nullptr ? std::wstring() : std::wstring(word);
}

// Writes one member without a comma before or after it; the caller supplies the separators and the
// enclosing braces.
void oEmitImportedAngleLevelJson(std::wstring_view name, const TqImportedAnglePreparedLevel& level) {
    std::wostream& out = std::wcout;
    const TqImportedAngleLevelMetrics& m = level.metrics;
    out << gJsonQuote(name) << L":{\"sourceManifestMember\":" << gQuotedUtf8(level.sourceManifestMember)
        << L",\"sourceContentMember\":" << gQuotedUtf8(level.sourceContentMember) << L",\"derivedContentMember\":"
        << gQuotedUtf8(level.derivedContentMember) << L",\"cellSizeMm\":" << level.derivedGrid.cellSizeMm
        << L",\"sourceOccupiedCellCount\":" << m.sourceOccupiedCellCount << L",\"targetOccupiedCellCount\":"
        << m.targetOccupiedCellCount << L",\"aabbCandidateCellCount\":" << m.aabbCandidateCellCount
        << L",\"separatingAxisDiscardCount\":" << m.separatingAxisDiscardCount << L",\"outputCellCount\":"
        << m.outputCellCount << L",\"outputByteCount\":" << m.outputByteCount
        << L",\"maxTransformIntervalWidthNumerator\":" << m.maxTransformIntervalWidthNumerator
        << L",\"transformIntervalScaleBits\":" << m.transformIntervalScaleBits;
    out << std::setprecision(17) << L",\"maxTransformIntervalWidthMm\":" << m.gMaxTransformIntervalWidthMm() << L"}";
}

// Works in the order check names, make folder, write files, report, so that each failure has as
// little as possible to undo.
void oDumpImportedAngleLevels(const std::wstring& folderWord, const TqImportedAnglePreparation& preparation) {
    const std::filesystem::path folder = gDumpFolderPath(folderWord);
    const TqImportedAnglePreparedLevel* levels[] = {&preparation.search, &preparation.refine};
    for (const TqImportedAnglePreparedLevel* level : levels) {
        // Both names are checked before anything is created, so a bad second name leaves no folder
        // behind.
        if (!qPlainFileName(level->derivedContentMember)) {
            throw std::logic_error("a prepared level has no plain derived content name");
        }
    }
    // The error_code overload reports failure without a filesystem exception, so it ends in the
    // same refusal as mkdir. For "a/b/out" this step makes "a/b"; a bare "out" has no parent and
    // skips it.
    std::error_code error;
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), error);
    // One mkdir that fails on an existing name: no check-then-create window for another writer.
    if (error || ::mkdir(folder.c_str(), 0755) != 0) oRefuseDumpFolder();
    // Holds only files whose write has returned, so the cleanup below does not unlink a name this
    // call failed to create. If both levels had the same name, the exclusive second write would
    // throw and the first file would be removed.
    std::vector<std::filesystem::path> written;
    try {
        for (const TqImportedAnglePreparedLevel* level : levels) {
            const std::filesystem::path file = folder / level->derivedContentMember;
            oWriteNewFileBytes(file, gEncodeGeometryVoxelGrid(level->derivedGrid));
            written.push_back(file);
        }
    } catch (...) {
        // The results of unlink and rmdir are ignored so that the writer's exception is the one
        // that leaves. rmdir removes only an empty folder, and parents created above stay.
        for (const std::filesystem::path& file : written) ::unlink(file.c_str());
        ::rmdir(folder.c_str());
        throw;
    }
    // Reported after both writes have succeeded, so no "wrote" line names a file that the cleanup
    // removed.
    for (const std::filesystem::path& file : written) oPrintDiagnosticLine(L"wrote " + gWideFromUtf8(file.string()));
}

int oRunGeometryValidate(int count, const wchar_t* const* words) {
    const std::wstring path = gRequiredPathArg(count, words, 3, L"<asset.zarngeom>");
    const std::shared_ptr<const TqGeometryAsset> asset = gLoadGeometryPackage(path);
    if (qJsonArg(count, words)) {
        oPrintValidationJson(*asset);
    } else {
        oPrintValidationText(*asset);
    }
    return 0;
}

// All options are read before the archive is loaded, so a missing or bad angle fails without the
// cost of reading it.
int oRunGeometryPrepareAngle(int count, const wchar_t* const* words) {
    const std::wstring path = gRequiredPathArg(count, words, 3, L"<asset.zarngeom>");
    const std::int32_t target = gRequiredGeometryAngleArg(count, words, L"--angle-mdeg");
    const std::int32_t source = gOptionalGeometryAngleArg(count, words, L"--source-angle-mdeg");
    const std::wstring dumpFolder = gOptionalGeometryPathArg(count, words, L"--dump-dir");
    const std::shared_ptr<const TqGeometryAsset> asset = gLoadGeometryPackage(path);

    // A steady clock is not moved by changes to the system time. The span covers the preparation
    // alone, not the loading or the dump.
    const auto started = std::chrono::steady_clock::now();
    const TqImportedAnglePreparation preparation = gPrepareTqImportedAngle(*asset, target, source, kPrepareAngleLimits);
    const auto finished = std::chrono::steady_clock::now();
    // Nanoseconds divided by a million keep the fraction: 1234567 ns is 1.234567 ms, printed as
    // 1.235.
    const double elapsedMs =
        static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(finished - started).count()) /
        1000000.0;

    if (!dumpFolder.empty()) {
        // A catalogue angle is refused here too, although without a dump it counts as success in
        // the exit status below.
        if (preparation.status != TqImportedAnglePreparationStatus::Ready) {
            throw std::runtime_error("only a prepared derived row can be dumped");
        }
        oDumpImportedAngleLevels(dumpFolder, preparation);
    }
    if (qJsonArg(count, words)) {
        oPrintPreparationJson(*asset, preparation, elapsedMs);
    } else {
        oPrintPreparationText(preparation, elapsedMs);
    }
    return preparation.status == TqImportedAnglePreparationStatus::Ready ||
                   preparation.status == TqImportedAnglePreparationStatus::CatalogueAngle
               ? 0
               : 1;
}

}  // namespace zarncli
