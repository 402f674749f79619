#include "workbook/layout_shapes_sheet.h"

#include <set>

#include "foundation/utf8.h"
#include "workbook/layout_data_sheet.h"
#include "workbook/xlsx/xlsx_book.h"

namespace {

std::int32_t giHexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

}  // namespace

void oWriteLayoutShapesSheet(tqxlsx::Sheet* sheet, const std::map<std::string, std::vector<std::uint8_t>>& archives) {
    static constexpr wchar_t kDigits[] = L"0123456789abcdef";
    std::int32_t row = 0;
    for (const auto& [id, bytes] : archives) {
        sheet->writeStr(row, 0, gWideFromUtf8(id).c_str());
        std::wstring hex;
        hex.reserve(bytes.size() * 2);
        for (std::uint8_t byte : bytes) {
            hex += kDigits[byte >> 4];
            hex += kDigits[byte & 0x0f];
        }
        std::int32_t column = 1;
        for (std::size_t start = 0; start < hex.size(); start += kLayoutShapesPieceDigits)
            sheet->writeStr(row, column++, hex.substr(start, kLayoutShapesPieceDigits).c_str());
        ++row;
    }
    sheet->setHidden(1);
}

std::map<std::string, std::vector<std::uint8_t>> gShapesSheetArchives(const tqxlsx::Sheet* sheet) {
    std::map<std::string, std::vector<std::uint8_t>> archives;
    // Digits left over when a piece ends on half a byte, per id; the pieces of a repeated id
    // continue the same text.
    std::map<std::string, std::int32_t> pendingHigh;
    std::set<std::string> broken;
    for (std::int32_t row = 0;; ++row) {
        const std::wstring idText = gCellText(*sheet, row, 0);
        if (idText.empty()) break;
        const std::string id = gUtf8FromWide(idText);
        std::vector<std::uint8_t>& bytes = archives[id];
        std::int32_t& high = pendingHigh.try_emplace(id, -1).first->second;
        for (std::int32_t column = 1;; ++column) {
            const std::wstring piece = gCellText(*sheet, row, column);
            if (piece.empty()) break;
            for (wchar_t c : piece) {
                const std::int32_t digit = giHexDigit(c);
                if (digit < 0) {
                    broken.insert(id);
                } else if (high < 0) {
                    high = digit;
                } else {
                    bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
                    high = -1;
                }
            }
        }
    }
    for (const auto& [id, high] : pendingHigh)
        if (high >= 0) broken.insert(id);
    for (const std::string& id : broken) archives.erase(id);
    return archives;
}
