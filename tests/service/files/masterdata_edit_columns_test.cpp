// The check of shared columns over the edits of a whole save: the members that the edits of one
// record send add up, whichever edits they are and however the edits of other records lie between
// them; those of another row, or of the other arm of the same row, do not. A save refused there
// names the first edit that writes a new value for a member whose column another member is read
// from. Each save is made once with its edits alone and once with twenty more edits of other rows,
// which is where a save finds the rows by an index instead of walking them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "service/files/file_handlers.h"
#include "support/masterdata_handler_call.h"
#include "support/masterdata_workbooks.h"
#include "support/temp_folder.h"
#include "support/xlsx_packages.h"

namespace masterdata_edit_columns_test {
namespace {

using nlohmann::json;

constexpr int kRows = 24;

// One header reads as the mold count and as the weight ("MoldCountWeight"), one as both arm
// types' spider diameters ("SpiderDia", so that every equipment row holds a Straight and an
// OffsetArm arm).
void oWriteWorkbook(const std::filesystem::path& md) {
    json products = json::array({{"Seq", "Name", "MoldCountWeight", "Size"}});
    json equipment = json::array({{"Model", "StraightEnvelopeDiaMm", "SpiderDia", "MaxLoadWeightKg"}});
    for (int i = 1; i <= kRows; ++i) {
        products.push_back({i, "Box " + std::to_string(i), 2, "60*40*40"});
        equipment.push_back({"M" + std::to_string(i), 3200, 2800, 900});
    }
    ASSERT_TRUE(zarntest::qWriteMasterdataWorkbook(
        {{"sheets", {{{"name", "P"}, {"rows", products}}, {{"name", "E"}, {"rows", equipment}}}}}, md));
}

// Twenty edits of rows 5 to 24 that the check lets pass: the mold's own two members at once, the
// arm's maximum load, which has a column of its own.
json gMoreEdits(bool qArms) {
    json edits = json::array();
    for (int row = 5; row < 25; ++row) {
        edits.push_back(qArms ? json{{"rowExcel", row}, {"armType", "Straight"}, {"maxLoadWeightKg", 950}}
                              : json{{"rowExcel", row}, {"weightKg", 6}, {"moldCount", 6}});
    }
    return edits;
}

std::string gShared(const std::string& member, const std::string& readers) {
    return member + " cannot be saved: the save writes column C for it, which the workbook reads as " + readers;
}

TEST(MasterdataEditColumns, TheMembersThatTheEditsOfOneRecordSendAddUp) {
    const std::string molds = "moldCount and as weightKg";
    const std::string arms = "straightSpiderDiameterMm and as offsetArmSpiderDiameterMm";
    const struct {
        const char* name;
        json edits;
        std::string path;     // of the refusal, under $.params; empty: saved
        std::string message;  // of the refusal
        std::string rule;
    } cases[] = {
        {"one row's two edits", {{{"rowExcel", 2}, {"weightKg", 3}}, {{"rowExcel", 2}, {"moldCount", 3}}}, "", "", ""},
        {"two rows' edits",
         {{{"rowExcel", 2}, {"weightKg", 3}}, {{"rowExcel", 3}, {"moldCount", 3}}},
         "edits[0].weightKg",
         gShared("edits[0].weightKg", molds),
         "sharedColumn"},
        {"one row's edits with another's between",
         {{{"rowExcel", 2}, {"weightKg", 4}},
          {{"rowExcel", 3}, {"weightKg", 4}, {"moldCount", 4}},
          {{"rowExcel", 2}, {"moldCount", 4}}},
         "",
         "",
         ""},
        {"the first edit refused comes after one that passes",
         {{{"rowExcel", 3}, {"weightKg", 5}, {"moldCount", 5}}, {{"rowExcel", 2}, {"weightKg", 5}}},
         "edits[1].weightKg",
         gShared("edits[1].weightKg", molds),
         "sharedColumn"},
        {"one row's two arms",
         {{{"rowExcel", 2}, {"armType", "Straight"}, {"straightSpiderDiameterMm", 2500}},
          {{"rowExcel", 2}, {"armType", "OffsetArm"}, {"offsetArmSpiderDiameterMm", 2500}}},
         "edits[0].straightSpiderDiameterMm",
         gShared("edits[0].straightSpiderDiameterMm", arms),
         "sharedColumn"},
        // The Straight arm's edits send both members, so the check lets them pass; the OffsetArm
        // arm, which no edit names, would read the new diameter, and the read-back refuses them.
        {"one arm's two edits",
         {{{"rowExcel", 2}, {"armType", "Straight"}, {"straightSpiderDiameterMm", 2500}},
          {{"rowExcel", 2}, {"armType", "Straight"}, {"offsetArmSpiderDiameterMm", 2500}}},
         "edits",
         "edits cannot be saved so that the workbook reads it back: the next load would read spiderDiameterMm of "
         "the OffsetArm arm of row 2 as 2500, not 2800",
         "readBack"},
    };
    const zarntest::TqScratchFolder folder("md-edit-columns");
    const std::filesystem::path md = folder.file("md.xlsx");
    for (const auto& c : cases) {
        for (const bool qMore : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (qMore ? ", with twenty more edits" : ""));
            std::filesystem::remove(md);
            oWriteWorkbook(md);
            zarncli::TqServeMasterdataState state;
            const json loaded =
                zarntest::gMasterdataCall(zarncli::gHandleServeMasterdataLoad, {{"path", md.string()}}, state);
            ASSERT_TRUE(loaded.contains("result")) << loaded;
            ASSERT_EQ(loaded["result"]["arms"].size(), 2u * kRows);
            const bool qArms = c.edits[0].contains("armType");
            json edits = c.edits;
            if (qMore) {
                for (const json& edit : gMoreEdits(qArms)) edits.push_back(edit);
            }
            const std::string bytes = zarntest::gTestFileBytes(md);
            const json saved =
                zarntest::gMasterdataCall(qArms ? zarncli::gHandleServeSaveArms : zarncli::gHandleServeSaveMolds,
                                          {{"fingerprint", state.fingerprint}, {"edits", edits}}, state);
            if (!c.path.empty()) {
                EXPECT_EQ(saved.value("error", json()),
                          json({{"code", "invalid_params"},
                                {"message", c.message},
                                {"params", {{"path", "$.params." + c.path}, {"rule", c.rule}}}}))
                    << saved;
                EXPECT_EQ(zarntest::gTestFileBytes(md), bytes);
                continue;
            }
            EXPECT_TRUE(saved.contains("result")) << saved;
            if (!saved.contains("result")) continue;
            // Every row reads the value its edits gave both members.
            zarncli::TqServeMasterdataState fresh;
            const json reloaded =
                zarntest::gMasterdataCall(zarncli::gHandleServeMasterdataLoad, {{"path", md.string()}}, fresh);
            json expected = loaded["result"]["molds"];
            for (const json& edit : edits) {
                json& mold = expected[edit["rowExcel"].get<int>() - 2];
                mold["weightKg"] = mold["moldCount"] = edit.value("weightKg", edit.value("moldCount", 0));
            }
            EXPECT_EQ(reloaded["result"]["molds"], expected);
        }
    }
}

}  // namespace
}  // namespace masterdata_edit_columns_test
