/*
 * Classifies bare file names by their endings, the scaffold test reusing the workbook test.
 */
#include "workbook/xlsx/xlsx_temporary_files.h"

#include <cstdint>

#include "foundation/ascii.h"

namespace tqxlsx {

bool qXlsxWorkbookName(std::string_view name) {
    constexpr std::string_view kExtension = ".xlsx";
    // The size test goes first: for "a.x" the subtraction would wrap and substr throw.
    return name.size() >= kExtension.size() &&
           zarncli::gAsciiLowerText(name.substr(name.size() - kExtension.size())) == kExtension;
}

bool qXlsxPackageTarget(std::string_view name) {
    std::uint64_t pid = 0;
    const std::ptrdiff_t scaffold = zarncli::giTemporarySuffix(name, kXlsxScaffoldPattern, pid);
    // The part before the suffix is judged: "b.xlsx.scaffold.7.1.tmp" gives 6, hence "b.xlsx".
    return qXlsxWorkbookName(name) ||
           (scaffold > 0 && qXlsxWorkbookName(name.substr(0, static_cast<std::size_t>(scaffold))));
}

}  // namespace tqxlsx
