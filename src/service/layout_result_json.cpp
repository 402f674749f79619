/*
 * Prints a layout result as wide text, converts it to UTF-8 and copies it once byte by byte,
 * leaving out the layout white space.
 */
#include "service/layout_result_json.h"

#include <sstream>
#include <stdexcept>

#include "factory/layout_result_writer.h"
#include "foundation/utf8.h"

namespace zarncli {

std::string gServeLayoutJson(const TqLayoutResult& result, TqLengthUnit unit) {
    std::wostringstream stream;
    oPrintJsonResult(stream, result, unit);
    // view(), not str(): the wide text of a large layout is tens of megabytes, not worth a copy.
    return gServeJsonMinified(gUtf8FromWide(stream.view()));
}

// Working on bytes is sound for UTF-8, since the bytes of a multi-byte character are all 0x80 or
// above and can't look like a quote, a backslash or a space.
std::string gServeJsonMinified(std::string_view json) {
    std::string out;
    out.reserve(json.size());
    bool qInString = false;
    bool qEscaped = false;
    for (const char byte : json) {
        if (qInString) {
            out += byte;
            // The flag covers just the one byte after a backslash: an escaped quote doesn't end
            // the string, but in \\" the second backslash clears the flag and the quote closes it.
            if (qEscaped) {
                qEscaped = false;
            } else if (byte == '\\') {
                qEscaped = true;
            } else if (byte == '"') {
                qInString = false;
            }
            continue;
        }
        switch (byte) {
            case ' ':
            case '\t':
            case '\n':
            case '\v':
            case '\f':
            case '\r': break;
            case '"':
                qInString = true;
                out += byte;
                break;
            default: out += byte;
        }
    }
    if (qInString || qEscaped) throw std::runtime_error("unterminated JSON string during minification");
    return out;
}

}  // namespace zarncli
