#include "selfcheck/schedule/expect/timeline_expect_member.h"

#include <cstddef>

#include "foundation/json_scanners.h"

namespace zarncli {
namespace {

bool qMemberReaderBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The offset of the double quote that closes the one at `open`, a backslash taking the byte
// after it along; the text's size when none does.
std::size_t gMemberReaderQuoteEnd(std::string_view text, std::size_t open) {
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i;
        }
    }
    return text.size();
}

// One past the end of the value that starts at `begin`: a string through its closing quote (the
// end of the text when it has none), an array or object through its closing bracket, anything
// else up to the next comma or closing brace, blanks before it included.
std::size_t gMemberReaderValueEnd(std::string_view text, std::size_t begin) {
    const char first = text[begin];
    if (first == '"') {
        const std::size_t close = gMemberReaderQuoteEnd(text, begin);
        return close < text.size() ? close + 1 : text.size();
    }
    if (first == '[') return static_cast<std::size_t>(gJsonScopeEnd(text, begin, '[', ']')) + 1;
    if (first == '{') return static_cast<std::size_t>(gJsonScopeEnd(text, begin, '{', '}')) + 1;
    const std::size_t stop = text.find_first_of(",}", begin);
    return stop == std::string_view::npos ? text.size() : stop;
}

}  // namespace

std::string gTimelineExpectMember(std::string_view text, std::string_view key) {
    std::size_t i = text.find('{');
    if (i == std::string_view::npos) return {};
    ++i;
    for (;;) {
        while (i < text.size() && (qMemberReaderBlank(text[i]) || text[i] == ',')) ++i;
        if (i >= text.size() || text[i] != '"') return {};
        const std::size_t nameEnd = gMemberReaderQuoteEnd(text, i);
        if (nameEnd >= text.size()) return {};
        const std::string_view name = text.substr(i + 1, nameEnd - i - 1);
        i = nameEnd + 1;
        while (i < text.size() && qMemberReaderBlank(text[i])) ++i;
        if (i >= text.size() || text[i] != ':') return {};
        ++i;
        while (i < text.size() && qMemberReaderBlank(text[i])) ++i;
        if (i >= text.size()) return {};
        const std::size_t valueEnd = gMemberReaderValueEnd(text, i);
        if (name == key) {
            std::string member = "{\"";
            member.append(key);
            member.append("\":");
            member.append(text.substr(i, valueEnd - i));
            member.push_back('}');
            return member;
        }
        i = valueEnd;
    }
}

}  // namespace zarncli
