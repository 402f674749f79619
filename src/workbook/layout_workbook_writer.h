#pragma once
// The pieces of the layout workbook writer that can be looked at on their own: the counter that
// numbers picture files, the file name part a layout name gives its pictures, the row budget of
// the data sheet, the requested count and the working copy the sheets are made from.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "workbook/layout_document.h"
#include "workbook/masterdata_workbook.h"

// Numbers the pictures of every save of the process; the first save uses 1.
extern std::atomic<std::uint64_t> gLayoutPictureSerial;

// Longest file name part, in UTF-8 bytes, that a layout name gives its pictures: with the tag
// and the ending the name stays far below the file system's limit of 255 bytes.
inline constexpr std::size_t kLayoutPictureNameBytes = 100;
// The largest q + m + n + c + k (quantities, molds, placed rects, notes, arms) whose data sheet
// keeps its last searched key ("LayoutOptions") within the rows the reader looks at.
inline constexpr std::int64_t kLayoutDataMaxBlockRows = 4975;

// gTqLayoutSafeName of the name with U+0000 as "_", cut to at most kLayoutPictureNameBytes of
// UTF-8 without splitting a character.
std::wstring gLayoutPictureName(std::wstring_view layoutName);

// The rows the five counted blocks of the data sheet take for this document.
std::int64_t gLayoutDataBlockRows(const TqLayoutDoc& doc, const TqWorkbookData& masterdata);

// The sum of the quantities that are above zero, saturated at the largest 32-bit count.
std::int32_t gLayoutRequestedCount(const TqLayoutDoc& doc);

// The copy every sheet and picture is made from: the target as its path, the file's stem as its
// name when it has none, the requested count summed and the metrics recomputed.
TqLayoutDoc gLayoutWorkingCopy(const std::wstring& path, const TqWorkbookData& masterdata, const TqLayoutDoc& doc);
