// `layoutfile probe` in process: the display unit it asks for holds only around the save, and
// the settings' inches flag is what it was before once the probe returns.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "devtools/layout_file_probe.h"
#include "foundation/utf8.h"
#include "settings/setting.h"
#include "support/captured_stream.h"
#include "support/masterdata_workbooks.h"
#include "support/temp_folder.h"

namespace layout_file_probe_test {
namespace {

// Runs the probe command in process on a small masterdata workbook with one mold sheet and one
// machine sheet. It runs twice, and each pass asks for the unit that disagrees with the settings
// flag, so a unit left switched after the save shows up. The flag is shared state in theSetting,
// so the test keeps its first value and puts it back at the end.
TEST(LayoutFileProbeInProcess, TheInchesFlagIsPutBackAfterTheSave) {
    zarntest::TqTempFolder folder;
    const nlohmann::json sheets = nlohmann::json::array(
        {{{"name", "P"}, {"rows", {{"Seq", "Name", "Size", "Weight"}, {1, "Tank", "50*40*30", 10}}}},
         {{"name", "E"},
          {"rows",
           {{"Model", "StraightEnvelopeDiaMm", "StraightSpiderDiaMm", "StraightDeadHeightMm"}, {"M1", 2400, 1200, 300}}}}});
    const std::filesystem::path md = folder / "md.xlsx";
    ASSERT_TRUE(zarntest::qWriteMasterdataWorkbook({{"sheets", sheets}}, md));
    const std::wstring mdPath = gWideFromUtf8(md.string());
    const std::wstring outPath = gWideFromUtf8((folder / "out.xlsx").string());
    const bool previous = theSetting.qUseInches;
    // False asks for in and true asks for mm, so both directions of the switch are covered.
    for (const bool qBefore : {false, true}) {
        theSetting.qUseInches = qBefore;
        const wchar_t* unit = qBefore ? L"mm" : L"in";
        // The path pointers borrow from mdPath and outPath, which must outlive the call.
        const wchar_t* const words[] = {L"zarn-dev", L"layoutfile", L"probe", mdPath.c_str(), outPath.c_str(),
                                        L"--unit", unit};
        const zarntest::TqCapturedWideStream out(std::wcout);
        EXPECT_EQ(zarncli::oRunLayoutFileProbe(7, words), 0);
        EXPECT_NE(out.gText().find(std::wstring(L"display unit: ") + unit + L"\n"), std::wstring::npos);
        EXPECT_EQ(theSetting.qUseInches, qBefore);
    }
    theSetting.qUseInches = previous;
}

}  // namespace
}  // namespace layout_file_probe_test
