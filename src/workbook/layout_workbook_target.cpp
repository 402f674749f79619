/*
 * Decides by name first, then by content, whether a save may replace what is at a path; the answer
 * is a refusal text, and empty means go ahead.
 */
#include "workbook/layout_workbook_target.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "foundation/utf8.h"
#include "workbook/layout_data_sheet.h"
#include "workbook/layout_workbook_reader.h"
#include "workbook/masterdata_columns.h"
#include "workbook/masterdata_workbook_support.h"
#include "workbook/xlsx/xlsx_book.h"

namespace zarncli {
namespace {

bool qEndsWithXlsx(std::wstring_view path) {
    // For a shorter path size() - 5 would wrap and substr would throw; ".xlsx" alone, exactly 5
    // long, passes.
    if (path.size() < 5) return false;
    std::wstring tail(path.substr(path.size() - 5));
    for (wchar_t& c : tail) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return tail == L".xlsx";
}

bool qIsLayoutWorkbookFile(const std::filesystem::path& path, const std::wstring& widePath) {
    std::error_code error;
    // Tested before load, which takes the plain path and could open a link's target.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) return false;
    TqOwnedBook book{tqxlsx::xlCreateXMLBook()};
    if (!book || !book->load(widePath.c_str())) return false;
    const tqxlsx::Sheet* data = gSheetByName(book.get(), L"Data");
    return data != nullptr && gCellText(*data, 0, 0) == kLayoutDataTitle;
}

}  // namespace

std::wstring gLayoutWorkbookPathRefusal(const std::wstring& path) {
    // c_str() ends at the first NUL, so "a.xlsx", NUL, "b.xlsx" would pass on its tail yet be
    // opened as "a.xlsx".
    if (path.empty() || path.find(L'\0') != std::wstring::npos || !qEndsWithXlsx(path))
        return L"Layout workbook path must name an .xlsx file";
    return L"";
}

std::wstring gLayoutWorkbookTargetRefusal(const std::wstring& path) {
    std::wstring refusal = gLayoutWorkbookPathRefusal(path);
    if (!refusal.empty()) return refusal;
    const std::string utf8 = gUtf8FromWide(path);
    const std::filesystem::path target(std::u8string(utf8.begin(), utf8.end()));
    std::error_code error;
    const auto status = std::filesystem::symlink_status(target, error);
    // Only a definite not_found clears the path here; a status that cannot be read is no regular
    // file either, so the check below refuses it.
    if (status.type() == std::filesystem::file_type::not_found) return L"";
    if (!qIsLayoutWorkbookFile(target, path)) return L"Layout workbook target exists and is not a layout workbook file";
    return L"";
}

}  // namespace zarncli
