// geometry.import through `zarncli serve`: an archive imported twice into a library folder that
// the first import creates, with a file that is no archive in between, in one process.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "support/archive_builder.h"
#include "support/process_runner.h"
#include "support/temp_folder.h"

namespace zarntest {
namespace serve_geometry_import_test {
namespace {

using nlohmann::json;

// The newline ends the frame, so several of these strings can be joined into one standard input
// and still be read as separate requests.
std::string gImportFrame(int id, const std::filesystem::path& path) {
    return json({{"id", id}, {"method", "geometry.import"}, {"params", {{"path", path.string()}}}}).dump() + "\n";
}

TEST(ServeGeometryImport, ImportsOnceAndThenFindsTheAsset) {
    const TqTempFolder folder;
    const std::vector<std::uint8_t> bytes = gGeometryArchiveBytes(gImportedArchiveParts());
    // The string is built from the iterator range, so a zero byte inside the archive does not cut
    // the file short.
    oWriteTestFile(folder / "shell.zarngeom", std::string(bytes.begin(), bytes.end()));
    oWriteTestFile(folder / "text.zarngeom", "hello");
    const std::filesystem::path library = folder / "library";
    // All three requests go to one process: the third meets the library the first one filled,
    // after the refusal of the second.
    const TqProcessResult result =
        gRunServe(gImportFrame(1, folder / "shell.zarngeom") + gImportFrame(2, folder / "text.zarngeom") +
                      gImportFrame(3, folder / "shell.zarngeom"),
                  {{"ZARN_GEOMETRY_LIBRARY_DIR", library.string()}});
    const std::vector<std::string> lines = gServeAnswerLines(result);
    // Three requests give four lines, because one line precedes the answers; the answer to request
    // n is therefore lines[n]. The assertion stops the test before a missing line is indexed.
    ASSERT_EQ(lines.size(), 4u) << result.stderrText;
    const json first = json::parse(lines[1]);
    ASSERT_TRUE(first.contains("result")) << lines[1];
    EXPECT_EQ(first["result"]["alreadyPresent"], false);
    EXPECT_EQ(lines[2], R"({"id":2,"error":{"code":"geometry_import_failed",)"
                        R"("message":"geometry asset is not a readable ZIP archive",)"
                        R"("params":{"operation":"geometry.import"}}})");
    // The third answer must equal the first byte for byte except for the flag and the id. The
    // counts 22 and 7 are the lengths of the texts searched for; if either is absent, replace
    // throws and the test fails.
    std::string again = lines[1];
    again.replace(again.find("\"alreadyPresent\":false"), 22, "\"alreadyPresent\":true");
    again.replace(again.find("{\"id\":1"), 7, "{\"id\":3");
    EXPECT_EQ(lines[3], again);
    // The library names its file after the asset id without its first seven characters.
    const std::string id = first["result"]["assetId"];
    EXPECT_TRUE(std::filesystem::is_regular_file(library / (id.substr(7) + ".zarngeom")));
    EXPECT_EQ(result.exitStatus, 0);
}

}  // namespace
}  // namespace serve_geometry_import_test
}  // namespace zarntest
