#include "foundation/json_write.h"

#include <locale>

namespace zarncli {

std::wstring gJsonQuote(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size() + 8);
    oAppendJsonQuote(out, text);
    return out;
}

void oAppendJsonQuote(std::wstring& out, std::wstring_view text) {
    static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
    out.push_back(L'"');
    for (const wchar_t c : text) {
        switch (c) {
            case L'"': out += L"\\\""; break;
            case L'\\': out += L"\\\\"; break;
            case L'\b': out += L"\\b"; break;
            case L'\f': out += L"\\f"; break;
            case L'\n': out += L"\\n"; break;
            case L'\r': out += L"\\r"; break;
            case L'\t': out += L"\\t"; break;
            default:
                // wchar_t is signed here: a negative unit is outside Unicode and copied like any other.
                if (c >= 0 && c < 0x20) {
                    out += L"\\u00";
                    out.push_back(kHex[(c >> 4) & 0xF]);
                    out.push_back(kHex[c & 0xF]);
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back(L'"');
}

void oUseJsonLocale(std::wostream& stream) {
    // basic_ios::imbue also imbues the stream buffer, so a converting buffer sees it too.
    stream.imbue(std::locale::classic());
}

}  // namespace zarncli
