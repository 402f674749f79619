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

void oAppendJsonString(std::string& out, std::wstring_view text) { out += gServeJsonString(text); }

void oAppendJsonTextMember(std::string& out, std::string_view key, std::wstring_view text) {
    if (text.empty()) return;
    out += ",\"";
    out += key;
    out += "\":";
    oAppendJsonString(out, text);
}

}  // namespace zarncli
