#include "workbook/masterdata_size_cells.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/utf8.h"
#include "support/masterdata_workbooks.h"
#include "support/xlsx_packages.h"
#include "workbook/masterdata_workbook_support.h"

namespace masterdata_size_cells_test {
namespace {

using nlohmann::json;

constexpr std::uint32_t kLength = gEditBit(TqMoldEditField::FootprintX);
constexpr std::uint32_t kWidth = gEditBit(TqMoldEditField::FootprintZ);
constexpr std::uint32_t kHeight = gEditBit(TqMoldEditField::Height);

// The product columns of openpyxl sheets with these header rows, in order.
std::vector<TqMoldSheetColumns> gColumns(const std::vector<json>& headerRows) {
    zarntest::TqScratchFolder folder("md-size-cells");
    json sheets = json::array();
    for (const json& headers : headerRows) {
        sheets.push_back({{"name", "s" + std::to_string(sheets.size())}, {"rows", json::array({headers})}});
    }
    const std::filesystem::path path = folder.file("book.xlsx");
    EXPECT_TRUE(zarntest::qWriteMasterdataWorkbook({{"sheets", sheets}}, path));
    TqOwnedBook book(tqxlsx::xlCreateXMLBook());
    EXPECT_TRUE(book->load(path.wstring().c_str())) << book->errorMessage();
    std::vector<TqMoldSheetColumns> columns;
    for (std::size_t i = 0; i < headerRows.size(); ++i) {
        columns.push_back(gMoldSheetColumns(*book->getSheet(static_cast<std::int32_t>(i))));
    }
    return columns;
}

// A native mold as the load reads it: round ones of one diameter, sized as diameter and height.
TqMold gMold(std::int64_t x, std::int64_t z, std::int64_t h, bool qRound) {
    TqMold mold;
    mold.rowExcel = 2;
    mold.qCircleFootprint = qRound;
    mold.footprintXUm = qRound ? std::max(x, z) : x;
    mold.footprintZUm = qRound ? std::max(x, z) : z;
    mold.heightUm = h;
    mold.statedDimensionsUm =
        qRound ? std::vector<std::int64_t>{mold.footprintXUm, h} : std::vector<std::int64_t>{x, z, h};
    return mold;
}

// A length cell keeps its value where the value written for it does not change; a Width cell
// changes its form as the mold enters or leaves the round case (an empty text where it reads 0).
TEST(MasterdataSizeCells, TheKeptLengthsAreThoseWhoseCellsGetTheSameValue) {
    const TqMoldSheetColumns c = gColumns({{"Size", "Length", "Width", "Height"}})[0];
    const struct {
        const char* name;
        TqMold before;
        TqMold after;
        std::uint32_t kept;
    } cases[] = {
        {"height", gMold(1200000, 800000, 1000000, false), gMold(1200000, 800000, 1100000, false), kLength | kWidth},
        {"nothing", gMold(1200000, 800000, 1000000, false), gMold(1200000, 800000, 1000000, false),
         kLength | kWidth | kHeight},
        {"diameter", gMold(500000, 500000, 300000, true), gMold(650000, 650000, 300000, true), kHeight},
        {"made round", gMold(1200000, 800000, 1000000, false), gMold(1200000, 800000, 1000000, true),
         kLength | kHeight},
        {"round no longer", gMold(500000, 500000, 300000, true), gMold(500000, 500000, 300000, false),
         kLength | kHeight},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(gKeptLengths(k.before, k.after, c), k.kept) << k.name;
    }
}

// A shared column is written for its owner; one that lengths share without an owner only where
// they agree, as a round mold's diameter does; a column the size text owns gets no length.
TEST(MasterdataSizeCells, ASharedColumnIsWrittenForOneLengthOrNone) {
    const std::vector<TqMoldSheetColumns> c = gColumns(
        {{"Size", "Length (cm)", "Width (cm)"}, {"LengthWidth", "Height"}, {"Size (Length x Width x Height)"}});
    const TqMold oblong = gMold(1200000, 800000, 1000000, false);
    const TqMold round = gMold(1200000, 1200000, 1000000, true);
    const struct {
        const TqMoldSheetColumns* columns;
        const TqMold* mold;
        std::int32_t column;
        int written;
    } cases[] = {
        {&c[0], &oblong, 1, 0}, {&c[0], &oblong, 2, 1}, {&c[0], &oblong, 0, -1}, {&c[1], &oblong, 0, -1},
        {&c[1], &round, 0, 0},  {&c[1], &oblong, 1, 2}, {&c[2], &oblong, 0, -1}, {&c[0], &oblong, -1, -1},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(giWrittenLength(*k.columns, gMoldLengthCells(*k.mold, *k.columns), k.column), k.written)
            << (k.columns - c.data()) << " column " << k.column;
    }
}

// The next load reads the lengths from their cells where the size text gives fewer than three
// values, except that a round mold's two stay unless all three cells read above 0, and where the
// sheet holds no size text at all (no Size column, and none added as a length column is there for
// each length): it composes the text from the cells then, without the diameter mark, and the round
// flag of the FootprintShape cell makes the mold round. A size header that names the lengths reads
// as text, and a sheet that lacks a length column gets a Size column from the save.
TEST(MasterdataSizeCells, TheNextLoadReadsTheCellsTheSaveLeaves) {
    const std::vector<TqMoldSheetColumns> c = gColumns({{"Size", "Length (cm)", "Width (cm)"},
                                                        {"Length (cm)", "Width (cm)"},
                                                        {"Size (Length x Width x Height)"},
                                                        {"Size (Length x Width x Height)", "Width", "Height"},
                                                        {"Size", "Length", "Width", "Height"},
                                                        {"Length", "Width", "Height", "FootprintShape"},
                                                        {"Length", "Width", "FootprintShape"}});
    const TqMold oblong = gMold(1300000, 800000, 1000000, false);
    const TqMold round = gMold(1300000, 1300000, 1000000, true);
    const struct {
        const TqMoldSheetColumns* columns;
        const TqMold* mold;
        bool qLengthsRead;
        std::array<std::int64_t, 3> extents;
        std::array<double, 3> lengthsCm;
        const char* sizeText;
    } cases[] = {
        {&c[0], &oblong, false, {1300000, 800000, 1000000}, {130, 80, 0}, "130*80*100"},
        {&c[0], &round, false, {1300000, 1300000, 1000000}, {130, 130, 0}, "Ø130*100"},
        {&c[1], &oblong, false, {1300000, 800000, 1000000}, {130, 80, 0}, "130*80*100"},
        {&c[2], &round, false, {1300000, 1300000, 1000000}, {0, 0, 0}, "Ø130*100"},
        {&c[3], &round, false, {1300000, 1300000, 1000000}, {0, 130, 100}, "Ø130*100"},
        {&c[4], &round, true, {1300000, 1300000, 1000000}, {130, 130, 100}, "Ø130*100"},
        {&c[5], &round, true, {1300000, 1300000, 1000000}, {130, 130, 100}, "130*130*100"},
        {&c[5], &oblong, true, {1300000, 800000, 1000000}, {130, 80, 100}, "130*80*100"},
        {&c[6], &round, false, {1300000, 1300000, 1000000}, {130, 130, 0}, "Ø130*100"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.columns - c.data()) + (k.mold == &round ? " round" : " oblong"));
        const TqSizeCellsRead read = gSizeCellsRead(*k.mold, *k.columns);
        EXPECT_EQ(read.qLengthsRead, k.qLengthsRead);
        EXPECT_EQ(read.lengthsCm, k.lengthsCm);
        EXPECT_EQ((std::array<std::int64_t, 3>{read.footprintXUm, read.footprintZUm, read.heightUm}), k.extents);
        EXPECT_EQ(gUtf8FromWide(read.sizeText), k.sizeText);
    }
}

// The Size cell that a size save writes for a mold of 120*80*70 (or of a diameter of 120 and a
// height of 70): a text the planner typed with as many numbers as the mold has sizes gets the new
// ones in place, an unchanged number as it was typed, every word, separator and mark kept; any
// other text (and an empty cell, whose text the load composed) gets the mold's size text. A note
// beside length cells that hold the sizes stays, with the round mark the flag needs there.
TEST(MasterdataSizeCells, ASizeSaveWritesOnlyTheNumbersOfATypedSizeText) {
    const TqMold oblong = gMold(1200000, 800000, 700000, false);
    const TqMold round = gMold(1200000, 1200000, 700000, true);
    const struct {
        const char* typed;
        const TqMold* mold;
        const char* written;
    } cases[] = {
        {"120x80x60 (red lid)", &oblong, "120x80x70 (red lid)"},
        {"L120 W80 H60", &oblong, "L120 W80 H70"},
        {"120.0*80*60", &oblong, "120.0*80*70"},
        {"尺寸：120×80×60厘米", &oblong, "尺寸：120×80×70厘米"},
        {"Ø120*60 blue", &round, "Ø120*70 blue"},
        {"120x60 blue", &round, "Ø120x70 blue"},
        {"Ø120*60 blue", &oblong, "120*80*70"},  // fewer numbers than sizes
        {"120x80x60 (lid 2)", &oblong, "120x80x70 (lid 2)"},  // a box's sizes are its first three
        {"Ø120*60 (lid 2)", &round, "Ø120*70"},               // a round text's last number is its height
        {"120*80*60", &round, "Ø120*70"},
        {"see drawing", &oblong, "120*80*70"},
        {"", &oblong, "120*80*70"},
        {"", &round, "Ø120*70"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        EXPECT_EQ(gUtf8FromWide(gWrittenSizeText(gWideFromUtf8(k.typed), *k.mold)), k.written);
    }

    const std::vector<TqMoldSheetColumns> c =
        gColumns({{"Name", "Size", "Length", "Width", "Height"}, {"Name", "Size", "Length", "Width", "Height", "FootprintShape"},
                  {"Name", "Size", "Length", "Width"}});
    const std::array<double, 3> cells{120, 80, 60};
    const struct {
        const TqMoldSheetColumns* columns;
        const char* typed;
        std::array<double, 3> cells;
        const TqMold* mold;
        bool qNote;
        const char* kept;  // the note as the save leaves it
    } notes[] = {
        {&c[0], "see drawing", cells, &oblong, true, "see drawing"},
        {&c[0], "see drawing", cells, &round, true, "Øsee drawing"},
        {&c[1], "see drawing", cells, &round, true, "see drawing"},  // the FootprintShape cell carries the flag
        {&c[1], "Ø see drawing", cells, &oblong, true, "see drawing"},
        {&c[0], "100 (2 lids)", cells, &oblong, true, "100 (2 lids)"},
        {&c[0], "120x80x60 red", cells, &oblong, false, ""},  // the load read the sizes from the text
        {&c[0], "Ø65*70", {65, 80, 70}, &round, false, ""},     // its numbers are the mold's sizes
        {&c[0], "see drawing", {0, 0, 0}, &oblong, false, ""},  // the cells hold no size
        {&c[2], "see drawing", {120, 80, 0}, &oblong, false, ""},  // nor every one
        {&c[0], "", cells, &oblong, false, ""},
    };
    for (const auto& k : notes) {
        SCOPED_TRACE(std::string(k.typed) + " " + std::to_string(k.columns - c.data()));
        const std::wstring typed = gWideFromUtf8(k.typed);
        EXPECT_EQ(qSizeNoteText(*k.columns, typed, k.cells, false, *k.mold), k.qNote);
        if (k.qNote) {
            EXPECT_EQ(gUtf8FromWide(gWrittenSizeNote(*k.columns, typed, *k.mold)), k.kept);
        }
    }
}

}  // namespace
}  // namespace masterdata_size_cells_test
