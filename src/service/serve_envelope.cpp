#include "service/serve_envelope.h"

#include <charconv>
#include <cmath>

#include "foundation/json_scanners.h"
#include "foundation/utf8.h"

namespace zarncli {

std::string gJsonEscape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + 8);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case 0x08: out += "\\b"; break;
            case 0x0C: out += "\\f"; break;
            case 0x0A: out += "\\n"; break;
            case 0x0D: out += "\\r"; break;
            case 0x09: out += "\\t"; break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0x0F];
                } else {
                    out += c;
                }
        }
    }
    return out;
}

std::string gServeJsonString(std::wstring_view text) { return "\"" + gJsonEscape(gUtf8FromWide(text)) + "\""; }

std::string gServeJsonDouble(double value) {
    if (!std::isfinite(value)) return "null";
    // to_chars in general format with precision 17 is %.17g without any locale.
    char buffer[64];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return std::string(buffer, res.ptr);
}

std::string gServeError(std::string_view idText, std::string_view code, std::string_view message,
                        std::string_view paramsText) {
    std::string out;
    out.reserve(idText.size() + code.size() + message.size() + paramsText.size() + 64);
    out += "{\"id\":";
    out += idText;
    out += ",\"error\":{\"code\":\"";
    out += gJsonEscape(code);
    out += "\",\"message\":\"";
    out += gJsonEscape(message);
    out += "\",\"params\":";
    out += paramsText;
    out += "}}";
    return out;
}

std::string gServeInternalError(std::string_view idText) {
    return gServeError(idText, kServeInternalErrorCode, kServeInternalErrorMessage, "{}");
}

bool qServeSafeInteger(std::string_view text) {
    if (text.empty() || text.front() == '-') return false;
    unsigned long long value = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
    return value < kServeMaxSafeInteger;
}

bool qServeRequestId(std::string_view frame, const TqServeJsonValue& value, std::string& idText) {
    if (value.end < value.begin || value.end > frame.size()) return false;
    const std::string_view token = frame.substr(value.begin, value.end - value.begin);
    switch (value.kind) {
        case TqServeJsonKind::String:
            if (gJsonStringAt(frame, value.begin).empty()) return false;
            idText.assign(token);
            return true;
        case TqServeJsonKind::Number:
            if (!qServeSafeInteger(token)) return false;
            idText.assign(token);
            return true;
        default: return false;
    }
}

std::string gServeFrameIdJson(std::string_view frame) noexcept {
    try {
        const TqServeJsonReader reader{frame};
        const std::vector<TqServeJsonMember> members = reader.gRootMembers();
        const std::optional<TqServeJsonMember> id = gServeMember(frame, members, "id");
        std::string idText = "null";
        if (id) qServeRequestId(frame, id->value, idText);
        return idText;
    } catch (...) {
        return "null";
    }
}

std::optional<TqServeJsonMember> gServeMember(std::string_view frame, const std::vector<TqServeJsonMember>& members,
                                              std::string_view key, std::size_t& count) {
    count = 0;
    std::optional<TqServeJsonMember> last;
    for (const TqServeJsonMember& member : members) {
        if (gJsonStringAt(frame, member.keyOffset) == key) {
            ++count;
            last = member;
        }
    }
    return last;
}

std::optional<TqServeJsonMember> gServeMember(std::string_view frame, const std::vector<TqServeJsonMember>& members,
                                              std::string_view key) {
    std::size_t count = 0;
    return gServeMember(frame, members, key, count);
}

}  // namespace zarncli
