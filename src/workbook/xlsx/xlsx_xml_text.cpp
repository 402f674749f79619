/*
 * Works on the raw bytes of an XML part before any parse: tells their encoding, counts elements,
 * cells and strings against limits, and rewrites other encodings as UTF-8. gCountXmlText takes a
 * whole part and scans UTF-8 directly; for other encodings it uses the same counter that
 * qCountXmlPiece feeds piece by piece and gFinishXmlCount closes. That counter carries split
 * units, a pending surrogate and the state of the name being read from one piece to the next, so
 * pieces must come in order.
 */
#include "workbook/xlsx/xlsx_xml_text.h"

#include <cstring>

namespace tqxlsx {

namespace {

// The characters that begin a name, and those that continue one, as pugixml classes them: every
// byte from 0x80 on belongs to a name, whatever it encodes.
bool qNameStart(std::uint32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}
bool qNameChar(std::uint32_t c) { return qNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool qSpace(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Must agree with oPutUtf8 for every value: gXmlTextAsUtf8 sizes its buffer with this function and
// fills it with that one.
std::size_t gUtf8Bytes(std::uint32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Writes a code point the way pugixml's converter does: by its size alone.
char* oPutUtf8(char* out, std::uint32_t c) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The encoding named by the declaration, when it starts the text ("<?xml" and a space).
std::string_view gDeclaredEncoding(std::string_view raw) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(raw.data());
    const std::size_t size = raw.size();
    if (size < 6 || raw.substr(0, 5) != "<?xml" || !qSpace(data[5])) {
        return {};
    }
    // Looks for the first "en" after the "<?xml" and gives up at a "?". That pair has to begin
    // "encoding", or the declaration counts as naming none. From version="1.0" encoding="latin1"
    // the result is latin1, a view into `raw`; "version" is passed over, as its "e" is followed by
    // "r".
    for (std::size_t i = 6; i + 1 < size; ++i) {
        if (data[i] == '?') {
            return {};
        }
        if (data[i] != 'e' || data[i + 1] != 'n') {
            continue;
        }
        std::size_t at = i;
        if (raw.substr(at, 8) != "encoding") {
            return {};
        }
        at += 8;
        while (at < size && qSpace(data[at])) {
            ++at;
        }
        if (at >= size || data[at] != '=') {
            return {};
        }
        ++at;
        while (at < size && qSpace(data[at])) {
            ++at;
        }
        // Anything but a double quote is held to be a single one, and the next test refuses it if
        // it is not. The same quote must close the name.
        const std::uint8_t quote = at < size && data[at] == '"' ? '"' : '\'';
        if (at >= size || data[at] != quote) {
            return {};
        }
        const std::size_t start = ++at;
        while (at < size && qNameChar(data[at])) {
            ++at;
        }
        if (at >= size || data[at] != quote) {
            return {};
        }
        return raw.substr(start, at - start);
    }
    return {};
}

// Only `text` is folded, so `lower` must be given in lower case. An empty `text`, as when nothing
// was declared, matches no name it is compared with here.
bool qSameIgnoringAsciiCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) != lower[i]) {
            return false;
        }
    }
    return true;
}

// Latin-1 falls under the default: one byte a unit, and in gUnit the byte is its own code point.
std::size_t giUnitBytes(TqXmlEncoding encoding) {
    switch (encoding) {
        case TqXmlEncoding::Utf16Le:
        case TqXmlEncoding::Utf16Be: return 2;
        case TqXmlEncoding::Utf32Le:
        case TqXmlEncoding::Utf32Be: return 4;
        default: return 1;
    }
}

std::uint32_t gUnit(const std::uint8_t* p, TqXmlEncoding encoding) {
    switch (encoding) {
        case TqXmlEncoding::Utf16Le: return static_cast<std::uint32_t>(p[1] << 8 | p[0]);
        case TqXmlEncoding::Utf16Be: return static_cast<std::uint32_t>(p[0] << 8 | p[1]);
        case TqXmlEncoding::Utf32Le:
            // The bytes are widened before the shift, as a byte of 0x80 or more shifted by 24
            // would not fit a signed int.
            return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
        case TqXmlEncoding::Utf32Be:
            return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
        default: return p[0];
    }
}

// One code unit as pugixml decodes it: UTF-16 pairs a lead surrogate with the trail after it
// and drops a surrogate without its partner; every other unit is its code point.
template <class Visit>
bool qTakeUnit(TqXmlUnitCarry& carry, std::uint32_t unit, TqXmlEncoding encoding, Visit& visit) {
    if (encoding != TqXmlEncoding::Utf16Le && encoding != TqXmlEncoding::Utf16Be) {
        return visit(unit);
    }
    if (carry.qLead) {
        // The lead is used up whether or not a trail follows. Without one it is dropped, and the
        // unit goes on to the tests below, where it may be a new lead.
        carry.qLead = false;
        // The subtraction is unsigned, so units below 0xDC00 wrap to large values and one
        // comparison covers 0xDC00 to 0xDFFF. For D83D DE00 the sum is 0x10000 + 0xF400 + 0x200 =
        // 0x1F600.
        if (unit - 0xDC00 < 0x400) {
            return visit(0x10000 + ((carry.lead & 0x3FF) << 10) + (unit & 0x3FF));
        }
    }
    if (unit >= 0xD800 && unit < 0xDC00) {
        carry.lead = unit;
        carry.qLead = true;
        return true;
    }
    // A trail without a lead is skipped and still returns true, since false would mean that
    // `visit` asked to stop.
    return (unit >= 0xDC00 && unit < 0xE000) || visit(unit);
}

// The code points of one piece of a UTF-16, UTF-32 or Latin-1 part; false when `visit` stopped.
// A unit split between pieces is completed by the next; what is left at the very end (an odd
// byte, a lead surrogate) is dropped, as pugixml drops it.
template <class Visit>
bool qDecodePiece(TqXmlUnitCarry& carry, std::span<const std::uint8_t> piece, TqXmlEncoding encoding, Visit&& visit) {
    const std::size_t unitBytes = giUnitBytes(encoding);
    std::size_t at = 0;
    // Completes the unit left over from the previous piece, which may take several very short
    // pieces. The loop ends once the unit is whole, since the count is then zero, and the rest is
    // read directly from the piece.
    while (carry.count > 0 && at < piece.size()) {
        carry.bytes[carry.count++] = piece[at++];
        if (carry.count == unitBytes) {
            carry.count = 0;
            if (!qTakeUnit(carry, gUnit(carry.bytes.data(), encoding), encoding, visit)) {
                return false;
            }
        }
    }
    for (; at + unitBytes <= piece.size(); at += unitBytes) {
        if (!qTakeUnit(carry, gUnit(piece.data() + at, encoding), encoding, visit)) {
            return false;
        }
    }
    // Fewer than unitBytes bytes remain here. Three bytes of UTF-16 give one unit and leave one
    // byte in the carry for the next piece.
    while (at < piece.size()) {
        carry.bytes[carry.count++] = piece[at++];
    }
    return true;
}

template <class Visit>
void oDecodeCodePoints(std::string_view raw, TqXmlEncoding encoding, Visit&& visit) {
    // A fresh carry for each call makes passes over the same text independent, so two of them see
    // the same code points.
    TqXmlUnitCarry carry;
    qDecodePiece(carry, {reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size()}, encoding, visit);
}

// Counts element starts one character at a time: a "<" waits for the character after it, a
// "<c" or "<si" for the one that ends the name.
enum TqCountState : std::uint8_t { kText, kLess, kC, kS, kSi };

// A count equal to its limit still passes. Items are tested first, so a text over both kinds of
// limit reports OverItems here.
TqXmlCountResult gCountResult(const TqXmlCountLimits& limits, const TqXmlCounts& counts) {
    if (counts.cells > limits.cells || counts.strings > limits.strings) {
        return TqXmlCountResult::OverItems;
    }
    if (counts.elements > limits.elements || counts.textBytes > limits.textBytes) {
        return TqXmlCountResult::OverBudget;
    }
    return TqXmlCountResult::Ok;
}

// False once a limit is passed.
bool qTakeCodePoint(TqXmlPieceCounter& counter, std::uint32_t c) {
    TqXmlCounts& counts = counter.counts;
    // Measures the text as it will be in UTF-8, not as stored: a Latin-1 byte of 0x80 or more adds
    // two.
    counts.textBytes += gUtf8Bytes(c);
    switch (counter.state) {
        case kLess:
            counter.state = kText;
            if (qNameStart(c)) {
                ++counts.elements;
                // For "<c r" the "c" counts an element and the space after it a cell; in "<cols"
                // the "o" continues the name, so no cell is counted. "</c>" counts nothing, as "/"
                // starts no name. A prefixed name such as "<x:c>" counts as an element only.
                counter.state = c == 'c' ? kC : c == 's' ? kS : kText;
            }
            break;
        case kC:
            counts.cells += qNameChar(c) ? 0 : 1;
            counter.state = kText;
            break;
        case kS: counter.state = c == 'i' ? kSi : kText; break;
        case kSi:
            counts.strings += qNameChar(c) ? 0 : 1;
            counter.state = kText;
            break;
        default: break;
    }
    // Runs after the switch and overrides its state, so a "<" that ends a name both completes that
    // name and opens the next: "<c<c>" counts two cells.
    if (c == '<') {
        counter.state = kLess;
    }
    return gCountResult(counter.limits, counts) == TqXmlCountResult::Ok;
}

// Follows the same naming rules as qTakeCodePoint, so a change to what counts belongs in both.
// Neither knows comments or CDATA sections: a "<c>" inside one is counted as well.
TqXmlCountResult gCountUtf8(std::string_view raw, const TqXmlCountLimits& limits, TqXmlCounts& counts) {
    counts.textBytes = raw.size();
    if (counts.textBytes > limits.textBytes) {
        return TqXmlCountResult::OverBudget;
    }
    const auto* at = reinterpret_cast<const std::uint8_t*>(raw.data());
    const auto* const end = at + raw.size();
    // Only the bytes right after "<" decide anything; past the end reads as a zero byte.
    const auto byte = [end](const std::uint8_t* p) -> std::uint32_t { return p < end ? *p : 0; };
    while ((at = static_cast<const std::uint8_t*>(std::memchr(at, '<', static_cast<std::size_t>(end - at)))) !=
           nullptr) {
        ++at;
        const std::uint32_t first = byte(at);
        if (!qNameStart(first)) {
            continue;
        }
        ++counts.elements;
        if (first == 'c') {
            counts.cells += qNameChar(byte(at + 1)) ? 0 : 1;
        } else if (first == 's' && byte(at + 1) == 'i') {
            counts.strings += qNameChar(byte(at + 2)) ? 0 : 1;
        }
        // Tested after each element, so the scan ends at the first limit passed; the counts then
        // cover only the text up to there, except textBytes, which is the whole size.
        if (counts.elements > limits.elements) {
            return TqXmlCountResult::OverBudget;
        }
        if (counts.cells > limits.cells || counts.strings > limits.strings) {
            return TqXmlCountResult::OverItems;
        }
    }
    return TqXmlCountResult::Ok;
}

}  // namespace

TqXmlEncoding gXmlEncoding(std::string_view raw) {
    const auto* d = reinterpret_cast<const std::uint8_t*>(raw.data());
    const std::size_t size = raw.size();
    const auto is = [&](std::initializer_list<int> bytes) {
        if (size < bytes.size()) {
            return false;
        }
        std::size_t i = 0;
        for (const int b : bytes) {
            if (d[i++] != b) {
                return false;
            }
        }
        return true;
    };
    // The four-byte patterns must come first: FF FE 00 00 also begins with the UTF-16 mark FF FE,
    // and 3C 00 00 00 with 3C 00, so in the other order little-endian UTF-32 would be taken for
    // UTF-16.
    if (is({0, 0, 0xFE, 0xFF}) || is({0, 0, 0, 0x3C})) {
        return TqXmlEncoding::Utf32Be;
    }
    if (is({0xFF, 0xFE, 0, 0}) || is({0x3C, 0, 0, 0})) {
        return TqXmlEncoding::Utf32Le;
    }
    if (is({0xFE, 0xFF}) || is({0, 0x3C, 0, 0x3F}) || is({0, 0x3C})) {
        return TqXmlEncoding::Utf16Be;
    }
    if (is({0xFF, 0xFE}) || is({0x3C, 0, 0x3F, 0}) || is({0x3C, 0})) {
        return TqXmlEncoding::Utf16Le;
    }
    if (is({0xEF, 0xBB, 0xBF})) {
        return TqXmlEncoding::Utf8;
    }
    // Reached only when the first bytes decide nothing, so a byte order mark overrides the
    // declaration. Any declared name other than the two below, "utf-16" included, leaves the text
    // as UTF-8.
    const std::string_view declared = gDeclaredEncoding(raw);
    if (qSameIgnoringAsciiCase(declared, "iso-8859-1") || qSameIgnoringAsciiCase(declared, "latin1")) {
        return TqXmlEncoding::Latin1;
    }
    return TqXmlEncoding::Utf8;
}

TqXmlCountResult gCountXmlText(std::string_view raw, const TqXmlCountLimits& limits, TqXmlCounts& counts) {
    counts = {};
    const TqXmlEncoding encoding = gXmlEncoding(raw);
    if (encoding == TqXmlEncoding::Utf8) {
        return gCountUtf8(raw, limits, counts);
    }
    TqXmlPieceCounter counter;
    counter.encoding = encoding;
    counter.limits = limits;
    // The returned flag is not needed: a passed limit shows in the counts, from which
    // gFinishXmlCount works out the result again.
    qCountXmlPiece(counter, {reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size()});
    const TqXmlCountResult result = gFinishXmlCount(counter);
    counts = counter.counts;
    return result;
}

bool qCountXmlPiece(TqXmlPieceCounter& counter, std::span<const std::uint8_t> piece) {
    // Once a limit is passed, later pieces are refused unread and the counts stay as they are. The
    // caller sets the counter's encoding and limits before the first piece.
    if (gCountResult(counter.limits, counter.counts) != TqXmlCountResult::Ok) {
        return false;
    }
    return qDecodePiece(counter.carry, piece, counter.encoding,
                        [&counter](std::uint32_t c) { return qTakeCodePoint(counter, c); });
}

TqXmlCountResult gFinishXmlCount(TqXmlPieceCounter& counter) {
    // The end of the text ends a name that was waiting for its next character.
    const TqXmlCountResult result = gCountResult(counter.limits, counter.counts);
    if (result != TqXmlCountResult::Ok) {
        return result;
    }
    // A text ending in "<c" holds one cell more. With a limit of 10 and 10 counted, that makes 11,
    // which is why the limits are tested again below.
    if (counter.state == kC) {
        ++counter.counts.cells;
    } else if (counter.state == kSi) {
        ++counter.counts.strings;
    }
    // Resetting the state keeps a second call from counting the same name again.
    counter.state = kText;
    return gCountResult(counter.limits, counter.counts);
}

// Decodes twice, first to measure, then to write, so the block is allocated once at its exact
// size. Null is returned when `allocate` gives null. The block is the caller's to release;
// utf8Bytes leaves out the ending zero. Text already in UTF-8 does not belong here, as each byte
// would be taken for a code point. A byte order mark in UTF-16 or UTF-32 comes out as EF BB BF,
// which oStartXmlStream skips.
char* gXmlTextAsUtf8(std::string_view raw, TqXmlEncoding encoding, void* (*allocate)(std::size_t),
                     std::size_t& utf8Bytes) {
    utf8Bytes = 0;
    oDecodeCodePoints(raw, encoding, [&](std::uint32_t c) {
        utf8Bytes += gUtf8Bytes(c);
        return true;
    });
    auto* text = static_cast<char*>(allocate(utf8Bytes + 1));
    if (text == nullptr) {
        return nullptr;
    }
    char* out = text;
    oDecodeCodePoints(raw, encoding, [&](std::uint32_t c) {
        out = oPutUtf8(out, c);
        return true;
    });
    *out = '\0';
    return text;
}

}  // namespace tqxlsx
