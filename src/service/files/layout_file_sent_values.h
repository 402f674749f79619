#pragma once
// The values of a layout document as the client sent them. A layout workbook keeps each integer
// of the document and many of its texts, flags, lengths and numbers, and layoutfile.save answers
// "saved" for what the next open reads back; a lenient reading would hand the workbook another
// value than the one sent (the low 32 bits of a larger number, the whole part of a fraction, 0
// for a text, U+FFFD for a lone surrogate) and the save would still answer "saved". The readers of the document's records take
// these values through here, so that a value that cannot be kept is refused at its member; the
// shared readers of the layout and the profiles take them as their scalar readers.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "factory/layout_scalar_readers.h"
#include "foundation/json_reader.h"
#include "foundation/length_text.h"

namespace zarncli {

// A member value that the document cannot keep as sent; what() is the message. The document
// reader answers it with the member's path and rule.
class TqUnkeptValueError : public std::runtime_error {
public:
    TqUnkeptValueError(std::string path, std::string rule, const std::string& message);
    ~TqUnkeptValueError() override;

    std::string path;
    std::string rule;
};

// The JSON path of a member, made only when a value is refused.
using TqSentPath = std::function<std::string()>;

// An integer member: a JSON number whose text is exactly a whole number within 32 bits. Otherwise
// throws TqUnkeptValueError with the rule "type", "integer", "minimum" or "maximum".
std::int32_t gSentInteger32(const TqServeJsonReader& reader, const TqServeJsonValue& value, const TqSentPath& path);

// A flag: a JSON true or false. Any other value throws TqUnkeptValueError, rule "type", where a
// lenient reading would take it for false.
bool gSentFlag(const TqServeJsonValue& value, const TqSentPath& path);

// A plain number (a weight, a view angle or zoom, a rotation speed): a JSON number, read as
// gServeDouble reads it. Any other kind throws TqUnkeptValueError, rule "type", where a lenient
// reading would take it for 0.
double gSentNumber(const TqServeJsonReader& reader, const TqServeJsonValue& value, const TqSentPath& path);

// A length in `unit`: a JSON number or string whose text the length reader takes. Any other value
// (another kind, a text of letters, an exponent) throws TqUnkeptValueError, rule "type", where a
// lenient reading would take it for 0.
std::int64_t gSentLength(const TqServeJsonReader& reader, const TqServeJsonValue& value, TqLengthUnit unit,
                         const TqSentPath& path);

// A text that a layout workbook keeps (the layout and stub note names, mold names, arm models,
// the layout's reason, algorithm and notes): a JSON string whose bytes are UTF-8 without a lone
// surrogate escape. One that is not throws TqUnkeptValueError, rule "unicode"; a value that is no
// string throws as gServeJsonObjectText does.
std::wstring gSentKeptText(std::string_view text, const TqServeJsonValue& value, const TqSentPath& path);

// Runs `read`, which takes its values through the readers above and answers whether it read
// them; a value they refuse comes back as false with its member's path, rule and message.
template <typename Read>
bool qReadAsSent(const Read& read, std::string& path, std::string& rule, std::string& message) {
    try {
        return read();
    } catch (const TqUnkeptValueError& error) {
        path = error.path;
        rule = error.rule;
        message = error.what();
        return false;
    }
}

// The readers above for the scalars of `text`, an object of the document at `path`, for the shared
// readers of that object's text: each value is refused at `path` followed by its path below the
// object. `text` must outlive the readers.
TqLayoutScalarReaders gSentScalars(std::string_view text, std::string path);

}  // namespace zarncli
