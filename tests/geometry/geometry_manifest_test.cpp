/*
 * Checks that the manifest sections accept two well-formed manifests and refuse edited ones with
 * exact messages. gApply runs the sections over one asset and turns the outcome into text: the
 * message of the exception, or an empty string when nothing was thrown. The table test takes the
 * imported or the generated sample manifest, applies a row's text edits and compares that string.
 * The first section to throw ends the run, so the order of the calls decides which message a
 * manifest with several faults gets. Two smaller tests cover a repeated generated source and the
 * single-value readers called directly.
 */
#include "geometry/geometry_manifest.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/archive_builder.h"

namespace geometry_manifest_test {
namespace {

using zarncli::TqGeometryAsset;
using zarntest::oReplaceOnce;

// Runs the manifest sections in the archive reader's order over a fresh asset whose collision
// mesh is the sample tetrahedron (4 triangles, deviation 0.25 mm).
std::string gApply(const std::string& text, bool qHasAnalyticMember, TqGeometryAsset* out = nullptr) {
    TqGeometryAsset asset;
    // The triangle count and deviation in the manifest are compared with this mesh, so a manifest
    // that says 5 triangles or 0.250000001 mm is refused with a message naming collision.zmesh.
    asset.collisionMesh = zarntest::gSampleTetrahedronMesh();
    // Cleared so that a true value after the run can only come from the watertight member of the
    // manifest.
    asset.collisionMesh.qWatertight = false;
    try {
        const TqServeJsonReader reader{text};
        // Duplicate keys are refused here, while the member map is built and before a section
        // looks at a value. A second units member therefore fails as a duplicate although both
        // copies say mm. The last argument is the name the message uses for the object.
        const auto root = zarncli::gUniqueGeometryManifestMembers(text, reader.gRootMembers(), "root");
        zarncli::oReadGeometryManifestRootFields(text, root, asset);
        // Takes only the asset, so it depends on the root fields having been stored by the call
        // before it. Standing this early, it refuses an unsupported schema before the sources or
        // the mount frame are read.
        zarncli::oCheckGeometryManifestSchema(asset);
        zarncli::oCheckGeometryManifestIdAndUnits(text, root, asset);
        zarncli::oApplyGeometryManifestSources(text, reader, root, asset);
        // Whether the archive holds the analytic member cannot be seen in the manifest text, so it
        // comes in as a flag. A generated manifest needs both the binding and the member; an
        // imported one is refused if it has either.
        zarncli::oApplyGeometryManifestAnalyticBinding(text, reader, root, asset, qHasAnalyticMember);
        zarncli::oApplyGeometryManifestMountFrame(text, reader, root, asset);
        zarncli::oApplyGeometryManifestOrientations(text, reader, root, asset);
        zarncli::oApplyGeometryManifestValidation(text, root, asset);
    } catch (const std::runtime_error& e) {
        // Only std::runtime_error becomes text. An exception of an unrelated type leaves gApply
        // and fails the running test, so a refusal of the wrong type cannot pass for an expected
        // message.
        return e.what();
    }
    // Reached only when no section threw, so after a refusal the caller's asset keeps its former
    // contents.
    if (out != nullptr) {
        *out = asset;
    }
    return "";
}

// One text substitution in a manifest. It holds bare pointers, so a string built at run time has
// to outlive the rows that point into it; literals meet this by themselves.
struct Edit {
    const char* from;
    const char* to;
};

// One row of the refusal table: a base manifest, the edits to make in it and the message expected.
// Rows that stop after the error text leave analyticMember at -1.
struct ManifestCase {
    const char* label;
    // True picks the generated base manifest, false the imported one. While analyticMember is -1
    // it also decides whether gApply is told that the archive holds the analytic member.
    bool qGenerated;
    // Applied in order, each to the text left by the one before. An empty list runs the base
    // manifest as it stands, for rows where only analyticMember differs.
    std::vector<Edit> edits;
    std::string error;        // empty: accepted
    int analyticMember = -1;  // 0 / 1: whether the archive holds "analytic.zshape"; -1: as generated
};

// Both base manifests have to pass here because the table below edits these same texts. A base
// that failed by itself would give its rows a message that has nothing to do with their edits.
TEST(GeometryManifest, ValidManifestsFillTheAsset) {
    TqGeometryAsset asset;
    ASSERT_EQ(gApply(zarntest::gImportedArchiveParts().manifest, false, &asset), "");
    EXPECT_TRUE(asset.shapeDefinitionId.empty());
    EXPECT_TRUE(asset.revision.empty());
    EXPECT_TRUE(asset.qAuthoritative);
    EXPECT_TRUE(asset.collisionMesh.qWatertight);
    EXPECT_EQ(asset.closedComponentCount, 1u);
    ASSERT_EQ(asset.orientations.size(), 4u);
    // Index 2 is the third heading, a half turn. Its grid heading is 0 because 180000 - 0 is
    // exactly two quarter turns of 90000.
    EXPECT_EQ(asset.orientations[2].angleMilliDeg, 180000);
    EXPECT_EQ(asset.orientations[2].gridAngleMilliDeg, 0);
    // Only the first 12 characters are compared, the length of search_50mm_ and of refine_30mm_,
    // since the rest of the name depends on the content of the grid.
    EXPECT_EQ(asset.orientations[2].searchMember.substr(0, 12), "search_50mm_");
    EXPECT_EQ(asset.orientations[2].refineMember.substr(0, 12), "refine_30mm_");

    // The same variable is used again. gApply assigns a whole asset, so the four imported
    // orientations are replaced, not added to, and the 12 expected below belong to the generated
    // manifest alone.
    ASSERT_EQ(gApply(zarntest::gGeneratedArchiveParts().manifest, true, &asset), "");
    // 71 characters are the 7 of the sha256: prefix plus 64 hexadecimal digits.
    EXPECT_EQ(asset.shapeDefinitionId.size(), 71u);
    EXPECT_EQ(asset.shapeDefinitionSha256.size(), 71u);
    EXPECT_EQ(asset.revision, "r1");
    EXPECT_EQ(asset.orientations.size(), 12u);
}

// A row's message also tells which rule is reached first, and some rows are built for that. With
// both headings set to 0.5 the message names gridAngleMilliDeg. With the extra members zz and aa,
// written in that order, it names aa. A misspelled Search is reported as unknown, not as a missing
// search.
TEST(GeometryManifest, SectionRulesRefuseWithTheirMessages) {
    // Closes the orientations array and then the mountFrame object in the sample text. Rows that
    // turn one of these into another JSON type use it in their second edit to put the matching
    // bracket at the far end. With the first edit alone the JSON would be malformed and the type
    // rule would not be what is tested. The rows keep tail.c_str(), so tail must stay alive and
    // unchanged until the loop below ends.
    const std::string tail = "\n    ]\n  },";
    // Number rows sit at the edges of what is accepted. A heading is a signed 32-bit integer:
    // -2147483648 is read, as these sections do not judge the range of headings, and 2147483648 is
    // refused. 1e5 is refused for its form although its value is whole. Deviation is compared as a
    // number, so 2.5e-1 equals 0.25. Triangle count 4.0 is refused as a mismatch, the quoted "4"
    // as a wrong type.
    const std::vector<ManifestCase> cases = {
        // Root fields.
        {"units MM", false, {{"\"units\": \"mm\"", "\"units\": \"MM\""}}, "geometry manifest units must be mm"},
        {"units missing",
         false,
         {{"\"units\": \"mm\",", ""}},
         "geometry manifest is missing required root member: units"},
        {"units a number",
         false,
         {{"\"units\": \"mm\"", "\"units\": 1"}},
         "geometry manifest root.units must be a string"},
        {"duplicate root key",
         false,
         {{"\"units\": \"mm\",", "\"units\": \"mm\", \"units\": \"mm\","}},
         "geometry manifest has duplicate root member: units"},
        {"unknown root member is ignored", false, {{"\"units\": \"mm\",", "\"units\": \"mm\", \"extra\": [1],"}}, ""},
        {"other schema", false, {{"asset.v3", "asset.v4"}}, "geometry manifest schema is unsupported"},
        {"schema missing",
         false,
         {{"\"schema\": \"zarn.geometry.asset.v3\",", ""}},
         "geometry manifest is missing required root member: schema"},
        {"revision a number",
         false,
         {{"\"units\"", "\"revision\": 2, \"units\""}},
         "geometry manifest root.revision must be a string"},
        {"id not canonical", false, {{"sha256:", "sha256:A"}}, "geometry manifest assetId is not canonical SHA-256"},
        // Sources.
        {"sources an object",
         false,
         {{"\"sources\": [", "\"sources\": {\"x\": ["}, {"}],", "}]},"}},
         "geometry manifest sources must be an array"},
        {"source entry a number",
         false,
         {{"\"sources\": [", "\"sources\": [1, "}},
         "geometry manifest source entry must be an object"},
        {"source format a number",
         false,
         {{"\"format\": \"stl\"", "\"format\": 3"}},
         "geometry manifest source.format must be a string"},
        {"duplicate source key",
         false,
         {{"\"name\": \"shell.stl\"", "\"name\": \"a\", \"name\": \"b\""}},
         "geometry manifest has duplicate source member: name"},
        {"definition included",
         true,
         {{"\"included\": false", "\"included\": true"}},
         "generated shape definition must remain an external source"},
        {"included as a string",
         true,
         {{"\"included\": false", "\"included\": \"false\""}},
         "generated shape definition must remain an external source"},
        {"eighth member",
         true,
         {{"\"included\": false", "\"included\": false, \"notes\": \"\""}},
         "generated shape source has unknown or missing members"},
        {"sixth member missing",
         true,
         {{"\"role\": \"mold_shell\", ", ""}},
         "generated shape source has unknown or missing members"},
        {"generated by its profile alone, wrong format",
         true,
         {{"\"format\": \"zarn.shape.definition.v1\"", "\"format\": \"step\""}},
         "generated shape source contract is unsupported"},
        {"wrong profile", true, {{"generator.v1", "generator.v2"}}, "generated shape source contract is unsupported"},
        {"wrong name",
         true,
         {{"\"shape-definition.json\"", "\"shape.json\""}},
         "generated shape source contract is unsupported"},
        {"wrong role", true, {{"\"mold_shell\"", "\"core\""}}, "generated shape source contract is unsupported"},
        {"upper-case definition hash",
         true,
         {{"\"sha256\": \"sha256:", "\"sha256\": \"sha256:F"}},
         "generated shape source identities must be canonical lowercase sha256"},
        {"generated by its id alone, members missing",
         true,
         {{"\"sources\": [", "\"sources\": [{\"shapeDefinitionId\": \"x\"}, "}},
         "generated shape source has unknown or missing members"},
        // Analytic binding.
        {"imported binding without member",
         false,
         {{"\"mountFrame\"", "\"states\": {\"cycleSolid\": {\"analytic\": \"analytic.zshape\"}}, \"mountFrame\""}},
         "imported geometry archive cannot carry generated analytic authority",
         0},
        {"imported with the member",
         false,
         {},
         "imported geometry archive cannot carry generated analytic authority",
         1},
        {"imported, empty states",
         false,
         {{"\"mountFrame\"", "\"states\": {\"cycleSolid\": {}}, \"mountFrame\""}},
         "",
         0},
        {"states an array",
         true,
         {{"\"states\": {\"cycleSolid\": {\"analytic\": \"analytic.zshape\"}}", "\"states\": []"}},
         "geometry manifest states must be an object"},
        {"cycleSolid a string",
         true,
         {{"{\"cycleSolid\": {\"analytic\": \"analytic.zshape\"}}", "{\"cycleSolid\": \"x\"}"}},
         "geometry manifest states.cycleSolid must be an object"},
        {"binding a number",
         true,
         {{"\"analytic\": \"analytic.zshape\"", "\"analytic\": 1"}},
         "geometry manifest cycleSolid.analytic must be a string"},
        {"generated without binding",
         true,
         {{"\"analytic\": \"analytic.zshape\"", "\"other\": 1"}},
         "generated geometry archive is missing its analytic member binding"},
        {"generated, other binding",
         true,
         {{"\"analytic\": \"analytic.zshape\"", "\"analytic\": \"a.zshape\""}},
         "generated geometry archive is missing its analytic member binding"},
        {"generated without the member",
         true,
         {},
         "generated geometry archive is missing its analytic member binding",
         0},
        // Mount frame.
        {"mountFrame an array",
         false,
         {{"\"mountFrame\": {", "\"mountFrame\": [{"}, {tail.c_str(), "\n    ]\n  }],"}},
         "geometry manifest mountFrame must be an object"},
        {"other coordinate system",
         false,
         {{"mount-normal-z-forward", "mount-normal-z-backward"}},
         "geometry manifest mount coordinate system is unsupported"},
        {"fifteen matrix values",
         true,
         {{"[1, 0, 0, 0,", "[1, 0, 0,"}},
         "generated shape sourceToMount must be an identity matrix"},
        {"matrix of decimals", true, {{"[1, 0, 0, 0, 0, 1,", "[1.0, 0.0, 0e0, -0, 0, 1E0,"}}, ""},
        {"matrix with a string",
         true,
         {{"[1, 0, 0, 0,", "[\"1\", 0, 0, 0,"}},
         "generated shape sourceToMount must be an identity matrix"},
        {"matrix with a scale",
         true,
         {{"0, 0, 0, 1]", "0, 0, 0, 2]"}},
         "generated shape sourceToMount must be an identity matrix"},
        {"matrix an object",
         true,
         {{"[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]", "{}"}},
         "generated shape sourceToMount must be an identity matrix"},
        {"imported matrix is not read",
         false,
         {{"\"orientations\"", "\"sourceToMount\": \"x\", \"orientations\""}},
         ""},
        // Orientations.
        {"orientations an object",
         false,
         {{"\"orientations\": [", "\"orientations\": {\"x\": ["}, {tail.c_str(), "\n    ]}\n  },"}},
         "geometry manifest mountFrame.orientations must be an array"},
        {"orientation a string",
         false,
         {{"\"orientations\": [", "\"orientations\": [\"x\", "}},
         "geometry manifest orientation entry must be an object"},
        {"fifth orientation member",
         false,
         {{"{\"angleMilliDeg\": 0,", "{\"zz\": 1, \"aa\": 2, \"angleMilliDeg\": 0,"}},
         "geometry manifest has unknown orientation member: aa"},
        {"repeated orientation member",
         false,
         {{"{\"angleMilliDeg\": 0,", "{\"angleMilliDeg\": 0, \"angleMilliDeg\": 0,"}},
         "geometry manifest has duplicate orientation member: angleMilliDeg"},
        {"heading 1.5",
         false,
         {{"\"angleMilliDeg\": 90000", "\"angleMilliDeg\": 1.5"}},
         "geometry manifest orientation.angleMilliDeg must be an integer"},
        {"heading 1e5",
         false,
         {{"\"angleMilliDeg\": 90000", "\"angleMilliDeg\": 1e5"}},
         "geometry manifest orientation.angleMilliDeg must be an integer"},
        {"heading 2147483648",
         false,
         {{"\"angleMilliDeg\": 90000", "\"angleMilliDeg\": 2147483648"}},
         "geometry manifest orientation.angleMilliDeg must be an integer"},
        {"heading -2147483648 is read", false, {{"\"angleMilliDeg\": 90000", "\"angleMilliDeg\": -2147483648"}}, ""},
        {"heading as text",
         false,
         {{"\"angleMilliDeg\": 90000", "\"angleMilliDeg\": \"90000\""}},
         "geometry manifest orientation.angleMilliDeg must be an integer"},
        {"grid heading is read first",
         false,
         {{"\"angleMilliDeg\": 90000, \"gridAngleMilliDeg\": 0", "\"angleMilliDeg\": 0.5, \"gridAngleMilliDeg\": 0.5"}},
         "geometry manifest orientation.gridAngleMilliDeg must be an integer"},
        {"grid heading missing",
         false,
         {{"\"angleMilliDeg\": 90000, \"gridAngleMilliDeg\": 0,", "\"angleMilliDeg\": 90000,"}},
         "geometry manifest is missing required orientation member: gridAngleMilliDeg"},
        {"misspelled search",
         false,
         {{"\"search\": \"search_", "\"Search\": \"search_"}},
         "geometry manifest has unknown orientation member: Search"},
        {"member before refine",
         false,
         {{"\"refine\": \"", "\"refine\": 1, \"x\": \""}},
         "geometry manifest has unknown orientation member: x"},
        // Validation.
        {"validation missing",
         false,
         {{"\"validation\"", "\"validated\""}},
         "geometry manifest validation must be a required object"},
        {"validation an array",
         false,
         {{"\"validation\": {", "\"validation\": [{"}, {"0.25}", "0.25}]"}},
         "geometry manifest validation must be a required object"},
        {"unknown validation member",
         false,
         {{"\"watertight\": true", "\"watertight\": true, \"note\": 1"}},
         "geometry manifest has unknown validation member: note"},
        {"authority as text",
         false,
         {{"\"authoritative\": true", "\"authoritative\": \"true\""}},
         "geometry manifest validation.authoritative must be a boolean"},
        {"watertight missing",
         false,
         {{"\"watertight\": true, ", ""}},
         "geometry manifest is missing required validation member: watertight"},
        {"triangle count as text",
         false,
         {{"\"triangleCount\": 4", "\"triangleCount\": \"4\""}},
         "geometry manifest validation.triangleCount must be an integer"},
        {"triangle count 4.0",
         false,
         {{"\"triangleCount\": 4", "\"triangleCount\": 4.0"}},
         "geometry manifest triangle count does not match collision.zmesh"},
        {"triangle count 5",
         false,
         {{"\"triangleCount\": 4", "\"triangleCount\": 5"}},
         "geometry manifest triangle count does not match collision.zmesh"},
        {"closed count -1",
         false,
         {{"\"closedComponentCount\": 1", "\"closedComponentCount\": -1"}},
         "geometry manifest validation.closedComponentCount must be an integer"},
        {"open count past 64 bits",
         false,
         {{"\"openComponentCount\": 0", "\"openComponentCount\": 18446744073709551616"}},
         "geometry manifest validation.openComponentCount must be an integer"},
        {"no component",
         false,
         {{"\"closedComponentCount\": 1", "\"closedComponentCount\": 0"}},
         "geometry manifest records no retained source component"},
        {"authority without closed component",
         false,
         {{"\"closedComponentCount\": 1, \"openComponentCount\": 0",
           "\"closedComponentCount\": 0, \"openComponentCount\": 2"}},
         "geometry manifest claims authority with no certified closed component"},
        {"open components without authority",
         false,
         {{"\"authoritative\": true", "\"authoritative\": false"},
          {"\"closedComponentCount\": 1, \"openComponentCount\": 0",
           "\"closedComponentCount\": 0, \"openComponentCount\": 2"}},
         ""},
        {"deviation as text",
         false,
         {{"\"maxSurfaceDeviationMm\": 0.25", "\"maxSurfaceDeviationMm\": \"0.25\""}},
         "geometry manifest validation.maxSurfaceDeviationMm must be a number"},
        {"deviation 0.250000001",
         false,
         {{"\"maxSurfaceDeviationMm\": 0.25", "\"maxSurfaceDeviationMm\": 0.250000001"}},
         "geometry manifest surface deviation does not match collision.zmesh"},
        {"deviation 2.5e-1", false, {{"\"maxSurfaceDeviationMm\": 0.25", "\"maxSurfaceDeviationMm\": 2.5e-1"}}, ""},
    };
    // The two rows that need a states member in this base insert it ahead of mountFrame. An empty
    // cycleSolid is accepted there, while an analytic binding is refused even though the archive
    // is said to lack the member.
    const std::string imported = zarntest::gImportedArchiveParts().manifest;
    // This base carries a sourceToMount matrix that is checked for identity by value: 1.0, 0e0, -0
    // and 1E0 pass, while fifteen values or a quoted 1 do not. In the imported manifest the same
    // member is not read, so even a string is accepted there.
    const std::string generated = zarntest::gGeneratedArchiveParts().manifest;
    for (const ManifestCase& c : cases) {
        // A copy, so the edits of one row do not reach the next.
        std::string text = c.qGenerated ? generated : imported;
        for (const Edit& edit : c.edits) {
            // The rows quote stretches of the sample text with its spaces and line breaks. A
            // change in how the archive builder formats its JSON has to be carried over to them.
            oReplaceOnce(text, edit.from, edit.to);
        }
        // Below 0 the flag follows qGenerated; otherwise only 1 means present. The imported row
        // with 1 and no edits thus passes true and is refused for carrying analytic authority. The
        // generated row with 0 passes false and is refused for the missing binding. EXPECT lets
        // the remaining rows run after a mismatch, and the label tells which row it was.
        EXPECT_EQ(gApply(text, c.analyticMember < 0 ? c.qGenerated : c.analyticMember == 1), c.error) << c.label;
    }
}

// The second entry is an exact copy of the first, cut out at run time because it contains hashes
// that a fixed Edit would have to spell out. The first entry is accepted when it stands alone, so
// the number of generated sources is the only thing wrong.
TEST(GeometryManifest, SecondGeneratedSourceIsRefused) {
    std::string text = zarntest::gGeneratedArchiveParts().manifest;
    // 12 is the length of the text searched for, so begin is the first character after the opening
    // bracket.
    const std::size_t begin = text.find("\"sources\": [") + 12;
    // The search stops at the brace that ends the entry, and + 1 moves past it onto the closing
    // bracket. The range from begin up to end is then the entry without the array's bracket. This
    // relies on the base manifest listing a single source with no earlier }] inside it.
    const std::size_t end = text.find("}]", begin) + 1;
    const std::string source = text.substr(begin, end - begin);
    // Goes in ahead of the closing bracket, which turns [A] into [A, A].
    text.insert(end, ", " + source);
    EXPECT_EQ(gApply(text, true), "geometry manifest has multiple generated shape sources");
}

TEST(GeometryManifest, ReadersOnSingleValues) {
    const std::string text = R"({"a": -12, "b": 12.0, "c": "x", "d": true})";
    const TqServeJsonReader reader{text};
    const std::vector<TqServeJsonMember> members = reader.gRootMembers();
    const auto map = zarncli::gUniqueGeometryManifestMembers(text, members, "root");
    // The reader goes by how a number is written. -12 is read with its sign, while the 12.0 of the
    // next line is refused although its value is whole.
    EXPECT_EQ(zarncli::gGeometryManifestInteger(text, map.at("a"), "t.a"), -12);
    EXPECT_THROW(zarncli::gGeometryManifestInteger(text, map.at("b"), "t.b"), std::runtime_error);
    EXPECT_EQ(zarncli::gOptionalGeometryManifestString(text, map, "c", "root"), "x");
    // An absent optional member gives an empty string and no exception.
    EXPECT_EQ(zarncli::gOptionalGeometryManifestString(text, map, "z", "root"), "");
    try {
        // The third argument only names the object in the message. The map was built from the
        // root, yet the text speaks of a states member.
        zarncli::gRequiredGeometryManifestMember(map, "z", "states");
        // Reached only if the call returned. Without it, a reader that no longer throws would skip
        // the message check and the test would still pass.
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "geometry manifest is missing required states member: z");
    }
}

}  // namespace
}  // namespace geometry_manifest_test
