#pragma once
// The size cells of a mold in the product sheet (its Length, Width and Height cells and its Size
// cell) and what a save writes into them. Headers are found by parts of them, so one column may be
// read as several size members where its header names none of them outright ("LengthWidth" is
// read as Length and as Width, "Size (Length x Width x Height)" as all four): a save writes into
// such a column only the value of the member that owns it, and the size text carries the others.
// On an edit it also leaves alone the length cells whose value the edit does not change, so that
// a formula there stays. The file service asks the same rules, before anything is written, which
// cells an edit changes and how the next load will read them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "factory/mold.h"
#include "workbook/masterdata_columns.h"
#include "workbook/masterdata_workbook.h"

// The Length, Width and Height keys in this order, with the edit field whose member each holds.
struct TqMoldLengthKey {
    TqMoldColumnKey column;
    TqMoldEditField field;
};
inline constexpr std::array<TqMoldLengthKey, 3> kMoldLengthKeys{{
    {&TqMoldSheetColumns::length, TqMoldEditField::FootprintX},
    {&TqMoldSheetColumns::width, TqMoldEditField::FootprintZ},
    {&TqMoldSheetColumns::height, TqMoldEditField::Height},
}};

// The index in kMoldLengthKeys of a length key; -1 for any other key.
int giMoldLengthIndex(TqMoldColumnKey key);

// What a save writes into the Length, Width and Height cells of a mold, in micrometres: for a round
// mold that no asset describes its diameter in Length and Width and its height, else its size
// values. In the round case (such a mold on a sheet with all three columns) a Width cell that reads
// 0 or less gets an empty text instead, and the FootprintShape cell names the round footprint.
struct TqMoldLengthCells {
    std::array<std::int64_t, 3> micrometres{};
    bool qRoundCase = false;
};
TqMoldLengthCells gMoldLengthCells(const TqMold& mold, const TqMoldSheetColumns& c);

// The length whose value a save writes into `column`, as its index in kMoldLengthKeys: the owner of
// the column; for a column that lengths share without an owner, the first of them where they all get
// the same value (each then reads its own); -1 where none is written there.
int giWrittenLength(const TqMoldSheetColumns& c, const TqMoldLengthCells& cells, std::int32_t column);

// The lengths, as bits of TqMoldEditField (FootprintX for Length, FootprintZ for Width, Height),
// whose cells get the same value for `after` as for `before`: an edit leaves those cells alone. Every
// length of a mold that the load could not size is kept while the edit leaves its sizes as they were.
std::uint32_t gKeptLengths(const TqMold& before, const TqMold& after, const TqMoldSheetColumns& c);

// Whether the load could not size a mold: its size text and length cells gave fewer than two sizes,
// which it holds as the size values they gave and extents of 0.
bool qUnsizedMold(const TqMold& mold);
// Whether a save that writes the size cells of `mold` for the edit fields `fields` (bits of
// TqMoldEditField) writes its round mark alone: the edits of a mold that the load could not size
// send its round flag but none of its sizes, and every number the planner typed in its size text
// and length cells stays (the flag in the FootprintShape cell where the sheet has one, else in the
// size text's diameter mark).
bool qWritesRoundMarkOnly(const TqMold& mold, std::uint32_t fields);

// Whether a size save writes the size text into a Size cell of its own: the Size column owns its
// column, or there is none and the save adds it (as it does where a length column is missing).
bool qSizeTextHeld(const TqMoldSheetColumns& c);

// Whether the Length, Width and Height cells of the sheet hold every size of a mold by themselves:
// all three columns are there, and each is read as its own length alone (no other size member,
// and not the name).
bool qLengthCellsHoldSizes(const TqMoldSheetColumns& c);

// The Size cell of a mold is the planner's to word: a size save writes into it only where it holds
// the mold's sizes, and there only their numbers.
// - Where the name is read from the Size column as well, a size or round-flag edit never writes it:
//   the sizes go to the length cells and the round flag to the FootprintShape cell
//   (qNameColumnKeepsSizes tells where they can; elsewhere such an edit is refused).
// - A text that gave none of the mold's sizes (the load took them from its length cells, which
//   hold them all) and that does not hold as many numbers as the mold has sizes is a note of the
//   planner's and stays, its round mark alone put in or taken off where the sheet has no
//   FootprintShape column (qSizeNoteText).
// - A text that holds the sizes among other words gets the new numbers in place, every other
//   character kept (gWrittenSizeText); an empty cell, whose text the load composed, or a text that
//   does not hold as many numbers as the mold has sizes, gets the mold's size text.
//
// Whether the typed text `typed` of a Size cell (gTypedSizeText) beside length cells that read
// `lengthsCm` (and a FootprintShape cell that names a round footprint, `qRoundShapeCell`) is such
// a note of `mold`, as the save writes it.
bool qSizeNoteText(const TqMoldSheetColumns& c, std::wstring_view typed, const std::array<double, 3>& lengthsCm,
                   bool qRoundShapeCell, const TqMold& mold);
// The text of a note that the save leaves for `mold`: the note with the diameter mark that the
// round flag needs there.
std::wstring gWrittenSizeNote(const TqMoldSheetColumns& c, const std::wstring& note, const TqMold& mold);
// The text that a size save writes into a Size cell that holds `typed` (empty for an empty cell).
std::wstring gWrittenSizeText(std::wstring_view typed, const TqMold& mold);
// The text that a size save leaves in a Size cell that holds `typed`, the two above in one reading
// of the text: the note as gWrittenSizeNote leaves it where qSizeNoteText tells one (`qNote`), else
// gWrittenSizeText.
std::wstring gWrittenSizeCell(const TqMoldSheetColumns& c, const std::wstring& typed,
                              const std::array<double, 3>& lengthsCm, bool qRoundShapeCell, const TqMold& mold,
                              bool& qNote);
// Whether the Size column is the name's too: a size save leaves it as it is.
bool qSizeColumnNamed(const TqMoldSheetColumns& c);
// Whether a size save can leave such a column as it is for the edit that makes `before` into
// `after`: the lengths go to cells that hold them all, which the next load reads them from rather
// than from the text, or they stay; and a round flag that changes goes to a FootprintShape cell.
bool qNameColumnKeepsSizes(const TqMoldSheetColumns& c, const TqMold& before, const TqMold& after);

// How the next load reads the size cells of `mold` once a size save has written them with the
// columns `c` of the loaded sheet: the size text, the numbers of the Length, Width and Height
// cells (centimetres, 0 for a missing column), whether it takes the sizes from those cells rather
// than from the text, and the extents it reads. A length cell reads the value written for the
// member that owns its column (a text the size text's number); one without an owner is taken to
// read its own member's value (written there, or left as the load before read it).
struct TqSizeCellsRead {
    std::wstring sizeText;
    std::array<double, 3> lengthsCm{};
    bool qLengthsRead = false;
    std::int64_t footprintXUm = 0;
    std::int64_t footprintZUm = 0;
    std::int64_t heightUm = 0;
};
TqSizeCellsRead gSizeCellsRead(const TqMold& mold, const TqMoldSheetColumns& c);

// A length in centimetres as the cell number a save writes for it reads back.
double gSavedCentimetres(std::int64_t micrometres);
