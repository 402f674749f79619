// The judges of a save's read-back on records made by hand: the kind a save edits is always
// compared, also where the write-back claims it unread; the other kind wherever its sheet was
// read, and a record of it that reads otherwise refuses the save at the edits.
#include "service/files/masterdata_read_back.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace masterdata_read_back_test {
namespace {

TqWorkbookData gRecords() {
    TqWorkbookData data;
    TqMold mold;
    mold.rowExcel = 2;
    mold.seq = 1;
    mold.name = L"Box";
    mold.weightKg = 10;
    data.molds.push_back(mold);
    TqArmSpec arm;
    arm.rowExcel = 2;
    arm.armType = TqArmType::Straight;
    arm.model = L"M1";
    arm.maxLoadWeightKg = 800;
    arm.straightSpiderDiameterUm = 1200000;
    data.arms.push_back(arm);
    return data;
}

TEST(MasterdataReadBack, TheSheetASaveDoesNotEditIsComparedWhereverItWasRead) {
    struct TqCase {
        std::string name;
        bool qMoldSave;
        bool qMoldsRead;
        bool qArmsRead;
        void (*change)(TqWorkbookData&);  // of the records read back
        std::string path;                 // of the refusal; empty: saved
        std::string difference;
    };
    const auto otherLoad = [](TqWorkbookData& data) { data.arms[0].maxLoadWeightKg = 900; };
    const auto otherName = [](TqWorkbookData& data) { data.molds[0].name = L"Tank"; };
    const auto none = [](TqWorkbookData&) {};
    const auto noMolds = [](TqWorkbookData& data) { data.molds.clear(); };
    const auto noArms = [](TqWorkbookData& data) { data.arms.clear(); };
    const std::vector<TqCase> cases = {
        {"mold save, all alike", true, true, true, none, "", ""},
        {"mold save, an arm otherwise", true, true, true, otherLoad, "$.params.edits",
         "maxLoadWeightKg of the Straight arm of row 2 as 900, not 800"},
        {"mold save, arms unread", true, true, false, noArms, "", ""},
        {"mold save, molds claimed unread", true, false, true, noMolds, "$.params.edits", "not read the mold of row 2"},
        {"arm save, a mold otherwise", false, true, true, otherName, "$.params.edits",
         "name of the mold of row 2 as \"Tank\", not \"Box\""},
        {"arm save, molds unread", false, false, true, noMolds, "", ""},
        {"arm save, arms claimed unread", false, true, false, noArms, "$.params.edits",
         "not read the Straight arm of row 2"},
    };
    const TqWorkbookData expected = gRecords();
    for (const TqCase& c : cases) {
        TqWriteBackReadBack readBack;
        readBack.records = gRecords();
        c.change(readBack.records);
        readBack.qMoldsRead = c.qMoldsRead;
        readBack.qArmsRead = c.qArmsRead;
        std::string path;
        std::string message;
        const bool qSaved = c.qMoldSave
                                ? zarncli::qServeMoldsReadBack(expected, readBack, {}, path, message)
                                : zarncli::qServeArmsReadBack(expected, expected.arms, readBack, {}, path, message);
        EXPECT_EQ(qSaved, c.path.empty()) << c.name << ": " << message;
        EXPECT_EQ(path, c.path) << c.name;
        EXPECT_NE(message.find(c.difference), std::string::npos) << c.name << ": " << message;
    }
}

}  // namespace
}  // namespace masterdata_read_back_test
