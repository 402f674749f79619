// geometry.import in process: the unconfigured library answered before the file is looked at,
// files that are no archive, an import repeated, a library file that holds another asset, and
// params that are the client's mistake.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "geometry/archive_reader.h"
#include "service/files/file_handlers.h"
#include "support/archive_builder.h"
#include "support/params_request.h"
#include "support/temp_folder.h"

namespace geometry_import_handler_test {
namespace {

using nlohmann::json;

// Sends the params the way a request brings them: dumped to text, parsed by the service's reader,
// then handed over with that text. The id is passed as JSON text, so "7" comes back as the number
// 7.
json gImport(const json& params) {
    const std::string frame = params.dump();
    const TqServeJsonReader reader{frame};
    std::uint64_t at = 0;
    const TqServeJsonValue value = reader.gParseValue(at, 0);
    return json::parse(zarncli::gHandleServeGeometryImport(frame, reader, "7", value));
}

std::vector<std::string> gFileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    // With the error code overload a folder that does not exist gives an empty list instead of an
    // exception. The order of entries is unspecified, so a check on more than one name would have
    // to sort them.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

class GeometryImport : public ::testing::Test {
protected:
    // The setting belongs to the whole process, so these tests cannot run side by side in one
    // process, and TearDown clears it for the tests that follow.
    void SetUp() override { ::setenv("ZARN_GEOMETRY_LIBRARY_DIR", library.c_str(), 1); }
    void TearDown() override { ::unsetenv("ZARN_GEOMETRY_LIBRARY_DIR"); }

    // The archive is written beside the library folder, not into it, so it does not show up in the
    // library's listing.
    std::filesystem::path gArchiveFile(const std::string& name, const zarntest::TqGeometryArchiveParts& parts) const {
        const std::vector<std::uint8_t> bytes = zarntest::gGeometryArchiveBytes(parts);
        zarntest::oWriteTestFile(folder / name, std::string(bytes.begin(), bytes.end()));
        return folder / name;
    }

    // Must stay declared before library, whose initializer uses it; members are initialized in the
    // order of declaration.
    zarntest::TqTempFolder folder;
    std::filesystem::path library = folder / "lib" / "geometry";  // not there until an import
};

TEST_F(GeometryImport, WithoutALibraryNothingIsLookedAt) {
    // Null stands for a variable not set and "" for one set to nothing; both must give the same
    // answer. The cast gives the two list elements one type, which the loop needs to deduce it.
    for (const char* setting : {static_cast<const char*>(nullptr), ""}) {
        if (setting == nullptr) {
            ::unsetenv("ZARN_GEOMETRY_LIBRARY_DIR");
        } else {
            ::setenv("ZARN_GEOMETRY_LIBRARY_DIR", setting, 1);
        }
        // The file named does not exist. Had the handler tried it first, the code would be
        // geometry_import_failed, as in the next test.
        EXPECT_EQ(gImport({{"path", (folder / "absent.zarngeom").string()}}),
                  json::parse(R"({"id":7,"error":{"code":"geometry_library_unavailable",)"
                              R"("message":"The desktop geometry library is not configured",)"
                              R"("params":{"operation":"geometry.import"}}})"));
    }
}

TEST_F(GeometryImport, RefusesWhatIsNoArchiveAndWritesNothing) {
    // Five bytes pass the size check and fail as an archive, while the empty file already fails on
    // its size.
    zarntest::oWriteTestFile(folder / "five.zarngeom", "hello");
    zarntest::oWriteTestFile(folder / "empty.zarngeom", "");
    // An ordinary open of a pipe without a writer blocks, so a handler that did that would hang
    // here instead of answering.
    ASSERT_EQ(::mkfifo((folder / "pipe.zarngeom").c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {(folder / "absent.zarngeom").string(), "cannot open geometry asset package"},
        {(folder / "five.zarngeom").string(), "geometry asset is not a readable ZIP archive"},
        {(folder / "empty.zarngeom").string(), "geometry asset package size is outside the runtime limit"},
        {folder.path().string(), "geometry asset package size is outside the runtime limit"},
        {(folder / "pipe.zarngeom").string(), "geometry asset package size is outside the runtime limit"},
        // Cut at the zero byte, the name would be the five-byte file's.
        {(folder / "five.zarngeom").string() + std::string(1, '\0') + "x", "cannot open geometry asset package"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The dump writes the zero byte of the last path as an escape, so the whole name reaches
        // the handler.
        const json answer = gImport({{"path", c.path}});
        EXPECT_EQ(answer["error"]["code"], "geometry_import_failed");
        EXPECT_EQ(answer["error"]["message"], c.message);
        EXPECT_EQ(answer["error"]["params"], json({{"operation", "geometry.import"}}));
    }
    // Holds whether the library folder was never made or is there and empty.
    EXPECT_TRUE(gFileNames(library).empty());
}

TEST_F(GeometryImport, ASecondImportFindsTheAssetThere) {
    const std::filesystem::path archive = gArchiveFile("shell.bin", zarntest::gImportedArchiveParts());
    const json first = gImport({{"path", archive.string()}});
    ASSERT_TRUE(first.contains("result")) << first;
    const json& result = first["result"];
    EXPECT_EQ(result["schema"], "zarn.geometry.import.v1");
    EXPECT_EQ(result["alreadyPresent"], false);
    const std::string id = result["assetId"];
    // Seven is the length of the prefix, so substr(7) below leaves the bare hash that names the
    // library file.
    ASSERT_EQ(id.substr(0, 7), "sha256:");
    // The width is taken from the two bounds, so it does not matter where the shell lies.
    EXPECT_EQ(result["boundsMm"]["maxXMm"].get<double>() - result["boundsMm"]["minXMm"].get<double>(), 100.0);
    EXPECT_TRUE(result.contains("maxSurfaceDeviationMm"));
    EXPECT_EQ(gFileNames(library), std::vector<std::string>{id.substr(7) + ".zarngeom"});

    const json second = gImport({{"path", archive.string()}});
    // A copy of the first answer with one flag turned: the id, the bounds and all else must be the
    // same on the repeat.
    json expected = first;
    expected["result"]["alreadyPresent"] = true;
    EXPECT_EQ(second, expected);
    EXPECT_EQ(gFileNames(library), std::vector<std::string>{id.substr(7) + ".zarngeom"});  // no ".tmp." left
    // The library holds the archive byte for byte, under a name made from the id and not from
    // shell.bin.
    EXPECT_EQ(zarntest::gTestFileBytes(library / (id.substr(7) + ".zarngeom")), zarntest::gTestFileBytes(archive));
}

TEST_F(GeometryImport, ALibraryFileOfAnotherAssetIsAConflict) {
    const std::filesystem::path shell = gArchiveFile("shell.bin", zarntest::gImportedArchiveParts());
    const std::filesystem::path box = gArchiveFile("box.bin", zarntest::gGeneratedArchiveParts());
    // Loading the bytes directly gives the id without an import, and so the file name the import
    // will want.
    const std::string shellId =
        zarncli::gLoadGeometryPackageBytes(zarncli::gGeometryPackageFileBytes(shell.string()))->assetId;
    std::filesystem::create_directories(library);
    const std::filesystem::path target = library / (shellId.substr(7) + ".zarngeom");
    // The box now stands under the shell's name. Going by the name alone, the import would report
    // the shell as already present.
    std::filesystem::copy_file(box, target);

    const json answer = gImport({{"path", shell.string()}});
    EXPECT_EQ(answer["error"]["code"], "geometry_import_failed");
    EXPECT_EQ(answer["error"]["message"], "geometry library contains a conflicting asset file");
    // The file that was there is left as it was, not replaced by the shell.
    EXPECT_EQ(zarntest::gTestFileBytes(target), zarntest::gTestFileBytes(box));
}

// A path lacking, or params and path of the wrong JSON kind, are answered before the library
// is looked at.
TEST_F(GeometryImport, AMissingOrMistypedPathIsAClientMistake) {
    // A path that is absent is answered by the rule it breaks; a path of the wrong kind gets the
    // reason from the JSON reader instead.
    EXPECT_EQ(gImport(json::object()),
              json::parse(R"({"id":7,"error":{"code":"invalid_params","message":"path is required",)"
                          R"("params":{"path":"$.params.path","rule":"required"}}})"));
    const struct {
        // The extra braces in the rows make an object with one member; a lone pair in braces would
        // become an array of two.
        json params;
        const char* path;
        const char* reason;
    } cases[] = {
        {"x", "$.params", "JSON value must be an object"},
        {json::array(), "$.params", "JSON value must be an object"},
        {{{"path", 5}}, "$.params.path", "expected json string"},
        {{{"path", json::array({"a.zarngeom"})}}, "$.params.path", "expected json string"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gImport(c.params), json::parse(zarntest::gWrongKindAnswer("7", c.path, c.reason))) << c.params;
    }
    // The parent of the library folder is checked, so not even the first folder on the way may
    // have been made.
    EXPECT_FALSE(std::filesystem::exists(folder / "lib"));
}

}  // namespace
}  // namespace geometry_import_handler_test
