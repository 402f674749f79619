#pragma once
// How the workbook layer names its temporary files, and how a sweep after a workbook save tells
// them from files of the user's that are named alike. Every package the layer writes goes
// through a temporary file "<target>.tmp.<pid>.<serial>" (qReplaceFileBytes), and a book made in
// memory starts from a scaffold package "<workbook>.scaffold.<pid>.<serial>.tmp" (Book::save);
// both hold a ZIP package from their first byte, the scaffold whole from the start, since it
// comes into being by a rename. (Where the file system can neither rename without replacing nor
// link, a scaffold is written under its own name; one whose save was killed before it was
// complete cannot be told from a file of the user's, and stays.) Their targets are workbooks:
// an ".xlsx" file (ASCII case ignored, the one name a layout workbook may have), the workbook
// that the sweeping save wrote (a masterdata workbook may be named otherwise), or the scaffold
// of one.
#include <string_view>

#include "foundation/temporary_leftovers.h"
#include "zip/zip_package.h"

namespace tqxlsx {

inline constexpr std::string_view kXlsxTemporaryPattern = ".tmp.<pid>.<serial>";
inline constexpr std::string_view kXlsxScaffoldPattern = ".scaffold.<pid>.<serial>.tmp";

// Whether a bare file name is that of a workbook the engine saves by its name alone: it ends in
// ".xlsx", ASCII case ignored.
bool qXlsxWorkbookName(std::string_view name);

// Whether a bare file name is one the layer writes packages to: a workbook's or a scaffold's.
bool qXlsxPackageTarget(std::string_view name);

// The temporary files of package writes, of workbooks and of scaffolds.
inline constexpr zarncli::TqLeftoverKind kXlsxPackageLeftovers{kXlsxTemporaryPattern, qXlsxPackageTarget,
                                                               zarncli::kZipPackageStart, false};
// The scaffolds of new books.
inline constexpr zarncli::TqLeftoverKind kXlsxScaffoldLeftovers{kXlsxScaffoldPattern, qXlsxWorkbookName,
                                                                zarncli::kZipPackageStart, true};

}  // namespace tqxlsx
