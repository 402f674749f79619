/*
 * Runs a table of formulas through the function that moves their references by a number of rows
 * and columns. Each case states whether the move is accepted and, if so, the exact text expected.
 * The table covers accepted moves first, then references that would leave the sheet, then text
 * that is refused as unreadable.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "workbook/xlsx/xlsx_formula_shift.h"

namespace xlsx_formula_shift_test {
namespace {

// One fill step: rows and columns are signed distances, so negative values move up and left. "B2"
// by -1,-1 gives "A1", while "A1" by -1,0 would need row 0 and is refused.
struct TqShiftCase {
    std::string formula;
    std::int32_t rows;
    std::int32_t columns;
    // False means the whole formula is refused, even if other references in it could move.
    bool qShifts;
    std::string shifted;  // when it shifts
};

// What a spreadsheet program gives the formula filled that far: relative parts move, anchored
// ones, texts, names, numbers and sheet names stay; what cannot be read with certainty, or would
// leave the sheet, is refused.
const std::vector<TqShiftCase> kCases = {
    {"E2*1.5", 1, 0, true, "E3*1.5"},
    {"A1+B2", 0, 0, true, "A1+B2"},
    {"$E$2*1.5", 5, 5, true, "$E$2*1.5"},
    {"$E2+E$2", 1, 1, true, "$E3+F$2"},
    {"e2*2", 1, 0, true, "E3*2"},
    {"SUM(A1:B2)", 2, 1, true, "SUM(B3:C4)"},
    {"SUM($A$1:B2)", 1, 1, true, "SUM($A$1:C3)"},
    {"SUM(A:A)+SUM($A:B)", 3, 1, true, "SUM(B:B)+SUM($A:C)"},
    {"SUM(1:1)+SUM($1:2)", 2, 5, true, "SUM(3:3)+SUM($1:4)"},
    {"Sheet2!A1+'My Sheet'!B$2", 1, 1, true, "Sheet2!B2+'My Sheet'!C$2"},
    {"'It''s'!A1:B1", 1, 0, true, "'It''s'!A2:B2"},
    {"Tab1!A1", 1, 0, true, "Tab1!A2"},
    {"SUM(Sheet1:Sheet3!A1)", 1, 0, true, "SUM(Sheet1:Sheet3!A2)"},
    {"\xe4\xba\xa7\xe5\x93\x81!A1", 1, 0, true, "\xe4\xba\xa7\xe5\x93\x81!A2"},
    {"\"A1\"&A1", 1, 0, true, "\"A1\"&A2"},
    {"\"say \"\"B2\"\"\"&B2", 1, 0, true, "\"say \"\"B2\"\"\"&B3"},
    {"A2&\"*40*40\"", 1, 0, true, "A3&\"*40*40\""},
    {"LOG10(A1)+ATAN2(B1,C1)", 1, 0, true, "LOG10(A2)+ATAN2(B2,C2)"},
    {"_xlfn.XLOOKUP(A1,B:B,C:C)", 0, 1, true, "_xlfn.XLOOKUP(B1,C:C,D:D)"},
    {"1.5E+3*A1+.5-2e-2", 1, 0, true, "1.5E+3*A2+.5-2e-2"},
    {"TRUE+Rate*A1+XFE1", 1, 0, true, "TRUE+Rate*A2+XFE1"},
    {"IF(ISERROR(A1),#N/A,A1#)", 1, 0, true, "IF(ISERROR(A2),#N/A,A2#)"},
    {"{1,2;3,4}*A1", 1, 0, true, "{1,2;3,4}*A2"},
    {"A1 +\nB1", 1, 0, true, "A2 +\nB2"},
    {"A1048575+XFC1", 1, 1, true, "B1048576+XFD2"},
    {"$A$1", -5, -5, true, "$A$1"},
    {"B2", -1, -1, true, "A1"},
    // Off the sheet.
    {"A1048576", 1, 0, false, ""},
    {"XFD1", 0, 1, false, ""},
    {"A1", -1, 0, false, ""},
    {"SUM(A:A)", 0, -1, false, ""},
    {"SUM(1:1)", -1, 0, false, ""},
    // Not read with certainty.
    {"[1]Sheet1!A1", 1, 0, false, ""},
    {"SUM(Table1[Amount])", 1, 0, false, ""},
    {"\"unclosed&A1", 1, 0, false, ""},
    {"'Sheet&A1", 1, 0, false, ""},
    {"'Sheet'A1", 1, 0, false, ""},
    {"A$+1", 1, 0, false, ""},
    {"#BOGUS+A1", 1, 0, false, ""},
    {"1A+A1", 1, 0, false, ""},
    {"A1`", 1, 0, false, ""},
};

// For "$E2+E$2" by 1,1 the anchored column and row stay while the free parts move, giving
// "$E3+F$2".
TEST(XlsxFormulaShift, MovesRelativeReferencesAsFillingDoes) {
    for (const TqShiftCase& c : kCases) {
        std::string shifted;
        const bool ok = tqxlsx::qShiftFormula(c.formula, c.rows, c.columns, shifted);
        EXPECT_EQ(ok, c.qShifts) << c.formula << " by " << c.rows << "," << c.columns << " gave " << shifted;
        // The text is compared only when a shift was both expected and made. A wrong verdict is
        // already reported above, and what a refusal leaves in the output is not checked.
        if (ok && c.qShifts) {
            EXPECT_EQ(shifted, c.shifted) << c.formula << " by " << c.rows << "," << c.columns;
        }
    }
}

}  // namespace
}  // namespace xlsx_formula_shift_test
