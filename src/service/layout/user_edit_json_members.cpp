/*
 * Builds JSON objects piece by piece on a string owned by the caller, with one flag deciding
 * between an opening brace and a comma.
 */
#include "service/layout/user_edit_json_members.h"

#include <charconv>
#include <stdexcept>

#include "foundation/json_scanners.h"
#include "service/serve_envelope.h"
#include "service/serve_params.h"

namespace zarncli {

void oAppendUserEditJsonInteger(std::string& out, std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room and the error can be ignored.
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error;
    out.append(digits, end);
}

std::string& TqUserEditJsonWriter::gMember(std::string_view key) {
    out_ += qFirst_ ? '{' : ',';
    qFirst_ = false;
    out_ += '"';
    // Keys are not escaped, so they must be plain literals.
    out_ += key;
    out_ += "\":";
    return out_;
}

void TqUserEditJsonWriter::oRaw(std::string_view key, std::string_view json) {
    gMember(key);
    out_ += json;
}

void TqUserEditJsonWriter::oText(std::string_view key, std::string_view text) {
    gMember(key);
    out_ += '"';
    out_ += gJsonEscape(text);
    out_ += '"';
}

void TqUserEditJsonWriter::oInteger(std::string_view key, std::int64_t value) {
    gMember(key);
    oAppendUserEditJsonInteger(out_, value);
}

void TqUserEditJsonWriter::oBool(std::string_view key, bool value) {
    gMember(key);
    out_ += value ? "true" : "false";
}

void TqUserEditJsonWriter::oDouble(std::string_view key, double value) {
    gMember(key);
    out_ += gServeJsonDouble(value);
}

void TqUserEditJsonWriter::oClose() {
    // An object closed without members still needs its opening brace, which gives "{}".
    if (qFirst_) out_ += '{';
    out_ += '}';
    qFirst_ = true;
}

}  // namespace zarncli
