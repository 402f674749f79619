// `layout batch-check`: the two forms of a batch file, the labels of its cases, folders, and
// the text and JSON reports.
#include "devtools/layout_batch_check.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "factory/factory.h"
#include "foundation/utf8.h"
#include "support/dev_case_texts.h"
#include "support/error_text.h"
#include "support/temp_folder.h"

namespace zarncli {
namespace layout_batch_check_test {
namespace {

using zarntest::gOneBoxCaseText;

// Joins the case texts with commas exactly as given, so an element may be any text, even a case
// with the wrong schema. An empty list gives `"cases": []`. The schema can be replaced to test its
// refusal.
std::string gBatchText(const std::vector<std::string>& cases,
                       const std::string& schema = "zarn.layout.batch-check.v3") {
    std::string text = R"({"schema": ")" + schema + R"(", "cases": [)";
    for (std::size_t i = 0; i < cases.size(); ++i) text += (i == 0 ? "" : ", ") + cases[i];
    return text + "]}";
}

// Reads the labels off solved results rather than off the cases, because the result carries the
// shortened, printable form of the case name.
std::vector<std::wstring> gLabels(const std::vector<TqCliLayoutCheckResult>& results) {
    std::vector<std::wstring> labels;
    for (const TqCliLayoutCheckResult& result : results) labels.push_back(result.label);
    return labels;
}

TEST(LayoutBatchCases, BatchFormAndSingleForm) {
    const std::wstring path = L"/data/batch.json";
    // The same text three times, so the cases can differ only in their position, both in the file
    // and in the factory.
    const std::vector<TqCliLayoutCase> three =
        gLayoutBatchCasesFromJsonText(gBatchText({gOneBoxCaseText(), gOneBoxCaseText(), gOneBoxCaseText()}), path);
    ASSERT_EQ(three.size(), 3u);
    // None of the three has a label of its own here, so the name falls back on the last element of
    // the path and the position counted from one: index 2 gives "#3".
    EXPECT_EQ(three[2].name, L"batch.json#3");
    // One factory holds every case: the third case's box is the factory's third mold.
    EXPECT_EQ(theTqFactory.moldManager.molds.size(), 3u);
    // Each case text counts its molds from 0, and reading shifts that by the molds already in the
    // factory. Two cases with one mold each come before, so 0 becomes 2.
    EXPECT_EQ(three[2].request.addITqMolds, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(gLabels(gLayoutCheckResults(three)),
              (std::vector<std::wstring>{L"batch.json#1", L"batch.json#2", L"batch.json#3"}));

    // "cases" that is no array makes the whole file one plain case, named by its path.
    for (const char* cases : {R"("cases": {"a": 1},)", R"("cases": 3,)"}) {
        // The extra member goes into the root of an otherwise good case. The reader must look at
        // the type of "cases", not just at its presence, to choose between the two forms.
        const std::vector<TqCliLayoutCase> single = gLayoutBatchCasesFromJsonText(gOneBoxCaseText(cases), path);
        ASSERT_EQ(single.size(), 1u) << cases;
        EXPECT_EQ(single[0].name, path);
        // Index 0 again, although three molds stood in the factory a moment ago: each reading
        // starts from a cleared factory. Without that the box would be mold 3 or later.
        EXPECT_EQ(single[0].request.addITqMolds, (std::vector<std::int32_t>{0}));
    }
    const std::vector<TqCliLayoutCase> expecting =
        gLayoutBatchCasesFromJsonText(gOneBoxCaseText(R"("expect": {"placedCount": 1},)"), path);
    EXPECT_TRUE(expecting.at(0).expect.qHasPlacedCount);  // read, though batch-check never checks it
}

TEST(LayoutBatchCases, Refusals) {
    const std::wstring path = L"batch.json";
    struct Case {
        std::string text;
        std::string error;
    };
    // Elements that are no objects do not count as cases, so a list of a number and a string fails
    // just like an empty one. In the last entry the first case is good and the second has an old
    // schema: one bad case refuses the whole file, with the message of the case reader.
    const Case cases[] = {
        {gBatchText({}), "batch-check file has no cases"},
        {R"({"schema": "zarn.layout.batch-check.v3", "cases": [1, "two"]})", "batch-check file has no cases"},
        {gBatchText({gOneBoxCaseText()}, "zarn.layout.case.v3"),
         "$.schema [const]: schema must be zarn.layout.batch-check.v3"},
        {gBatchText({gOneBoxCaseText(), R"({"schema": "zarn.layout.case.v2"})"}),
         "$.schema [const]: schema must be zarn.layout.case.v3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zarntest::gErrorText([&] { gLayoutBatchCasesFromJsonText(c.text, path); }), c.error) << c.text;
    }
}

TEST(LayoutBatchCases, Labels) {
    struct Case {
        std::string caseText;
        std::wstring label;
    };
    // The order of preference is "id", "case", "name", whatever their order in the text. A value
    // that is no string is passed over, so the number 7 gives way to "third". An escaped "id"
    // inside a string is no key, nor is one without a colon after it; that text is not even valid
    // JSON, so the label is sought without a full parse.
    const Case cases[] = {
        {R"({"id": "first", "case": "second", "name": "third"})", L"first"},
        {R"({"name": "third", "case": "second"})", L"second"},
        {R"({"id": 7, "name": "third"})", L"third"},
        {R"({"factory": {"molds": [{"name": "Box A"}]}})", L"Box A"},  // wherever the key first stands
        {R"({"note": "the \"id\" is missing", "x": 1})", L"batch.json#5"},
        {R"({"id" "no colon"})", L"batch.json#5"},
        {R"({})", L"batch.json#5"},
    };
    for (const Case& c : cases) {
        // Every case is given index 4, which is why the fallback label ends in "#5".
        EXPECT_EQ(gBatchCaseLabel(c.caseText, 4, L"/some/where/batch.json"), c.label) << c.caseText;
    }
    // A path that ends in a slash has no last element to use, so the whole path stands before the
    // "#1".
    EXPECT_EQ(gBatchCaseLabel("{}", 0, L"/some/where/"), L"/some/where/#1");

    // The printed label is the last element of a path-like label.
    const std::vector<TqCliLayoutCase> read =
        gLayoutBatchCasesFromJsonText(gBatchText({gOneBoxCaseText(R"("id": "a/b",)")}), L"batch.json");
    // The case itself keeps the full "a/b"; the shortening to "b" happens only when the results
    // are made.
    EXPECT_EQ(read.at(0).name, L"a/b");
    EXPECT_EQ(gLabels(gLayoutCheckResults(read)), (std::vector<std::wstring>{L"b"}));
}

TEST(LayoutBatchCases, AFolderGivesOneResultPerCaseFile) {
    const zarntest::TqTempFolder folder;
    // Written before box.json, yet its result comes second: results follow the path order, not the
    // order of creation. The box of 3000 does not fit, which gives the folder one feasible and one
    // infeasible case.
    zarntest::oWriteTestFile(folder / "wide.json", gOneBoxCaseText("", 3000));
    zarntest::oWriteTestFile(folder / "box.json", gOneBoxCaseText());
    zarntest::oWriteTestFile(folder / "notes.txt", "not a case");
    const std::vector<TqCliLayoutCheckResult> results =
        gLayoutCheckResults(gLayoutBatchCasesFromPath(gWideFromUtf8(folder.path().string())));
    EXPECT_EQ(gLabels(results), (std::vector<std::wstring>{L"box.json", L"wide.json"}));
    EXPECT_TRUE(results[0].result.feasible);
    EXPECT_FALSE(results[1].result.feasible);
    EXPECT_EQ(gFeasibleCount(results), 1);

    // A file is a batch file, never a folder listing.
    const std::vector<TqCliLayoutCase> file = gLayoutBatchCasesFromPath(gWideFromUtf8((folder / "box.json").string()));
    EXPECT_EQ(file.size(), 1u);
    // A path that does not exist is no folder either, so it is opened as a file and fails there
    // instead of giving an empty list.
    EXPECT_EQ(zarntest::gErrorText([&] { gLayoutBatchCasesFromPath(gWideFromUtf8((folder / "none").string())); }),
              "could not open case file");
}

TEST(LayoutBatchReport, JsonShape) {
    theTqFactory.oClear();
    // One case that fits and one that does not, so that both values of "ok" and a count below the
    // total appear. The quotes in the second label must come out escaped in JSON and bare in the
    // text report.
    const std::vector<TqCliLayoutCheckResult> results = gLayoutCheckResults(gLayoutBatchCasesFromJsonText(
        gBatchText({gOneBoxCaseText(R"("id": "fits",)"), gOneBoxCaseText(R"("id": "too \"wide\"",)", 3000)}),
        L"batch.json"));
    std::wostringstream out;
    oPrintLayoutBatchJson(out, results, TqLengthUnit::Millimetres);
    const std::string text = gUtf8FromWide(out.str());
    // The counts come before the results, so a reader of the output knows them first. The nested
    // result is printed in its own layout, without the indent of the entry around it, which is why
    // its closing brace stands at the start of a line.
    EXPECT_TRUE(text.starts_with("{\n  \"schema\": \"zarn.layout.batch-result.v3\",\n  \"count\": 2,\n"
                                 "  \"feasibleCount\": 1,\n  \"results\": [\n    {\"case\": \"fits\", \"ok\": true, "
                                 "\"result\": {\n"))
        << text;
    EXPECT_NE(text.find("\n}\n    },\n    {\"case\": \"too \\\"wide\\\"\", \"ok\": false, \"result\": {\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(text.ends_with("\n}\n    }\n  ]\n}\n")) << text;
    // The checks above compare raw text; parsing the whole proves that the pieces written by hand
    // and the nested results make one valid document.
    const nlohmann::json document = nlohmann::json::parse(text);
    for (const nlohmann::json& entry : document["results"]) EXPECT_EQ(entry["ok"], entry["result"]["feasible"]);

    std::wostringstream empty;
    oPrintLayoutBatchJson(empty, {}, TqLengthUnit::Inches);
    // With no results the array still opens and closes on lines of its own, and no comma is left
    // behind.
    EXPECT_EQ(empty.str(), L"{\n  \"schema\": \"zarn.layout.batch-result.v3\",\n  \"count\": 0,\n"
                           L"  \"feasibleCount\": 0,\n  \"results\": [\n  ]\n}\n");

    std::wostringstream plain;
    oPrintLayoutBatchText(plain, results, TqLengthUnit::Millimetres);
    // A blank line stands before each case, including the first, and the summary counts feasible
    // cases out of all: 1 of 2.
    EXPECT_TRUE(plain.str().starts_with(L"layout batch-check: 1/2 feasible\n\ncase: fits\nalgorithm: ")) << plain.str();
    EXPECT_NE(plain.str().find(L"\n\ncase: too \"wide\"\nalgorithm: "), std::wstring::npos);
}

}  // namespace
}  // namespace layout_batch_check_test
}  // namespace zarncli
