#include "workbook/layout_rules.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "foundation/length_text.h"
#include "foundation/utf8.h"
#include "settings/setting.h"
#include "workbook/xlsx/xlsx_book.h"

std::wstring gTqLayoutSafeName(std::wstring_view name) {
    constexpr std::wstring_view kBlanks = L" \t\r\n";
    const auto first = name.find_first_not_of(kBlanks);
    if (first == std::wstring_view::npos) return L"Layout Plan";
    const auto last = name.find_last_not_of(kBlanks);
    std::wstring safe(name.substr(first, last - first + 1));
    constexpr std::wstring_view kUnsafe = L"\\/:*?\"<>|";
    for (wchar_t& c : safe) {
        if (kUnsafe.find(c) != std::wstring_view::npos) c = L'_';
    }
    return safe;
}

std::wstring gTqWorkbookErrorText(const tqxlsx::Book* book, std::wstring_view message) {
    std::wstring text(message);
    const char* error = book != nullptr ? book->errorMessage() : nullptr;
    if (error == nullptr || *error == '\0') return text;
    // The book's error names paths and sheets, which are often not ASCII.
    return text + L" XLSX: " + gWideFromUtf8(error);
}

std::wstring gLengthWithUnitText(std::int64_t micrometres) {
    const bool qInches = theSetting.qUseInches;
    return zarncli::gLengthText(micrometres, qInches ? TqLengthUnit::Inches : TqLengthUnit::Millimetres, 5, true) +
           (qInches ? L" in" : L" mm");
}

std::wstring gDisplayLengthText(double millimetres) {
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed;
    if (theSetting.qUseInches) {
        out << std::setprecision(2) << millimetres / 25.4 << L" in";
    } else {
        out << std::setprecision(0) << millimetres << L" mm";
    }
    return out.str();
}

std::wstring gLocalTimeStampText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::wostringstream out;
    out.imbue(std::locale());
    out << std::put_time(&local, L"%Y-%m-%d %H:%M:%S");
    return out.str();
}

bool qTqLayoutFinal(const TqLayoutResult& result) {
    return result.feasible && result.requestedCount >= 1 && result.placedCount == result.requestedCount &&
           result.geometryViolationCount == 0;
}

std::wstring_view gLayoutFinalCaption(bool qFinal, bool qCn) {
    if (qFinal) return qCn ? L"最终布局 - 可用于装模" : L"FINAL LAYOUT - ELIGIBLE FOR MOUNTING";
    return qCn ? L"布局草案 - 不可用于装模" : L"LAYOUT DRAFT - NOT FOR MOUNTING";
}

std::optional<TqArmSpec> gLayoutArmInForce(const TqLayoutDoc& doc, const TqWorkbookData& masterdata) {
    const auto& arms = doc.qHasArmSpecs && !doc.arms.empty() ? doc.arms : masterdata.arms;
    if (doc.armIndex < 0 || static_cast<std::size_t>(doc.armIndex) >= arms.size()) return std::nullopt;
    return arms[static_cast<std::size_t>(doc.armIndex)];
}
