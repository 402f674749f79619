/*
 * Checks the defaults of a new layout document and the small rules that the workbook code applies
 * to it: which molds it uses, safe names, error and length texts, when a layout counts as final,
 * and which arm is in force. The functions are called directly on documents and results built in
 * memory. Two pieces of process-wide state matter, the display unit in theSetting and the global
 * locale; a test that changes either puts it back, so that later tests start from the same state.
 */
#include "workbook/layout_document.h"

#include <locale>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "settings/setting.h"
#include "workbook/layout_rules.h"
#include "workbook/xlsx/xlsx_book.h"

namespace layout_document_test {
namespace {

// Sets the display unit of theSetting for one scope.
class TqUnitScope {
public:
    // The old unit is saved in the initialiser list, before the body overwrites it. The destructor
    // restores it even when a failed ASSERT leaves the test early.
    explicit TqUnitScope(bool qInches) : previous_(theSetting.qUseInches) { theSetting.qUseInches = qInches; }
    ~TqUnitScope() { theSetting.qUseInches = previous_; }

private:
    bool previous_;
};

TqFootprintRect gRect(std::int32_t moldIndex) {
    TqFootprintRect rect;
    rect.moldIndex = moldIndex;
    return rect;
}

TEST(LayoutDocument, DefaultsAreThoseOfAFreshLayout) {
    const TqLayoutDoc doc;
    // An index of -1 means that no arm is chosen; gLayoutArmInForce returns nothing for it.
    EXPECT_EQ(doc.armIndex, -1);
    EXPECT_TRUE(doc.quantities.empty() && doc.molds.empty() && doc.arms.empty() && doc.shapeArchives.empty());
    EXPECT_FALSE(doc.qHasArmSpecs);
    EXPECT_FALSE(doc.qHasLayoutOptions);
    EXPECT_EQ(doc.viewAngleH, 45.0f);
    EXPECT_EQ(doc.viewAngleV, 25.0f);
    EXPECT_EQ(doc.viewZoom, 1.0f);
    EXPECT_EQ(doc.activeViewPane, 0);
    EXPECT_EQ(doc.viewShownCount, 0);
    EXPECT_EQ(doc.simMajorRpm, 4.0f);
    EXPECT_EQ(doc.simMinorRpm, 1.0f);
    EXPECT_EQ(doc.options.ruleProfile.id, L"default_layout_v1");
    EXPECT_EQ(doc.options.searchProfile.mode, TqSearchMode::fast);
    EXPECT_EQ(doc.options.searchProfile.timeBudgetMs, 25);
    // The budget of 25 ms is a default and not a stated one, and this flag is what tells the two
    // apart.
    EXPECT_FALSE(doc.options.searchProfile.qTimeBudgetStated);
    EXPECT_EQ(doc.options.searchProfile.maxSequenceVariants, 6);
    EXPECT_EQ(doc.options.searchProfile.randomSeed, 1);
    EXPECT_TRUE(doc.options.qCn);
    EXPECT_EQ(doc.options.ruleProfile.placedCountWeight, 1000000);
    EXPECT_FALSE(doc.options.ruleProfile.qAllowOverhangWithinEnvelope);
    EXPECT_EQ(doc.layout, TqLayoutResult{});
}

TEST(LayoutDocument, UsesMoldByQuantityOrByAnyPlacedList) {
    TqLayoutDoc doc;
    doc.quantities = {2, 0, 0};
    doc.layout.lowerPlacedRects = {gRect(1)};
    doc.layout.placedRects = {gRect(4)};
    const std::pair<std::int32_t, bool> cases[] = {
        {0, true},   // quantity above zero
        {1, true},   // quantity 0, named only by the lower list
        {2, false},  // quantity 0, named by no rect
        {3, false},  // beyond the quantities, named by no rect
        {4, true},   // beyond the quantities, named by the combined list
        {-1, false},
    };
    // Indexes 3, 4 and -1 have no entry among the three quantities, so the answer for them has to
    // come without reading one. Index 4 still counts as used because a rect names it.
    for (const auto& [index, expected] : cases) EXPECT_EQ(qTqLayoutDocUsesMold(doc, index), expected) << index;
}

TEST(LayoutWorkbookRules, SafeNameTrimsAndReplacesAndIsIdempotent) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"  Line 3: A/B  ", L"Line 3_ A_B"},
        {L" \t \r\n", L"Layout Plan"},
        {L"", L"Layout Plan"},
        {L"a|b\\c*d?e\"f<g>h", L"a_b_c_d_e_f_g_h"},
        {L"Plan 布局", L"Plan 布局"},
    };
    for (const auto& [name, expected] : cases) {
        const std::wstring once = gTqLayoutSafeName(name);
        EXPECT_EQ(once, expected);
        // A second pass must change nothing, so a name that is already safe may go through the
        // function again.
        EXPECT_EQ(gTqLayoutSafeName(once), once);
    }
}

TEST(LayoutWorkbookRules, WorkbookErrorTextWithoutABookIsTheMessage) {
    EXPECT_EQ(gTqWorkbookErrorText(nullptr, L"保存失败"), L"保存失败");
    tqxlsx::Book* book = tqxlsx::xlCreateXMLBook();
    // A new book has no error yet, so the message stands alone, just as with no book at all.
    EXPECT_EQ(gTqWorkbookErrorText(book, L"保存失败"), L"保存失败");
    // The book's error is UTF-8; a path with Chinese characters must come back as written.
    EXPECT_FALSE(book->load(L"/nonexistent-folder-of-zarn/布局.xlsx"));
    const std::wstring error = book->error;
    // The text expected below is built from this same error, so that comparison alone could not
    // tell whether the file name survived; this check does.
    ASSERT_NE(error.find(L"布局.xlsx"), std::wstring::npos);
    EXPECT_EQ(gTqWorkbookErrorText(book, L"保存失败"), L"保存失败 XLSX: " + error);
    book->release();
}

// The two functions take different units. gLengthWithUnitText takes micrometres and drops trailing
// zeros: 12700 / 25400 gives 0.5 in. gDisplayLengthText takes millimetres and rounds to whole
// ones, 12.6 to 13, but shows inches with two decimals.
TEST(LayoutWorkbookRules, LengthTextsFollowTheDisplayUnit) {
    {
        const TqUnitScope millimetres(false);
        EXPECT_EQ(gLengthWithUnitText(1234500), L"1234.5 mm");
        EXPECT_EQ(gLengthWithUnitText(0), L"0 mm");
        EXPECT_EQ(gLengthWithUnitText(-1500), L"-1.5 mm");
        EXPECT_EQ(gDisplayLengthText(12.6), L"13 mm");
    }
    {
        const TqUnitScope inches(true);
        EXPECT_EQ(gLengthWithUnitText(25400), L"1 in");
        EXPECT_EQ(gLengthWithUnitText(12700), L"0.5 in");
        EXPECT_EQ(gDisplayLengthText(25.4 * 1234.5), L"1234.50 in");
    }
}

TEST(LayoutWorkbookRules, LengthsAndTimeStampKeepTheirFormUnderAUserLocale) {
    // The German locale writes a decimal comma and groups thousands with dots, so a stream that
    // took it over would print 1.234,5 for the first length. The std::locale constructor throws if
    // the machine does not have this locale.
    const std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
    const TqUnitScope millimetres(false);
    EXPECT_EQ(gLengthWithUnitText(1234500), L"1234.5 mm");
    EXPECT_EQ(gDisplayLengthText(1234.0), L"1234 mm");
    const std::wstring stamp = gLocalTimeStampText();
    EXPECT_TRUE(std::regex_match(stamp, std::wregex(L"\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}")));
    // The checks above are EXPECT and not ASSERT, so a failed one still lets the test reach this
    // line and restore the locale.
    std::locale::global(previous);
}

// Each bad result differs from the good one in a single respect. The empty one shows that equal
// counts are not enough: 0 of 0 placed is not final.
TEST(LayoutWorkbookRules, FinalNeedsEverythingRequestedPlacedInsideTheEnvelope) {
    TqLayoutResult good;
    good.feasible = true;
    good.requestedCount = 2;
    good.placedCount = 2;
    EXPECT_TRUE(qTqLayoutFinal(good));
    TqLayoutResult outside = good;
    outside.geometryViolationCount = 1;  // every mold placed, one footprint outside the envelope
    TqLayoutResult empty = good;
    empty.requestedCount = 0;
    empty.placedCount = 0;
    TqLayoutResult unplaced = good;
    unplaced.placedCount = 1;
    TqLayoutResult infeasible = good;
    infeasible.feasible = false;
    for (const TqLayoutResult* result : {&outside, &empty, &unplaced, &infeasible}) {
        EXPECT_FALSE(qTqLayoutFinal(*result));
    }
    EXPECT_EQ(gLayoutFinalCaption(true, false), L"FINAL LAYOUT - ELIGIBLE FOR MOUNTING");
    EXPECT_EQ(gLayoutFinalCaption(false, true), L"布局草案 - 不可用于装模");
}

// The rows 7 and 11 tell which list the arm came from. The document's own list wins only when
// qHasArmSpecs is set and the list is not empty.
TEST(LayoutWorkbookRules, ArmInForceFallsBackToTheMasterdataArms) {
    TqWorkbookData masterdata;
    masterdata.arms.resize(2);
    masterdata.arms[1].rowExcel = 7;
    TqLayoutDoc doc;
    doc.armIndex = 1;
    doc.qHasArmSpecs = true;  // set, but the document's list is empty
    ASSERT_TRUE(gLayoutArmInForce(doc, masterdata).has_value());
    EXPECT_EQ(gLayoutArmInForce(doc, masterdata)->rowExcel, 7);
    doc.arms.resize(3);
    doc.arms[1].rowExcel = 11;
    EXPECT_EQ(gLayoutArmInForce(doc, masterdata)->rowExcel, 11);
    doc.qHasArmSpecs = false;
    EXPECT_EQ(gLayoutArmInForce(doc, masterdata)->rowExcel, 7);
    doc.armIndex = -1;
    EXPECT_FALSE(gLayoutArmInForce(doc, masterdata).has_value());
    // Index 2 would fit the document's three arms, but with the flag cleared the two masterdata
    // arms decide, so there is no arm.
    doc.armIndex = 2;
    EXPECT_FALSE(gLayoutArmInForce(doc, masterdata).has_value());
}

}  // namespace
}  // namespace layout_document_test
