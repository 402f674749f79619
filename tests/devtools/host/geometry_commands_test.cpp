// `geometry validate` and `geometry prepare-angle` through the built zarn-dev, on the synthetic
// version 1 and version 3 archives: the documents and text lines, the angle words, the refusals
// and the dump folder.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/sha256.h"
#include "foundation/utf8.h"
#include "geometry/archive_reader.h"
#include "selfcheck/geometry/synthetic_archives.h"
#include "support/process_runner.h"
#include "support/temp_folder.h"

namespace zarncli {
namespace geometry_commands_test {
namespace {

namespace fs = std::filesystem;
using zarntest::TqProcessRequest;
using zarntest::TqProcessResult;
using TqBytes = std::vector<std::uint8_t>;

// Runs the built zarn-dev once with `args` as the words after the program name. The result keeps
// the exit status, stdout and stderr apart, so the tests can check that a report and an error
// never share a stream.
TqProcessResult gRunGeometry(std::vector<std::string> args) {
    TqProcessRequest request;
    request.args = std::move(args);
    return zarntest::gRunZarnProgram(ZARN_DEV_PATH, request);
}

using zarntest::gArgsLabel;

// The fixture writes these bytes to box.zarngeom and the box test also loads them in process. The
// expected asset id is therefore taken from the library and not typed in, which relies on repeated
// calls describing the same asset.
TqBytes gBoxArchive() {
    return gGeometryPackageFixture(false, kTqSyntheticBoxValidation, true, true, "zarn.geometry.asset.v3");
}

// Only the sources text varies between calls, so the cylinder and shadow archives differ by that
// input alone.
TqBytes gV3Archive(const std::string& sources) {
    return gGeometryPackageV3Fixture("", false, false, false, false, sources, kTqIdentitySourceToMount,
                                     TqV3AnalyticFixtureMutation::None, false);
}

// The members of a JSON object in the order they were written.
std::vector<std::string> gMemberOrder(const std::string& line) {
    // The ordered_json type keeps members as written, while plain nlohmann::json sorts its keys.
    // With the plain type the order checks would compare an alphabetical list and say nothing
    // about the output.
    std::vector<std::string> keys;
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(line);
    for (const auto& [key, value] : document.items()) keys.push_back(key);
    return keys;
}

// GoogleTest builds a new fixture object for each test, so a test gets its own folder with freshly
// written archives and may add files or dump folders without affecting another test.
class GeometryCommands : public ::testing::Test {
protected:
    void SetUp() override {
        oWrite("box.zarngeom", gBoxArchive());
        oWrite("cylinder.zarngeom", gV3Archive(gGeneratedCylinderFixtureSources()));
        oWrite("shadow.zarngeom", gV3Archive(kTqShadowGeometrySources));
    }
    // The string is built from the iterator range and not from a C string, so zero bytes inside an
    // archive reach the file.
    void oWrite(const std::string& name, const TqBytes& bytes) {
        zarntest::oWriteTestFile(folder / name, std::string(bytes.begin(), bytes.end()));
    }
    std::string path(const std::string& name) const { return (folder / name).string(); }
    // Puts the options after the path in the order given and adds none itself. An empty list
    // therefore yields a command without the required angle, which PrepareAngleWords depends on.
    std::vector<std::string> prepare(std::vector<std::string> more) const {
        std::vector<std::string> args = {"geometry", "prepare-angle", path("shadow.zarngeom")};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    zarntest::TqTempFolder folder;
};

TEST_F(GeometryCommands, ValidatePrintsTheBoxArchive) {
    // Loaded in process purely to learn the asset id that both output forms must print.
    const std::shared_ptr<const TqGeometryAsset> asset = gLoadGeometryPackageBytes(gBoxArchive());
    const TqProcessResult json = gRunGeometry({"geometry", "validate", path("box.zarngeom"), "--json"});
    EXPECT_EQ(json.exitStatus, 0) << json.stderrText;
    EXPECT_EQ(json.stderrText, "");
    // Comparing the whole line fixes the member order, the compact spacing, whole numbers without
    // a decimal point and the single final newline. The box spans 120 by 100 by 80 mm, and its 12
    // triangles are two for each of six faces.
    EXPECT_EQ(json.stdoutText,
              "{\"schema\":\"zarn.geometry.validation.v1\",\"valid\":true,\"assetId\":\"" + asset->assetId +
                  "\",\"revision\":\"synthetic-v1\",\"boundsMm\":{\"minXMm\":-60,\"minYMm\":0,\"minZMm\":-40,"
                  "\"maxXMm\":60,\"maxYMm\":100,\"maxZMm\":40},\"maxSurfaceDeviationMm\":0,"
                  "\"orientationsMilliDeg\":[0,90000,180000,270000],\"shapeDefinitionId\":\"\","
                  "\"shapeDefinitionSha256\":\"\",\"authoritative\":true,\"vertexCount\":8,\"triangleCount\":12}\n");

    const TqProcessResult text = gRunGeometry({"geometry", "validate", path("box.zarngeom")});
    EXPECT_EQ(text.exitStatus, 0);
    EXPECT_EQ(text.stdoutText, "valid: true\nassetId: " + asset->assetId +
                                   "\nrevision: synthetic-v1\nauthoritative: true\nmesh: 8 vertices, 12 triangles\n");
}

TEST_F(GeometryCommands, ValidateNamesTheShapeOfAGeneratedAssetOnly) {
    for (const std::string name : {"cylinder.zarngeom", "shadow.zarngeom"}) {
        // The same sources are loaded in process, so the program's report is compared with what
        // the library reads from an equal archive.
        const std::shared_ptr<const TqGeometryAsset> asset =
            gLoadGeometryPackageBytes(gV3Archive(name == "cylinder.zarngeom" ? gGeneratedCylinderFixtureSources()
                                                                             : kTqShadowGeometrySources));
        // Here --json stands before the path, while the box test puts it after; both orders have
        // to work.
        const TqProcessResult result = gRunGeometry({"geometry", "validate", "--json", path(name)});
        // Stops the test on failure, because parsing an empty stdout below would throw and hide
        // the error text.
        ASSERT_EQ(result.exitStatus, 0) << result.stderrText;
        ASSERT_EQ(zarntest::gLines(result.stdoutText).size(), 1u);
        const nlohmann::json document = nlohmann::json::parse(result.stdoutText);
        EXPECT_EQ(document["shapeDefinitionId"], asset->shapeDefinitionId) << name;
        EXPECT_EQ(document["shapeDefinitionSha256"], asset->shapeDefinitionSha256) << name;
        // Checks both directions: the shadow archive must have an empty shape id and the cylinder
        // a filled one. The two comparisons above would also pass if both ids were empty.
        EXPECT_EQ(asset->shapeDefinitionId.empty(), name == "shadow.zarngeom") << name;
        // Compared as a sequence, so a reordered, repeated or dropped orientation fails as well as
        // a wrong angle.
        std::vector<std::int32_t> stored;
        for (const TqGeometryOrientation& o : asset->orientations) stored.push_back(o.angleMilliDeg);
        EXPECT_EQ(document["orientationsMilliDeg"].get<std::vector<std::int32_t>>(), stored) << name;
        EXPECT_EQ(document["revision"], "synthetic-v3");
        EXPECT_EQ(gMemberOrder(result.stdoutText),
                  (std::vector<std::string>{"schema", "valid", "assetId", "revision", "boundsMm",
                                            "maxSurfaceDeviationMm", "orientationsMilliDeg", "shapeDefinitionId",
                                            "shapeDefinitionSha256", "authoritative", "vertexCount",
                                            "triangleCount"}));
    }
}

TEST_F(GeometryCommands, ARefusedArchivePrintsNothing) {
    zarntest::oWriteTestFile(folder / "text.zarngeom", "hello");
    // Turns the reader's exception into text, so the program's error line can be compared with the
    // library's own message. If the reader accepts a file the result is "loaded", which makes the
    // expected line "error: loaded" and shows up in the failure.
    const auto readerMessage = [](const std::string& file) {
        try {
            gLoadGeometryPackage(gWideFromUtf8(file));
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string("loaded");
    };
    // Three ways to fail: a file that is not an archive, a path that does not exist, and a folder
    // in place of a file.
    for (const std::string& file : {path("text.zarngeom"), path("missing.zarngeom"), folder.path().string()}) {
        for (const char* command : {"validate", "prepare-angle"}) {
            // The angle 46000 is one that prepare-angle accepts for a good archive, so the file is
            // the sole reason for the refusal. The validate command gets the same words and must
            // still answer with the reader's message.
            const std::vector<std::string> args = {"geometry", command, file, "--angle-mdeg", "46000"};
            const TqProcessResult result = gRunGeometry(args);
            EXPECT_EQ(result.stdoutText, "") << gArgsLabel(args);
            EXPECT_EQ(result.stderrText, "error: " + readerMessage(file) + "\n") << gArgsLabel(args);
            EXPECT_EQ(result.exitStatus, 2) << gArgsLabel(args);
        }
    }
    // The loop compares two outputs with each other and would follow a change of wording; this
    // line pins the text of one of them.
    EXPECT_EQ(readerMessage(path("missing.zarngeom")), "cannot open geometry asset package");
    // An option must not be taken for the missing path.
    const TqProcessResult noPath = gRunGeometry({"geometry", "validate", "--json"});
    EXPECT_EQ(noPath.stderrText, "error: missing path argument: <asset.zarngeom>\n");
}

TEST_F(GeometryCommands, PrepareAngleOutcomes) {
    struct Case {
        std::vector<std::string> options;
        std::string status;
        // A value of -1 here means that the row does not check the source and the delta.
        std::int32_t source;
        std::int32_t delta;
        int exitStatus;
    };
    // The delta is target minus source, wrapped into [0, 360000): 46000 - 60000 = -14000, and
    // adding 360000 gives 346000. Without a named source, 30000 is a catalogue angle and nothing
    // is derived; naming source 0 makes the same target a derived one with delta 30000. The angle
    // 45001 is in range yet gets a report with status invalid_angle and exit status 1, not a
    // refusal.
    const Case cases[] = {
        {{"--angle-mdeg", "46000"}, "ready", 60000, 346000, 0},
        {{"--angle-mdeg", "30000"}, "catalogue_angle", -1, -1, 0},
        {{"--source-angle-mdeg", "0", "--angle-mdeg", "30000"}, "ready", 0, 30000, 0},
        {{"--angle-mdeg", "45001"}, "invalid_angle", -1, -1, 1},
        {{"--angle-mdeg", "-0"}, "catalogue_angle", -1, -1, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = prepare(c.options);
        const TqProcessResult text = gRunGeometry(args);
        EXPECT_EQ(text.exitStatus, c.exitStatus) << gArgsLabel(args) << text.stderrText;
        const std::vector<std::string> lines = zarntest::gLines(text.stdoutText);
        // Must stop the test, since the checks below index up to lines[5].
        ASSERT_EQ(lines.size(), 6u) << text.stdoutText;
        EXPECT_EQ(lines[0], "status: " + c.status);
        // The comparison yields 0 or 1 and serves as the start offset for substr. For "-0" it is
        // 1, which drops the sign and expects "0"; the other rows start at 0 and stay whole.
        EXPECT_EQ(lines[1], "targetAngleMilliDeg: " + c.options[c.options.size() - 1].substr(c.options.back() == "-0"));
        EXPECT_TRUE(lines[3].starts_with("workKey: ")) << lines[3];
        EXPECT_TRUE(lines[4].starts_with("authorityFingerprint: ")) << lines[4];
        // The time differs from run to run, so only its form is checked: digits, a point and
        // exactly three decimals.
        EXPECT_TRUE(std::regex_match(lines[5], std::regex("elapsedMs: [0-9]+\\.[0-9]{3}"))) << lines[5];

        // Repeats the same request in JSON form, so both forms must agree on the status and the
        // exit status.
        args.push_back("--json");
        const TqProcessResult json = gRunGeometry(args);
        EXPECT_EQ(json.exitStatus, c.exitStatus);
        ASSERT_EQ(zarntest::gLines(json.stdoutText).size(), 1u) << json.stdoutText;
        const nlohmann::json document = nlohmann::json::parse(json.stdoutText);
        EXPECT_EQ(document["status"], c.status);
        // Zero is a real source orientation, as in the third row, so the test is for non-negative
        // and not for positive.
        if (c.source >= 0) {
            EXPECT_EQ(lines[2], "sourceOrientationMilliDeg: " + std::to_string(c.source));
            EXPECT_EQ(document["sourceOrientationMilliDeg"], c.source);
            EXPECT_EQ(document["deltaAngleMilliDeg"], c.delta) << gArgsLabel(args);
        }
    }
}

TEST_F(GeometryCommands, PrepareAngleDocument) {
    // The same request is run twice with its options in a different order. The second run serves
    // the comparison of the keys further down.
    const TqProcessResult first = gRunGeometry(prepare({"--json", "--angle-mdeg", "46000"}));
    const TqProcessResult second = gRunGeometry(prepare({"--angle-mdeg", "46000", "--json"}));
    ASSERT_EQ(first.exitStatus, 0) << first.stderrText;
    const std::string& line = first.stdoutText;
    EXPECT_EQ(gMemberOrder(line),
              (std::vector<std::string>{"schema", "status", "assetId", "assetRevision", "targetAngleMilliDeg",
                                        "sourceOrientationMilliDeg", "sourceGridAngleMilliDeg",
                                        "derivedGridAngleMilliDeg", "deltaAngleMilliDeg", "transformerVersion",
                                        "angleKernelVersion", "workKey", "authorityFingerprint", "diagnostic",
                                        "elapsedMs", "search", "refine"}));
    const nlohmann::ordered_json document = nlohmann::ordered_json::parse(line);
    // Both grid levels must carry the same members in the same order.
    for (const char* level : {"search", "refine"}) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : document[level].items()) keys.push_back(key);
        EXPECT_EQ(keys, (std::vector<std::string>{"sourceManifestMember", "sourceContentMember",
                                                  "derivedContentMember", "cellSizeMm", "sourceOccupiedCellCount",
                                                  "targetOccupiedCellCount", "aabbCandidateCellCount",
                                                  "separatingAxisDiscardCount", "outputCellCount", "outputByteCount",
                                                  "maxTransformIntervalWidthNumerator", "transformIntervalScaleBits",
                                                  "maxTransformIntervalWidthMm"}));
    }
    EXPECT_EQ(document["schema"], "zarn.imported-angle-preparation.v1");
    EXPECT_EQ(document["assetRevision"], "synthetic-v3");
    EXPECT_EQ(document["derivedGridAngleMilliDeg"], 46000);
    EXPECT_EQ(document["search"]["cellSizeMm"], 50);
    EXPECT_EQ(document["refine"]["cellSizeMm"], 30);
    // No space may occur anywhere in the line, string values included, so the diagnostic has to be
    // free of spaces here too.
    EXPECT_EQ(line.find(' '), std::string::npos);
    // Matched on the raw text, because parsing would lose the fixed decimals: 1.500 and 1.5 become
    // the same number.
    EXPECT_TRUE(std::regex_search(line, std::regex("\"elapsedMs\":[0-9]+\\.[0-9]{3},\"search\"")));
    // The closing brace in the pattern also demands that this is the last member of its object.
    // The regex needs a name because the iterator below refers to it and cannot take a temporary.
    const std::regex width("\"maxTransformIntervalWidthMm\":[0-9]+\\.[0-9]{17}\\}");
    // A default-constructed iterator marks the end, so the distance is the number of matches: one
    // for search and one for refine.
    EXPECT_EQ(std::distance(std::sregex_iterator(line.begin(), line.end(), width), std::sregex_iterator()), 2);
    const nlohmann::json again = nlohmann::json::parse(second.stdoutText);
    // The work key and the fingerprint must not depend on the run or on the option order. The
    // elapsed time is left out of the comparison since it may differ.
    EXPECT_EQ(again["workKey"], document["workKey"]);
    EXPECT_TRUE(std::regex_match(document["workKey"].get<std::string>(), std::regex("sha256:[0-9a-f]{64}")));
    EXPECT_EQ(again["authorityFingerprint"], document["authorityFingerprint"]);
}

TEST_F(GeometryCommands, PrepareAngleWords) {
    const std::string bad = "error: --angle-mdeg requires an integer in [0, 360000)\n";
    const std::string missing = "error: missing required --angle-mdeg\n";
    struct Case {
        std::vector<std::string> options;
        std::string err;
    };
    // The range excludes 360000, and trailing letters spoil a number. An option with no value
    // counts as missing and not as badly formed, and option names are case-sensitive. In the last
    // row the target is good, so the message must name the source option.
    const Case cases[] = {
        {{"--angle-mdeg", "360000"}, bad},
        {{"--angle-mdeg", "-1"}, bad},
        {{"--angle-mdeg", "12abc"}, bad},
        {{}, missing},
        {{"--json"}, missing},
        {{"--angle-mdeg"}, missing},
        {{"--ANGLE-MDEG", "46000"}, missing},
        {{"--angle-mdeg", "46000", "--source-angle-mdeg", "360000"},
         "error: --source-angle-mdeg requires an integer in [0, 360000)\n"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> args = prepare(c.options);
        const TqProcessResult result = gRunGeometry(args);
        EXPECT_EQ(result.stdoutText, "") << gArgsLabel(args);
        EXPECT_EQ(result.stderrText, c.err) << gArgsLabel(args);
        // Wrongly worded arguments end with 2, unlike the unsuitable but well-formed angle 45001,
        // which ends with 1.
        EXPECT_EQ(result.exitStatus, 2) << gArgsLabel(args);
    }
}

TEST_F(GeometryCommands, TheDumpFolderReceivesTheTwoDerivedGrids) {
    // Neither "a" nor "b" exists yet, so the program has to create the parents as well.
    const fs::path dump = folder / "a" / "b" / "dump";
    // The trailing slash must not show in the reported paths: the expected lines join folder and
    // name with a single separator.
    const TqProcessResult result =
        gRunGeometry(prepare({"--angle-mdeg", "46000", "--dump-dir", dump.string() + "/", "--json"}));
    ASSERT_EQ(result.exitStatus, 0) << result.stderrText;
    const nlohmann::json document = nlohmann::json::parse(result.stdoutText);
    // Filled in the order search, refine, which is also the order in which stderr must announce
    // the files.
    std::vector<std::string> names;
    std::string wrote;
    for (const char* level : {"search", "refine"}) {
        names.push_back(document[level]["derivedContentMember"]);
        wrote += "wrote " + (dump / names.back()).string() + "\n";
    }
    // An exact match, so the notices go to stderr and nothing else does. That leaves stdout as one
    // JSON document that can be parsed whole.
    EXPECT_EQ(result.stderrText, wrote);
    std::vector<std::string> present;
    // Directory iteration has no specified order, so both lists are sorted before they are
    // compared. Equality also rules out leftover files in the folder.
    for (const fs::directory_entry& entry : fs::directory_iterator(dump)) {
        present.push_back(entry.path().filename().string());
    }
    std::sort(present.begin(), present.end());
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(present, expected);
    for (const std::string& name : names) {
        // The sizes in the prefixes are the cell sizes of the two levels, 50 and 30 mm. The second
        // group captures the digest checked below.
        const std::regex contentName("(search_50mm_|refine_30mm_)([0-9a-f]{64})\\.zvox");
        std::smatch parts;
        ASSERT_TRUE(std::regex_match(name, parts, contentName)) << name;
        const std::string bytes = zarntest::gTestFileBytes(dump / name);
        // Hashes the file as it lies on disk; the digest must equal the one in its name, which
        // ties the name to the exact bytes.
        TqSha256State state;
        oSha256Update(state, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(gSha256Hex(gSha256Digest(state)), parts[2].str()) << name;
    }

    // Never a second time into the same folder, and only a derived row.
    const fs::path unready = folder / "unready";
    struct Case {
        std::vector<std::string> options;
        std::string err;
    };
    // The first row repeats the folder that now exists. The second asks for a folder below a
    // regular file, which cannot be created. The last two use a catalogue angle and an invalid
    // one: without a dump folder they print a report and end with 0 and 1, but with one they are
    // refused with 2 and print no report.
    const Case refusals[] = {
        {{"--angle-mdeg", "46000", "--dump-dir", dump.string()},
         "error: derived-row dump directory must be a new writable path\n"},
        {{"--angle-mdeg", "46000", "--dump-dir", (dump / names[0] / "x").string()},
         "error: derived-row dump directory must be a new writable path\n"},
        {{"--angle-mdeg", "30000", "--dump-dir", unready.string()},
         "error: only a prepared derived row can be dumped\n"},
        {{"--angle-mdeg", "45001", "--dump-dir", unready.string(), "--json"},
         "error: only a prepared derived row can be dumped\n"},
    };
    for (const Case& c : refusals) {
        const TqProcessResult refused = gRunGeometry(prepare(c.options));
        EXPECT_EQ(refused.stdoutText, "") << gArgsLabel(c.options);
        EXPECT_EQ(refused.stderrText, c.err) << gArgsLabel(c.options);
        EXPECT_EQ(refused.exitStatus, 2);
    }
    // A refused request must not leave even an empty folder behind, and the earlier dump must
    // still hold just its two files.
    EXPECT_FALSE(fs::exists(unready));
    EXPECT_EQ(std::distance(fs::directory_iterator(dump), fs::directory_iterator()), 2);
}

}  // namespace
}  // namespace geometry_commands_test
}  // namespace zarncli
