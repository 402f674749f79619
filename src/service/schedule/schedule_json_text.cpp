#include "service/schedule/schedule_json_text.h"

#include <charconv>

#include "service/serve_envelope.h"

namespace zarncli {

void oAppendJsonInteger(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void oAppendJsonIntegerMembers(std::string& out, std::initializer_list<TzJsonIntegerMember> members) {
    for (const TzJsonIntegerMember& member : members) {
        out += member.keyText;
        oAppendJsonInteger(out, member.value);
    }
}

void oAppendJsonOptionalIntegerMember(std::string& out, const char* keyText, const std::optional<std::int64_t>& value) {
    if (!value) return;
    out += keyText;
    oAppendJsonInteger(out, *value);
}

// Most ids and dates are printable ASCII without a quote or backslash: such a text is its own
// UTF-8 and needs no escape, so it is copied straight in. Every other text goes through the
// request service's own writer.
void oAppendJsonString(std::string& out, std::wstring_view text) {
    for (const wchar_t c : text) {
        if (c < 0x20 || c > 0x7E || c == L'"' || c == L'\\') {
            out += gServeJsonString(text);
            return;
        }
    }
    out += '"';
    for (const wchar_t c : text) out += static_cast<char>(c);
    out += '"';
}

std::size_t gJsonTextsRoom(const std::vector<std::wstring>& texts) {
    std::size_t room = 2;
    for (const std::wstring& text : texts) room += gJsonTextRoom(text);
    return room;
}

void oAppendJsonTextMember(std::string& out, std::string_view key, std::wstring_view text) {
    if (text.empty()) return;
    out += ",\"";
    out += key;
    out += "\":";
    oAppendJsonString(out, text);
}

}  // namespace zarncli
