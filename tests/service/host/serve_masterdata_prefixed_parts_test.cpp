// Masterdata workbooks whose parts spell every element with a namespace prefix, as .NET-based
// exporters write every part, loaded through the real binary. openpyxl, knowing namespaces, reads
// each as the workbook spelled plainly; a load that reads no rows for it is refused naming those
// parts (and the sheets so spelled) with the remedy, and leaves the file as it was; a load that
// reads rows answers as it does for the workbook spelled plainly.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/masterdata_workbooks.h"
#include "support/serve_session.h"
#include "support/xlsx_packages.h"

namespace serve_masterdata_prefixed_parts_test {
namespace {

using nlohmann::json;

const json kProductRows = {{"Seq", "Name", "Size", "Weight", "Colour"}, {1, "Tank A", "120*80*60", 35, "#ADB4BE"}};
const json kEquipmentRows = {
    {"Model", "StraightEnvelopeDiaMm", "StraightSpiderDiaMm", "StraightDeadHeightMm", "MaxLoadWeightKg"},
    {"M1", 2400, 1200, 300, 800}};
const std::string kWorkbookPart = "xl/workbook.xml";
const std::string kRelationships = "xl/_rels/workbook.xml.rels";
const std::string kSharedStrings = "xl/sharedStrings.xml";

// The two masterdata sheets with their texts in the shared-string table, as spreadsheet programs
// store them (or inline, as openpyxl does), the sheets of `spelled` and the `parts` with every
// element under a prefix; `notes` adds a third sheet whose texts alone the table holds.
json gSpec(const std::vector<std::string>& parts, const std::vector<int>& spelled, bool qSharedTexts = true,
           bool qNotes = false) {
    json sheets = {{{"name", "Products"}, {"rows", kProductRows}, {"shared-strings", qSharedTexts}},
                   {{"name", "Equipment"}, {"rows", kEquipmentRows}, {"shared-strings", qSharedTexts}}};
    for (const int sheet : spelled) sheets[sheet]["every-prefixed"] = true;
    if (qNotes)
        sheets.push_back({{"name", "Notes"},
                          {"rows", json::array({json::array({"Note"}), json::array({"kept"})})},
                          {"shared-strings", true}});
    return {{"sheets", sheets}, {"prefixed-parts", parts}};
}

std::filesystem::path gWritten(const zarntest::TqScratchFolder& folder, const std::string& dir, const json& spec) {
    std::filesystem::create_directories(folder.file(dir));
    const std::filesystem::path md = folder.file(dir) / "md.xlsx";
    std::filesystem::remove(md);
    EXPECT_TRUE(zarntest::qWriteMasterdataWorkbook(spec, md));
    return md;
}

// The cells of the two masterdata sheets as openpyxl, which knows namespaces, reads them.
json gMasterdataCells(const std::filesystem::path& md) {
    const json read = zarntest::gXlsxCheck(md);
    return {read["sheets"][0]["cells"], read["sheets"][1]["cells"]};
}

std::string gLoad(const std::filesystem::path& md) {
    zarntest::TqServeSession serve;
    return serve.gRoundTrip(json{{"id", 1}, {"method", "masterdata.load"}, {"params", {{"path", md.string()}}}}.dump());
}

// The answer line of the refusal whose message goes on with `why` (as the answer escapes it).
std::string gRefusal(const std::string& why) {
    return "{\"id\":1,\"error\":{\"code\":\"file_read_failed\",\"message\":\"Masterdata workbook did not load mold and "
           "arm rows" +
           why +
           ", which the engine does not read; saving the workbook once in a spreadsheet program writes it "
           "in the form the engine reads\",\"params\":{\"operation\":\"masterdata.load\"}}}";
}

TEST(ServeMasterdataPrefixedParts, ALoadThatReadsNoRowsForAPrefixNamesThePartsAndTheSheets) {
    const std::string one = " writes its elements with a namespace prefix";
    const std::string many = " write their elements with a namespace prefix";
    const std::string sheets = " and the sheets \\\"Products\\\" (x:worksheet) and \\\"Equipment\\\" (x:worksheet)";
    const struct {
        const char* what;
        json spec;
        std::string why;
    } cases[] = {
        // The sheets a workbook part so spelled lists are never reached, spelled so or not.
        {"the workbook part alone", gSpec({kWorkbookPart}, {}),
         ": the part \\\"xl/workbook.xml\\\"" + one + " (x:workbook)"},
        {"the workbook part with the sheets", gSpec({kWorkbookPart}, {0, 1}),
         ": the part \\\"xl/workbook.xml\\\"" + one + " (x:workbook)"},
        {"the shared strings alone, so every header reads empty", gSpec({kSharedStrings}, {}),
         ": the part \\\"xl/sharedStrings.xml\\\"" + one + " (x:sst)"},
        {"the shared strings with the sheets", gSpec({kSharedStrings}, {0, 1}),
         ": the part \\\"xl/sharedStrings.xml\\\" (x:sst)" + sheets + many},
        {"the shared strings with the equipment sheet", gSpec({kSharedStrings}, {1}),
         ": the part \\\"xl/sharedStrings.xml\\\" (x:sst) and the sheet \\\"Equipment\\\" (x:worksheet)" + many},
        {"the workbook part and the shared strings", gSpec({kWorkbookPart, kSharedStrings}, {}),
         ": the parts \\\"xl/workbook.xml\\\" (x:workbook) and \\\"xl/sharedStrings.xml\\\" (x:sst)" + many},
        // No sheet finds its part, so the workbook does not load at all.
        {"the workbook's relationships", gSpec({kRelationships}, {}),
         ": the part \\\"xl/_rels/workbook.xml.rels\\\"" + one + " (x:Relationships)"},
        {"every part and sheet",
         gSpec({"[Content_Types].xml", "_rels/.rels", kWorkbookPart, kRelationships, kSharedStrings, "xl/styles.xml"},
               {0, 1}),
         ": the parts \\\"xl/workbook.xml\\\" (x:workbook), \\\"xl/_rels/workbook.xml.rels\\\" (x:Relationships) and "
         "\\\"xl/sharedStrings.xml\\\" (x:sst)" +
             many},
    };
    zarntest::TqScratchFolder folder("serve-md-prefixed-parts");
    const json plainCells = gMasterdataCells(gWritten(folder, "plain", gSpec({}, {})));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path md = gWritten(folder, "refused", c.spec);
        EXPECT_EQ(gMasterdataCells(md), plainCells);
        const std::vector<std::uint8_t> bytes = zarntest::gReadFileBytes(md);
        EXPECT_EQ(gLoad(md), gRefusal(c.why));
        EXPECT_EQ(zarntest::gReadFileBytes(md), bytes);
    }
}

// Parts that the load does not read (the styles, the content types, the package relationships),
// and shared strings that neither masterdata sheet uses, change nothing of what it reads.
TEST(ServeMasterdataPrefixedParts, ALoadThatReadsRowsAnswersAsForThePlainWorkbook) {
    const struct {
        const char* what;
        std::vector<std::string> parts;
        bool qSharedTexts;
    } cases[] = {
        {"the styles", {"xl/styles.xml"}, true},
        {"the content types and the package relationships", {"[Content_Types].xml", "_rels/.rels"}, true},
        {"shared strings that only a third sheet uses", {kSharedStrings}, false},
    };
    zarntest::TqScratchFolder folder("serve-md-prefixed-read");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string plain = gLoad(gWritten(folder, "plain", gSpec({}, {}, c.qSharedTexts, true)));
        const std::string prefixed = gLoad(gWritten(folder, "prefixed", gSpec(c.parts, {}, c.qSharedTexts, true)));
        ASSERT_EQ(json::parse(prefixed)["result"]["molds"].size(), 1u) << prefixed;
        std::string expected = plain;
        const std::string plainFingerprint = json::parse(plain)["result"]["fingerprint"];
        expected.replace(expected.find(plainFingerprint), plainFingerprint.size(),
                         json::parse(prefixed)["result"]["fingerprint"].get<std::string>());
        EXPECT_EQ(prefixed, expected);
    }
}

}  // namespace
}  // namespace serve_masterdata_prefixed_parts_test
