#pragma once
// Small pieces that the masterdata loader and write-back share: the owned book, rounding of
// cell numbers into integers and the centimetre form of a micrometre length.
#include <cstdint>
#include <memory>
#include <string>

#include "factory/mold.h"
#include "workbook/xlsx/xlsx_book.h"

struct TqBookRelease {
    void operator()(tqxlsx::Book* book) const noexcept { book->release(); }
};
using TqOwnedBook = std::unique_ptr<tqxlsx::Book, TqBookRelease>;

// Half away from zero, held within the type's range (a cell may hold any double); NaN gives 0.
std::int32_t gRoundedInt32(double value);
std::int64_t gRoundedInt64(double value);

// A micrometre length as centimetres, negative as 0.
double gCentimetres(std::int64_t micrometres);
// The same as text: 4 decimals, trailing zeros and then a trailing point dropped.
std::wstring gCentimetreText(std::int64_t micrometres);

// The column itself when it is 0 or more; otherwise `header` is written in row 0 at the column
// max(lastCol, 0), which is returned, so that added columns follow each other at the right end.
std::int32_t giEnsureColumn(tqxlsx::Sheet& sheet, std::int32_t column, const wchar_t* header);

// A round mold that no geometry asset describes: its size is a diameter and a height.
bool qNativeRoundMold(const TqMold& mold);
