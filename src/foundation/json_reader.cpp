/*
 * A recursive descent over the text that checks syntax and records only where values begin and
 * end. The entry points in TqServeJsonReader each wrap the text in a TqJsonScan, whose gValue
 * picks a reading method by the first byte; objects and arrays call gValue again for what they
 * hold, one level deeper. One byte offset, passed by reference, runs through all of these calls
 * and stands just past whatever was read last. The first error ends the read by an exception
 * carrying its offset, so no method returns a failure code.
 */
#include "foundation/json_reader.h"

#include <cstring>

TqServeJsonParseError::TqServeJsonParseError(const std::string& message, std::uint64_t offset)
    : std::runtime_error(message), offset(offset) {}

TqServeJsonParseError::~TqServeJsonParseError() = default;

void TqServeJsonReader::oThrowParseError(const std::string& message, std::uint64_t offset) {
    throw TqServeJsonParseError(message, offset);
}

namespace {

// The reader's white space is exactly these four bytes; vertical tab and form feed are not.
inline bool qReaderSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

inline bool qReaderDigit(char c) { return c >= '0' && c <= '9'; }

// Plain range comparisons do not depend on the locale and accept a negative char, which the ctype
// functions do not.
inline bool qReaderHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Being noreturn, it lets the callers go straight on after a failed check, as in a switch default.
// Text that ends too early is reported at offset n.
[[noreturn]] void oFail(const char* message, std::uint64_t offset) {
    TqServeJsonReader::oThrowParseError(message, offset);
}

// One pass over the text; `i` is the running byte offset of every step.
struct TqJsonScan {
    const char* p;
    // The methods keep i at or below n, so that n - i, being unsigned, cannot wrap round.
    std::uint64_t n;

    void oSkipSpace(std::uint64_t& i) const {
        while (i < n && qReaderSpace(p[i])) ++i;
    }

    // Starts on the opening quote and ends just past the closing one. Escapes are checked for form
    // but not decoded, and bytes from 0x80 up pass through unexamined.
    void oReadString(std::uint64_t& i) const {
        if (i >= n || p[i] != '"') oFail("expected JSON string", i);
        ++i;
        for (;;) {
            if (i >= n) oFail("unterminated JSON string", n);
            // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and fail the
            // control byte test below without this cast.
            const unsigned char c = static_cast<unsigned char>(p[i++]);
            if (c == '"') return;
            if (c < 0x20) oFail("control byte in JSON string", i - 1);
            if (c != '\\') continue;
            if (i >= n) oFail("unterminated JSON escape", n);
            switch (p[i]) {
                case '"':
                case '\\':
                case '/':
                case 'b':
                case 'f':
                case 'n':
                case 'r':
                case 't': ++i; break;
                case 'u':
                    ++i;
                    if (n - i < 4) oFail("short JSON Unicode escape", i);
                    for (std::uint64_t k = 0; k < 4; ++k) {
                        if (!qReaderHexDigit(p[i + k])) oFail("invalid JSON Unicode escape", i + k);
                    }
                    i += 4;
                    break;
                default: oFail("invalid JSON escape", i);
            }
        }
    }

    void oReadDigits(std::uint64_t& i) const {
        while (i < n && qReaderDigit(p[i])) ++i;
    }

    // The number is checked, not converted, so any length of digits is accepted.
    void oReadNumber(std::uint64_t& i) const {
        // Reads p[i] without a bounds check, as gValue calls this only on a '-' or a digit that it
        // has already seen.
        if (p[i] == '-') ++i;
        if (i >= n) oFail("incomplete JSON number", n);
        if (p[i] == '0') {
            ++i;  // a digit after a leading zero is left for the enclosing container to refuse
        } else if (p[i] >= '1' && p[i] <= '9') {
            ++i;
            oReadDigits(i);
        } else {
            oFail("invalid JSON number", i);
        }
        // Fraction and exponent are each optional, but once begun need at least one digit:
        // -12.5e+3 passes whole, while "1." fails at offset 2.
        if (i < n && p[i] == '.') {
            ++i;
            if (i >= n || !qReaderDigit(p[i])) oFail("invalid JSON fraction", i);
            oReadDigits(i);
        }
        if (i < n && (p[i] == 'e' || p[i] == 'E')) {
            ++i;
            if (i < n && (p[i] == '+' || p[i] == '-')) ++i;
            if (i >= n || !qReaderDigit(p[i])) oFail("invalid JSON exponent", i);
            oReadDigits(i);
        }
    }

    void oReadLiteral(std::uint64_t& i, const char* literal, std::uint64_t length) const {
        // The length test comes first, so that memcmp never reads past the end of the text. What
        // follows the word is not looked at: in [nullx] the array refuses the x, expecting a
        // comma.
        if (n - i < length || std::memcmp(p + i, literal, length) != 0) {
            oFail("invalid JSON literal", i);
        }
        i += length;
    }

    TqServeJsonValue gValue(std::uint64_t& i, std::int32_t depth, std::vector<TqServeJsonMember>* members) const;

    // Starts on the opening brace, which gValue has seen. Duplicate keys each get their own entry,
    // in text order.
    void oReadObject(std::uint64_t& i, std::int32_t depth, std::vector<TqServeJsonMember>* members) const {
        ++i;
        oSkipSpace(i);
        if (i < n && p[i] == '}') {
            ++i;
            return;
        }
        for (;;) {
            const std::uint64_t keyOffset = i;
            oReadString(i);
            oSkipSpace(i);
            if (i >= n) oFail("expected colon in JSON object", n);
            if (p[i++] != ':') oFail("expected colon in JSON object", i);
            oSkipSpace(i);
            // The null pointer keeps the members of nested objects out of the caller's list.
            const TqServeJsonValue value = gValue(i, depth + 1, nullptr);
            if (members != nullptr) members->push_back(TqServeJsonMember{keyOffset, value});
            oSkipSpace(i);
            if (i >= n) oFail("unterminated JSON object", n);
            const char c = p[i++];
            if (c == '}') return;
            if (c != ',') oFail("expected comma in JSON object", i - 1);
            // Having passed a comma, the loop demands another key, so a trailing comma is refused:
            // {"a":1,} fails at offset 7, where a string was expected.
            oSkipSpace(i);
        }
    }

    void oReadArray(std::uint64_t& i, std::int32_t depth) const {
        ++i;
        oSkipSpace(i);
        if (i < n && p[i] == ']') {
            ++i;
            return;
        }
        for (;;) {
            // The item's span is dropped, as only its syntax matters here; gArrayItems reads the
            // array again to list the items. A closing bracket after a comma is no value, so [1,]
            // fails at offset 3.
            gValue(i, depth + 1, nullptr);
            oSkipSpace(i);
            if (i >= n) oFail("unterminated JSON array", n);
            const char c = p[i++];
            if (c == ']') return;
            if (c != ',') oFail("expected comma in JSON array", i - 1);
            oSkipSpace(i);
        }
    }
};

// The depth limit also bounds the recursion, and so the stack that hostile or broken input can
// use. The root has depth 0 and the deepest value accepted has depth 255. Only an object fills
// `members`; for other kinds the list stays as it was.
TqServeJsonValue TqJsonScan::gValue(std::uint64_t& i, std::int32_t depth,
                                    std::vector<TqServeJsonMember>* members) const {
    // Checked before white space is skipped, so the error names where the value was to be read.
    if (depth >= kServeJsonMaxDepth) oFail("maximum JSON nesting depth exceeded", i);
    oSkipSpace(i);
    if (i >= n) oFail("missing JSON value", n);
    TqServeJsonValue value;
    // Taken after the white space, so that the span starts on the value's own first byte, which
    // gArrayItems relies on.
    value.begin = i;
    switch (p[i]) {
        case '{':
            value.kind = TqServeJsonKind::Object;
            oReadObject(i, depth, members);
            break;
        case '[':
            value.kind = TqServeJsonKind::Array;
            oReadArray(i, depth);
            break;
        case '"':
            value.kind = TqServeJsonKind::String;
            oReadString(i);
            break;
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            value.kind = TqServeJsonKind::Number;
            oReadNumber(i);
            break;
        case 't':
            value.kind = TqServeJsonKind::Boolean;
            oReadLiteral(i, "true", 4);
            break;
        case 'f':
            value.kind = TqServeJsonKind::Boolean;
            oReadLiteral(i, "false", 5);
            break;
        case 'n':
            value.kind = TqServeJsonKind::Null;
            oReadLiteral(i, "null", 4);
            break;
        default: oFail("invalid JSON value", i);
    }
    value.end = i;
    return value;
}

}  // namespace

TqServeJsonValue TqServeJsonReader::gParseValue(std::uint64_t& offset, std::int32_t depth,
                                                std::vector<TqServeJsonMember>* members) const {
    const TqJsonScan scan{text.data(), text.size()};
    // Works on a copy, so the caller's offset stays unchanged when reading throws. Members
    // appended before the error remain in the list.
    std::uint64_t i = offset;
    const TqServeJsonValue value = scan.gValue(i, depth, members);
    offset = i;
    return value;
}

std::vector<TqServeJsonMember> TqServeJsonReader::gRootMembers() const {
    const TqJsonScan scan{text.data(), text.size()};
    std::vector<TqServeJsonMember> members;
    std::uint64_t i = 0;
    scan.oSkipSpace(i);
    // The whole value is checked before its kind is looked at, so a broken root array reports
    // its syntax error rather than its kind.
    const TqServeJsonValue root = scan.gValue(i, 0, &members);
    if (root.kind != TqServeJsonKind::Object) oFail("frame must contain one JSON object", root.begin);
    scan.oSkipSpace(i);
    // Only white space may follow the root object; a second object after it is refused at its
    // first byte.
    if (i < scan.n) oFail("unexpected text after JSON object", i);
    return members;
}

std::vector<TqServeJsonValue> TqServeJsonReader::gArrayItems(const TqServeJsonValue& value) const {
    if (value.kind != TqServeJsonKind::Array) oFail("JSON value must be an array", value.begin);
    const TqJsonScan scan{text.data(), text.size()};
    // A span that does not fit this text is the caller's mistake, not bad input, hence logic_error
    // rather than a parse error with an offset.
    if (value.begin >= scan.n || scan.p[value.begin] != '[' || value.end > scan.n) {
        throw std::logic_error("JSON array value does not belong to this text");
    }
    std::vector<TqServeJsonValue> items;
    std::uint64_t i = value.begin + 1;
    scan.oSkipSpace(i);
    if (i < value.end && scan.p[i] == ']') return items;
    for (;;) {
        // Counting depth from 0 again refuses nothing that the first read accepted, since each
        // item lies less deep relative to itself than to the root. For [1, [2]] the spans listed
        // are 1 to 2 and 4 to 7; the inner array stays one item.
        items.push_back(scan.gValue(i, 0, nullptr));
        scan.oSkipSpace(i);
        if (i >= scan.n) oFail("unterminated JSON array", scan.n);
        if (scan.p[i] == ']') break;
        if (scan.p[i] != ',') oFail("expected comma in JSON array", i);
        ++i;
        scan.oSkipSpace(i);
    }
    return items;
}
