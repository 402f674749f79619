// The layout-file document: a round trip in both length units, the written number and view
// forms, and a table of read cases with what they store, the member they refuse as not kept as
// sent, or the fault they raise.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>
#include <string>

#include "service/files/layout_file_doc_json.h"

namespace layout_file_doc_json_test {
namespace {

using nlohmann::json;

// Mixes values that are easy to spoil on the way: a non-ASCII dash, quotes, a line break,
// fractions, a negative position and a quantity of 0. A member that is dropped, swapped or badly
// escaped then shows up when the round trip compares written texts. The second mold sets just its
// name, so unset members are written and read as well.
TqLayoutDoc gSampleDoc() {
    TqLayoutDoc doc;
    doc.layoutName = L"Arm 2 \u2013 \"week\"";
    doc.stubNote = L"note\n";
    doc.armIndex = 0;
    doc.quantities = {3, 0};
    doc.molds.resize(2);
    doc.molds[0].name = L"Tank";
    doc.molds[0].footprintXUm = 400000;
    doc.molds[0].footprintZUm = 300000;
    doc.molds[1].name = L"Lid";
    doc.arms.resize(1);
    doc.arms[0].model = L"S1";
    doc.arms[0].straightSpiderDiameterUm = 1200000;
    doc.arms[0].rotationEnvelopeDiameterUm = 2400000;
    doc.options.qCn = false;
    doc.options.searchProfile.mode = TqSearchMode::balanced;
    doc.options.searchProfile.qTimeBudgetStated = true;  // reading always marks it
    doc.layout.feasible = true;
    doc.layout.spiderRadiusUm = 600000;
    // The values are mold index, x, y, width, height, angle and round flag, with lengths in
    // micrometres and the angle in milli-degrees. 250400 is 250.4 mm or about 9.858 inches, so the
    // inch pass must come back to the same micrometre for the rect comparison to hold.
    doc.layout.upperPlacedRects = {TqFootprintRect{0, 250400, -100000, 400000, 300000, 90000, false}};
    doc.layout.placedRects = doc.layout.upperPlacedRects;
    doc.activeViewPane = 2;
    // 30.5, 1.5 and 6.25 are exact in binary, so these floats are written with their short digits
    // and the view text can be compared literally. The zoom 0.1 read case shows what becomes of a
    // number that is not exact.
    doc.viewAngleH = 30.5f;
    doc.viewZoom = 1.5f;
    doc.viewShownCount = 4;
    doc.simMajorRpm = 6.25f;
    doc.qHasArmSpecs = true;
    doc.qHasLayoutOptions = true;
    return doc;
}

// Reads `text`; on a failing mold the three texts are returned as "path|rule|message".
std::string gRead(const std::string& text, TqLayoutDoc& doc) {
    // Two kinds of failure stay apart here: a false return becomes the joined text, while an
    // exception passes through to the caller. The round trip lets it fail the test; ReadCases
    // catches it and compares its text.
    std::string path;
    std::string rule;
    std::string message;
    if (zarncli::qServeLayoutFileDoc(text, doc, path, rule, message)) return "";
    return path + "|" + rule + "|" + message;
}

TEST(LayoutFileDocJson, RoundTripsInBothUnits) {
    const TqLayoutDoc doc = gSampleDoc();
    const std::string millimetres = zarncli::gServeLayoutFileDocJson(doc, TqLengthUnit::Millimetres);
    ASSERT_TRUE(json::accept(millimetres));
    EXPECT_EQ(millimetres.rfind(R"({"schema":"zarn.desktop.layoutfile.doc.v4","layoutName":)", 0), 0u);
    // The sample leaves the vertical angle and the minor speed unset, so 25 and 1 are the
    // document's defaults. The two closing braces pin simulation as the last member written.
    EXPECT_NE(millimetres.find(R"(,"view":{"active":"3d","angleHDeg":30.5,"angleVDeg":25,"zoom":1.5,)"
                               R"("shownCount":4},"simulation":{"majorRpm":6.25,"minorRpm":1}})"),
              std::string::npos);
    for (const TqLengthUnit unit : {TqLengthUnit::Millimetres, TqLengthUnit::Inches}) {
        SCOPED_TRACE(static_cast<int>(unit));
        TqLayoutDoc read;
        ASSERT_EQ(gRead(zarncli::gServeLayoutFileDocJson(doc, unit), read), "");
        EXPECT_TRUE(read.qHasArmSpecs && read.qHasLayoutOptions);
        EXPECT_EQ(read.options, doc.options);
        EXPECT_EQ(read.layout.upperPlacedRects, doc.layout.upperPlacedRects);
        // Whatever the document does not carry is left out of the comparison by writing again.
        EXPECT_EQ(zarncli::gServeLayoutFileDocJson(read, TqLengthUnit::Millimetres), millimetres);
    }
}

struct TqDocCase {
    const char* name;
    // Null leaves the sample's text as written. Otherwise the text is parsed, changed and dumped,
    // and the JSON library dumps an object's keys in sorted order, so the members then stand in
    // another order than the writer's.
    std::function<void(json&)> edit;                   // applied to the sample's document
    std::function<void(const TqLayoutDoc&)> check;      // null when reading must fail
    std::string failure = "";                           // the thrown text or "path|rule|message" prefix
    std::function<std::string(const std::string&)> raw = nullptr;  // an edit of the text itself
};

TEST(LayoutFileDocJson, ReadCases) {
    const std::string sample = zarncli::gServeLayoutFileDocJson(gSampleDoc(), TqLengthUnit::Millimetres);
    const auto written = [](const TqLayoutDoc& doc) {
        return zarncli::gServeLayoutFileDocJson(doc, TqLengthUnit::Millimetres);
    };
    // The row with a key twice has to work on the text, because a parsed JSON object holds a key
    // once. It cuts off the closing brace and appends a second layoutName with a new brace.
    const TqDocCase cases[] = {
        {"no schema", [](json& j) { j.erase("schema"); },
         [](const TqLayoutDoc& d) { EXPECT_EQ(d.layoutName, L"Arm 2 \u2013 \"week\""); }},
        {"another schema", [](json& j) { j["schema"] = "zarn.desktop.layoutfile.doc.v1"; },
         [](const TqLayoutDoc& d) { EXPECT_EQ(d.molds.size(), 2u); }},
        {"a key twice: the later counts", nullptr, [](const TqLayoutDoc& d) { EXPECT_EQ(d.layoutName, L"later"); },
         "", [](const std::string& t) { return t.substr(0, t.size() - 1) + R"(,"layoutName":"later"})"; }},
        {"active lower2d", [](json& j) { j["view"]["active"] = "lower2d"; },
         [](const TqLayoutDoc& d) { EXPECT_EQ(d.activeViewPane, 1); }},
        {"active in another case is upper2d", [](json& j) { j["view"]["active"] = "Lower2D"; },
         [&](const TqLayoutDoc& d) {
             // The name is matched with its case: Lower2D is not lower2d, falls to pane 0 and is
             // written back as upper2d, so the text sent is not kept.
             EXPECT_EQ(d.activeViewPane, 0);
             EXPECT_NE(written(d).find(R"("active":"upper2d")"), std::string::npos);
         }},
        {"active empty is upper2d", [](json& j) { j["view"]["active"] = ""; },
         [](const TqLayoutDoc& d) { EXPECT_EQ(d.activeViewPane, 0); }},
        {"empty lists", [](json& j) { j["quantities"] = j["molds"] = j["arms"] = json::array(); },
         [&](const TqLayoutDoc& d) {
             EXPECT_TRUE(d.quantities.empty() && d.molds.empty() && d.arms.empty());
             EXPECT_NE(written(d).find(R"("quantities":[],"molds":[],"arms":[])"), std::string::npos);
         }},
        {"fewer quantities than molds are kept as sent", [](json& j) { j["quantities"] = {7}; },
         [](const TqLayoutDoc& d) { EXPECT_EQ(d.quantities, std::vector<std::int32_t>{7}); }},
        {"zoom 0.1 keeps the float's digits", [](json& j) { j["view"]["zoom"] = 0.1; },
         [&](const TqLayoutDoc& d) {
             // The zoom is held as a float. The float nearest to 0.1 is about 0.10000000149011612,
             // and widening it to a double for writing shows these digits instead of 0.1.
             EXPECT_NE(written(d).find(R"("zoom":0.10000000149011612)"), std::string::npos);
         }},
        {"a failing second mold stops before the arms",
         [](json& j) {
             // Sorted keys put arms before molds in this text, yet the fault reported is the
             // second mold's. The reader's own order of members decides which fault comes first,
             // not the order in the text.
             j["molds"][1].erase("rowExcel");
             j["arms"] = 5;
         },
         nullptr, "$.params.doc.molds[1]."},
        {"options are read before molds",
         [](json& j) {
             // Here too the text has molds before options, and both are at fault; the options'
             // fault is the one raised.
             j["molds"][0].erase("rowExcel");
             j["options"]["layoutRuleProfile"]["geometryOracleVersion"] = "v2";
         },
         nullptr, "geometryOracleVersion is unsupported"},
        // Integers as sent, refused at their member wherever they stand.
        {"an arm index beyond 32 bits", [](json& j) { j["armIndex"] = 4294967296LL; }, nullptr,
         "$.params.doc.armIndex|maximum|$.params.doc.armIndex is outside the supported integer range"},
        {"a shown count that is a fraction", [](json& j) { j["view"]["shownCount"] = 2.5; }, nullptr,
         "$.params.doc.view.shownCount|integer|"},
        {"an unplaced index as a text", [](json& j) { j["layout"]["unplacedRectIndexes"] = {"0"}; }, nullptr,
         "$.params.doc.layout.unplacedRectIndexes[0]|type|"},
        {"a diagnostic's count beyond 32 bits",
         [](json& j) {
             // 4294967296 is 2^32, whose low 32 bits are 0; a narrowing cast would store a count
             // of 0 instead of refusing it.
             j["layout"]["diagnostics"] = {{{"code", "invalid_input"}, {"moldIndex", 0}, {"count", 4294967296LL}}};
         },
         nullptr, "$.params.doc.layout.diagnostics[0].count|maximum|"},
        {"a lone surrogate in a note", [](json& j) { j["layout"]["notes"] = {"a"}; }, nullptr,
         "$.params.doc.layout.notes[0]|unicode|",
         [](const std::string& t) {
             // The JSON library cannot dump a lone surrogate, so the edit leaves a plain note as a
             // mark and this step puts the escape in as text. The 13 is the length of the compact
             // "notes":["a"], which is matched without blanks.
             std::string text = t;
             text.replace(text.find(R"("notes":["a"])"), 13, R"("notes":["\udc01"])");
             return text;
         }},
        {"a missing view", [](json& j) { j.erase("view"); }, nullptr, "view is required"},
        {"a view without zoom", [](json& j) { j["view"].erase("zoom"); }, nullptr, "zoom is required"},
        {"a missing options object", [](json& j) { j.erase("options"); }, nullptr, "options is required"},
        {"a simulation that is not an object", [](json& j) { j["simulation"] = 1; }, nullptr,
         "JSON value must be an object"},
        {"quantities that are not an array", [](json& j) { j["quantities"] = 1; }, nullptr,
         "JSON value must be an array"},
        {"a name that is not a string", [](json& j) { j["layoutName"] = 1; }, nullptr, "expected json string"},
        {"a document that is not an object", nullptr, nullptr, "frame must contain one JSON object",
         [](const std::string&) { return std::string(R"("doc")"); }},
        {"no document at all", nullptr, nullptr, "missing JSON value", [](const std::string&) { return std::string(); }},
    };
    for (const TqDocCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = sample;
        if (c.edit) {
            json j = json::parse(text);
            c.edit(j);
            text = j.dump();
        }
        if (c.raw) text = c.raw(text);
        TqLayoutDoc doc;
        std::string outcome;
        try {
            outcome = gRead(text, doc);
        } catch (const std::exception& error) {
            outcome = error.what();
        }
        if (c.check) {
            ASSERT_EQ(outcome, "");
            c.check(doc);
        } else {
            EXPECT_EQ(outcome.substr(0, c.failure.size()), c.failure) << outcome;
        }
    }
}

}  // namespace
}  // namespace layout_file_doc_json_test
