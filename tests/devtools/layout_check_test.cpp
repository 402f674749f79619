// The text form of a layout result and the case file reading of `layout check`.
#include "devtools/layout_check.h"

#include <gtest/gtest.h>

#include <sstream>

#include "factory/factory.h"
#include "foundation/utf8.h"
#include "support/error_text.h"
#include "support/temp_folder.h"
#include "support/user_locale.h"

namespace zarncli {
namespace layout_check_test {
namespace {

// Values picked so that the formatting shows: whole, half and odd lengths in micrometres, a
// negative one, a ratio that needs rounding and a note outside ASCII. The counts agree with each
// other, 3 + 2 = 5 of 7 placed.
TqLayoutResult gHandMadeResult() {
    TqLayoutResult result;
    result.algorithm = L"greedy-round-pack";
    result.searchMode = L"fast";
    result.resultCode = TqLayoutResultCode::Partial;
    result.feasible = false;
    result.requestedCount = 7;
    result.placedCount = 5;
    result.upperPlacedCount = 3;
    result.lowerPlacedCount = 2;
    result.offsetArmRiserHeightUm = 470000;
    result.clearanceMetrics.minAllowed = 10000;
    result.clearanceMetrics.target = 25500;
    result.clearanceMetrics.solveClearance = 25500;
    result.clearanceMetrics.minimumActual = 12345;
    // The smallest step below zero. It must survive as -0.001 mm and -0.00004 in, so the inch form
    // needs at least five decimals.
    result.clearanceMetrics.worstTargetShortfall = -1;
    result.spiderUtilization = 0.61249;
    // Already in millimetres, unlike the lengths above, and exactly five inches, so the inch form
    // gives a round 5.00.
    result.centerOfGravity3dOffsetMm = 127.0;
    result.reason = L"2 molds left over";
    result.notes = {L"first note", L"\u4e2d\u6587"};
    return result;
}

std::wstring gText(const TqLayoutResult& result, TqLengthUnit unit) {
    std::wostringstream out;
    oPrintTextResult(out, result, unit);
    return out.str();
}

// Lengths drop their trailing zeros (470000 gives 470, 25500 gives 25.5), while the utilization
// always has three decimals and the centre of gravity two. Each note gets a line of its own, after
// the reason.
TEST(LayoutResultText, EveryLineInOrder) {
    EXPECT_EQ(gText(gHandMadeResult(), TqLengthUnit::Millimetres),
              L"algorithm: greedy-round-pack\n"
              L"searchMode: fast\n"
              L"resultCode: partial\n"
              L"feasible: false\n"
              L"placed: 5/7 upper=3 lower=2\n"
              L"offsetArmRiserHeight (mm): 470\n"
              L"clearance (mm): min=10 target=25.5 solve=25.5 actual=12.345 shortfall=-0.001\n"
              L"spiderUtilization: 0.612\n"
              L"centerOfGravity3dOffset (mm): 127.00\n"
              L"reason: 2 molds left over\n"
              L"note: first note\n"
              L"note: \u4e2d\u6587\n");
}

// Lengths are divided by 25.4 and rounded to five decimals, then lose their trailing zeros: 470 mm
// gives 18.50394, and 10 mm gives 0.39370, printed as 0.3937. The utilization is a ratio and stays
// the same in both units.
TEST(LayoutResultText, InchesScaleLengthsAndTheCentreOfGravity) {
    EXPECT_EQ(gText(gHandMadeResult(), TqLengthUnit::Inches),
              L"algorithm: greedy-round-pack\n"
              L"searchMode: fast\n"
              L"resultCode: partial\n"
              L"feasible: false\n"
              L"placed: 5/7 upper=3 lower=2\n"
              L"offsetArmRiserHeight (in): 18.50394\n"
              L"clearance (in): min=0.3937 target=1.00394 solve=1.00394 actual=0.48602 shortfall=-0.00004\n"
              L"spiderUtilization: 0.612\n"
              L"centerOfGravity3dOffset (in): 5.00\n"
              L"reason: 2 molds left over\n"
              L"note: first note\n"
              L"note: \u4e2d\u6587\n");
}

TEST(LayoutResultText, EdgesOfTheTextForm) {
    TqLayoutResult result = gHandMadeResult();
    result.notes.clear();
    // A number with no name of its own must still print, as "unknown", since a cast can put any
    // such value into the field. The default result at the end of this test prints the same word.
    result.resultCode = static_cast<TqLayoutResultCode>(15);
    result.feasible = true;
    std::wostringstream out;
    oPrintTextResult(out, result, TqLengthUnit::Millimetres);
    const std::wstring text = out.str();
    EXPECT_NE(text.find(L"resultCode: unknown\nfeasible: true\n"), std::wstring::npos);
    // Without notes the text ends with the reason; no empty "note:" line follows.
    EXPECT_TRUE(text.ends_with(L"\nreason: 2 molds left over\n"));
    // The stream is left in fixed notation with precision 2 for whatever the command writes next.
    out.str(L"");
    // Writing a plain number shows the state left behind: a fresh stream would print 0.333333.
    out << 1.0 / 3.0;
    EXPECT_EQ(out.str(), L"0.33");
    EXPECT_TRUE(gText(TqLayoutResult(), TqLengthUnit::Inches).starts_with(L"algorithm: \nsearchMode: \nresultCode: unknown\n"));
}

// The text form sets no locale: numbers follow the stream's, and lengths are never grouped.
TEST(LayoutResultText, NumbersFollowTheStreamLocale) {
    const TqTestNumberLocale comma;
    TqLayoutResult result = gHandMadeResult();
    // 1234567 mm, long enough that a locale with digit grouping would put separators into it, and
    // still within 32 bits as micrometres.
    result.offsetArmRiserHeightUm = 1234567000;
    std::wostringstream out;  // made under the comma locale
    oPrintTextResult(out, result, TqLengthUnit::Millimetres);
    EXPECT_NE(out.str().find(L"offsetArmRiserHeight (mm): 1234567\n"), std::wstring::npos);
    EXPECT_NE(out.str().find(L"spiderUtilization: 0,612\n"), std::wstring::npos);
    std::wostringstream classic;
    // The stream was also made under the comma locale, so it needs the classic one set by hand.
    // The point in 127.00 then shows that the printing follows the stream and not the global
    // locale.
    classic.imbue(std::locale::classic());
    oPrintTextResult(classic, result, TqLengthUnit::Millimetres);
    EXPECT_NE(classic.str().find(L"centerOfGravity3dOffset (mm): 127.00\n"), std::wstring::npos);
}

TEST(LayoutCheckCase, ReadingACaseReplacesTheFactory) {
    const zarntest::TqTempFolder folder;
    zarntest::oWriteTestFile(
        folder / "case.json",
        R"({"schema": "zarn.layout.case.v3", "options": {"qCn": false},
            "factory": {"arm": {"armType": "Straight", "straightSpiderDiameterMm": 2000, "centerDeadHeightMm": 400},
                        "molds": [{"name": "Box", "footprintXMm": 300, "footprintZMm": 300, "heightMm": 200,
                                   "weightKg": 10, "quantity": 2}]},
            "request": {"arm": {"iTqMachine": 0, "iArm": 0}, "change": {"addITqMolds": [0, 1]}}})");
    const std::wstring path = gWideFromUtf8((folder / "case.json").string());
    // The second round is the real check: if the first round's molds were still there, it would
    // find four of them and the request would name 2 and 3.
    for (int round = 0; round < 2; ++round) {
        TqSolverSettings settings;
        const TqLayoutRequest request = gLayoutRequestFromJsonFile(path, settings);
        EXPECT_EQ(theTqFactory.moldManager.molds.size(), 2u);
        EXPECT_EQ(request.addITqMolds, (std::vector<std::int32_t>{0, 1}));
        // "qCn" in the case's options reaches the settings passed by reference, so one call fills
        // both the request and the settings.
        EXPECT_FALSE(settings.qIsChinese);
    }
    TqSolverSettings settings;
    // The two molds of the last round are still in the factory at this point, which gives the
    // check below something to see removed.
    EXPECT_EQ(zarntest::gErrorText([&] { gLayoutRequestFromJsonFile(path + L".missing", settings); }),
              "could not open case file");
    EXPECT_TRUE(theTqFactory.qEmpty());  // cleared before the file is read
}

}  // namespace
}  // namespace layout_check_test
}  // namespace zarncli
