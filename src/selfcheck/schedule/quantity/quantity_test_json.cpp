/*
 * Rewrites a JSON object into a canonical text by walking it recursively over the original text.
 * The reader marks each value as a span of offsets, and one recursive function turns a span into
 * its text. Objects pass through a sorted map, numbers through a double and strings through
 * decoding and escaping, so that member order and spelling no longer matter while a different
 * value still shows.
 */
#include "selfcheck/schedule/quantity/quantity_test_json.h"

#include <charconv>
#include <functional>
#include <locale>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "foundation/json_reader.h"
#include "foundation/json_scanners.h"
#include "service/serve_envelope.h"

namespace zarncli {
namespace {

// A number token as the double nearest to it, in the classic locale's general form: 12, 12.0
// and 1.2e1 are one number, and so are two spellings of any other value. The token is read
// without the C library's locale, which the user's locale may have made a comma-decimal one.
std::string gQuantityTestJsonNumber(std::string_view token) {
    double value = 0.0;
    const std::from_chars_result read = std::from_chars(token.data(), token.data() + token.size(), value);
    // Tested before the general error, which would otherwise report a well-formed token such as
    // 1e400 as invalid.
    if (read.ec == std::errc::result_out_of_range) throw std::out_of_range("number out of range: " + std::string(token));
    // The read must also end at the token's end, so that 1x is refused and not cut to 1.
    if (read.ec != std::errc() || read.ptr != token.data() + token.size()) {
        throw std::invalid_argument("invalid number: " + std::string(token));
    }
    // Seventeen significant digits keep any two different doubles apart; 0.1 comes out as
    // 0.10000000000000001 on both sides of a comparison.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(17);
    text << value;
    return text.str();
}

std::string gQuantityTestJsonQuoted(const std::string& decoded) { return "\"" + gJsonEscape(decoded) + "\""; }

}  // namespace

std::string gQuantityTestJson(const std::string& text) {
    const TqServeJsonReader reader{text};
    // Called for its checks alone: the walk below takes the text's full length as the root object
    // without testing it again.
    reader.gRootMembers();
    const std::string_view decodedText = text;
    // A std::function, because the lambda has to call itself by name for nested members and items.
    std::function<std::string(const TqServeJsonValue&)> gQuantityTestJsonValue =
        [&](const TqServeJsonValue& value) -> std::string {
        switch (value.kind) {
        case TqServeJsonKind::Object: {
            std::uint64_t offset = value.begin;
            std::vector<TqServeJsonMember> members;
            reader.gParseValue(offset, 0, &members);
            std::map<std::string, std::string> ordered;
            for (const TqServeJsonMember& member : members) {
                std::string key = gJsonStringAt(decodedText, member.keyOffset);
                // Compared after decoding, so a key spelled with escapes is dropped too, and
                // skipped before its value is rewritten.
                if (key == "applyToken") continue;
                ordered[std::move(key)] = gQuantityTestJsonValue(member.value);
            }
            std::string out = "{";
            for (const auto& [key, canonical] : ordered) out += gQuantityTestJsonQuoted(key) + ":" + canonical + ",";
            return out + "}";
        }
        case TqServeJsonKind::Array: {
            std::string out = "[";
            for (const TqServeJsonValue& item : reader.gArrayItems(value)) out += gQuantityTestJsonValue(item) + ",";
            return out + "]";
        }
        case TqServeJsonKind::String:
            return gQuantityTestJsonQuoted(gJsonStringAt(decodedText, value.begin));
        case TqServeJsonKind::Number:
            return gQuantityTestJsonNumber(text.substr(value.begin, value.end - value.begin));
        // The remaining kinds are literals with a single spelling, so their text is copied as it
        // stands.
        default:
            return text.substr(value.begin, value.end - value.begin);
        }
    };
    return gQuantityTestJsonValue(TqServeJsonValue{TqServeJsonKind::Object, 0, text.size()});
}

}  // namespace zarncli
