#pragma once
// The member keys of the compact records that the file service writes member by member.
#include <string>
#include <string_view>

namespace zarncli {

// Appends ,"key": -- without the comma right after an object's opening brace (no value ends in
// an opening brace, so the last byte tells the first member apart).
inline void oAppendJsonKey(std::string& out, std::string_view key) {
    if (out.back() != '{') out += ',';
    out += '"';
    out += key;
    out += "\":";
}

}  // namespace zarncli
