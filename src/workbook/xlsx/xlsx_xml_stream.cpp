/*
 * Turns a writable XML text ending in a zero byte into start, end and text events, one for each
 * call, without building a tree. oStartXmlStream sets the bounds; gNextXmlEvent then moves one
 * cursor forward, checks syntax and nesting, and leaves the event in the stream's fields. Names,
 * values and text are spans into the buffer, decoded in place only when a reader asks, so the
 * buffer must stay put while they are used, and an event must be read before the next call
 * overwrites it. TqXmlPrefixes works on top: told of start tags as they pass, it resolves a prefix
 * from the current tag, then from the enclosing ones.
 */
#include "workbook/xlsx/xlsx_xml_stream.h"

#include <array>
#include <cstring>

#include "workbook/xlsx/xlsx_xml.h"

namespace tqxlsx {

namespace {

// pugixml's classes of characters: a name starts with a letter, "_", ":" or any byte from 0x80
// on, and goes on with those, digits, "-" and "."; white space is space, tab, CR and LF.
constexpr std::uint8_t kNameStart = 1;
constexpr std::uint8_t kNameChar = 2;
constexpr std::uint8_t kSpace = 4;

// Each class is a bit of its own, so one lookup answers for several: a letter holds 1 | 2 = 3, a
// digit 2, a space 4. The zero byte is in no class, which the skipping loops below rely on.
constexpr auto kClasses = [] {
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const bool qStart = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
        const bool qChar = qStart || (c >= '0' && c <= '9') || c == '-' || c == '.';
        table[static_cast<std::size_t>(c)] =
            static_cast<std::uint8_t>((qStart ? kNameStart : 0) | (qChar ? kNameChar : 0) |
                                      (c == ' ' || c == '\t' || c == '\r' || c == '\n' ? kSpace : 0));
    }
    return table;
}();

// The cast matters where char is signed: byte 0xC3 would otherwise index the table at -61.
bool qIs(char c, std::uint8_t type) { return (kClasses[static_cast<std::uint8_t>(c)] & type) != 0; }

// Needs no bound, nor does gSkipName: the zero byte that ends the document stops both loops.
char* gSkipSpace(char* p) {
    while (qIs(*p, kSpace)) {
        ++p;
    }
    return p;
}

char* gSkipName(char* p) {
    while (qIs(*p, kNameChar)) {
        ++p;
    }
    return p;
}

// What follows "&" in text or an attribute value; pugixml decodes the five entities of XML and
// character references (any value, written in UTF-8 by its size), and leaves anything else as it
// stands. Returns where reading goes on; what was decoded, or kept, is written at `out`.
char* gDecodeEscape(char* p, char* end, char*& out) {
    // Positions from `end` on read as zero, so an escape cut off by the end of its value is not
    // completed by the bytes that follow it in the buffer.
    const auto at = [p, end](std::size_t k) { return p + k < end ? p[k] : '\0'; };
    // Source and target may overlap, since `out` lags behind `p` by whatever earlier escapes
    // saved; hence memmove.
    const auto keep = [&out, p](std::size_t k) {
        std::memmove(out, p, k);
        out += k;
        return p + k;
    };
    switch (at(1)) {
        case '#': {
            std::uint32_t code = 0;
            const bool qHex = at(2) == 'x';
            std::size_t k = qHex ? 3 : 2;
            // Without a digit there is no value: "&#;" and "&#x;" stay as text instead of decoding
            // to zero, which would cut the value short.
            if (at(k) == ';') {
                return keep(k);
            }
            for (;; ++k) {
                const char ch = at(k);
                if (ch >= '0' && ch <= '9') {
                    code = code * (qHex ? 16 : 10) + static_cast<std::uint32_t>(ch - '0');
                } else if (qHex && (ch | ' ') >= 'a' && (ch | ' ') <= 'f') {
                    // Setting the bit of ' ' folds A-F onto a-f, so "&#x4A;" and "&#x4a;" both
                    // give 0x4A.
                    code = code * 16 + static_cast<std::uint32_t>((ch | ' ') - 'a' + 10);
                } else if (ch == ';') {
                    break;
                } else {
                    // What was read so far stays as text: "&#12a;" keeps "&#12", and reading goes
                    // on at "a".
                    return keep(k);
                }
            }
            // The shortest reference to reach each branch is longer than the bytes written there,
            // so `out` cannot pass `p`. For example "&#x20AC;" takes eight bytes and becomes
            // three, E2 82 AC.
            if (code < 0x80) {
                *out++ = static_cast<char>(code);
            } else if (code < 0x800) {
                *out++ = static_cast<char>(0xC0 | (code >> 6));
                *out++ = static_cast<char>(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                *out++ = static_cast<char>(0xE0 | (code >> 12));
                *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (code & 0x3F));
            } else {
                *out++ = static_cast<char>(0xF0 | (code >> 18));
                *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (code & 0x3F));
            }
            return p + k + 1;
        }
        case 'a':
            if (at(2) == 'm' && at(3) == 'p' && at(4) == ';') {
                *out++ = '&';
                return p + 5;
            }
            if (at(2) == 'p' && at(3) == 'o' && at(4) == 's' && at(5) == ';') {
                *out++ = '\'';
                return p + 6;
            }
            break;
        case 'g':
            if (at(2) == 't' && at(3) == ';') {
                *out++ = '>';
                return p + 4;
            }
            break;
        case 'l':
            if (at(2) == 't' && at(3) == ';') {
                *out++ = '<';
                return p + 4;
            }
            break;
        case 'q':
            if (at(2) == 'u' && at(3) == 'o' && at(4) == 't' && at(5) == ';') {
                *out++ = '"';
                return p + 6;
            }
            break;
        default: break;
    }
    // Keeps the "&" alone; the characters after it go through the caller's loop and still get its
    // line end and white space rules.
    return keep(1);
}

// Decodes in place; the result never grows. Values are C strings to the document, so a
// character reference to zero ends them.
enum class TqDecode : std::uint8_t { Text, Cdata, Attribute };

// `out` never runs ahead of `p`, so no unread byte is overwritten. The bytes between the returned
// length and the old one are leftovers that belong to no value.
std::size_t gDecodeInPlace(char* text, std::size_t bytes, TqDecode mode) {
    char* const end = text + bytes;
    char* p = text;
    char* out = text;
    while (p < end) {
        const char c = *p;
        if (c == '\r') {
            *out++ = mode == TqDecode::Attribute ? ' ' : '\n';
            ++p;
            // A CR takes a following LF with it, so "\r\n" gives one line feed in text, or one
            // space in an attribute, not two.
            p += (p < end && *p == '\n') ? 1 : 0;
        } else if (mode == TqDecode::Attribute && (c == '\n' || c == '\t')) {
            *out++ = ' ';
            ++p;
        } else if (c == '&' && mode != TqDecode::Cdata) {
            // A decoded character is not looked at again: "&#10;" in an attribute stays a line
            // feed, though a raw one becomes a space, and "&amp;lt;" gives "&lt;".
            p = gDecodeEscape(p, end, out);
        } else {
            *out++ = *p++;
        }
    }
    const auto decoded = static_cast<std::size_t>(out - text);
    // Raw text holds no zero byte, as the document ends at the first, so one found here came from
    // a reference: "ab&#0;cd" has length 2.
    const void* zero = std::memchr(text, '\0', decoded);
    return zero == nullptr ? decoded : static_cast<std::size_t>(static_cast<const char*>(zero) - text);
}

// Tests the same characters that gDecodeInPlace changes, and the two must stay in step: a
// conversion added only there would be skipped for values without any other trigger. Values that
// need nothing are not written to.
bool qNeedsDecoding(const char* text, std::size_t bytes, TqDecode mode) {
    for (std::size_t i = 0; i < bytes; ++i) {
        const char c = text[i];
        if (c == '\r' || (c == '&' && mode != TqDecode::Cdata) ||
            (mode == TqDecode::Attribute && (c == '\n' || c == '\t'))) {
            return true;
        }
    }
    return false;
}

// After "<!": a comment or a CDATA section; a document type declaration and anything else are
// refused. Returns where reading goes on, null for a refusal; a CDATA section inside an element
// becomes the current text.
char* gAfterExclamation(TqXmlStream& s, char* p, bool& qText) {
    qText = false;
    if (p[0] == '-' && p[1] == '-') {
        const char* close = nullptr;
        // The search begins after the opening dashes, so they cannot serve as the closing ones:
        // "<!-->" is still open. Reading q[1] is within the buffer because q lies before the
        // ending zero byte, and q[2] is read only once q[1] matched.
        for (char* q = p + 2; (q = static_cast<char*>(std::memchr(q, '-', static_cast<std::size_t>(s.end - q)))); ++q) {
            if (q[1] == '-' && q[2] == '>') {
                close = q;
                break;
            }
        }
        return close == nullptr ? nullptr : const_cast<char*>(close) + 3;
    }
    if (std::strncmp(p, "[CDATA[", 7) == 0) {
        char* begin = p + 7;
        for (char* q = begin; (q = static_cast<char*>(std::memchr(q, ']', static_cast<std::size_t>(s.end - q)))); ++q) {
            if (q[1] == ']' && q[2] == '>') {
                s.text = begin;
                s.textBytes = static_cast<std::size_t>(q - begin);
                s.qCdata = true;
                s.qTextDecoded = false;
                qText = s.openCount != 0;  // a section outside the root holds nothing of ours
                return q + 3;
            }
        }
        return nullptr;
    }
    return nullptr;
}

// After "<?": a processing instruction (the declaration among them), skipped whole.
char* gAfterQuestion(TqXmlStream& s, char* p) {
    if (!qIs(*p, kNameStart)) {
        return nullptr;
    }
    for (char* q = gSkipName(p); (q = static_cast<char*>(std::memchr(q, '?', static_cast<std::size_t>(s.end - q))));
         ++q) {
        if (q[1] == '>') {
            return q + 2;
        }
    }
    return nullptr;
}

// The attributes and the end of a start tag whose name ends at `p`; null for a refusal.
char* gAfterStartName(TqXmlStream& s, char* p, bool& qSelfClosing) {
    qSelfClosing = false;
    // Spans of the previous start tag end here. Clearing keeps the vector's capacity, so a run of
    // similar tags does not allocate again.
    s.attributes.clear();
    if (*p == '>') {
        return p + 1;
    }
    if (*p == '/') {
        qSelfClosing = true;
        return p[1] == '>' ? p + 2 : nullptr;
    }
    if (!qIs(*p, kSpace)) {
        return nullptr;
    }
    for (;;) {
        p = gSkipSpace(p);
        if (qIs(*p, kNameStart)) {
            TqXmlAttributeSpan& attribute = s.attributes.emplace_back();
            char* name = p;
            p = gSkipName(p);
            attribute.name = {name, static_cast<std::size_t>(p - name)};
            p = gSkipSpace(p);
            if (*p != '=') {
                return nullptr;
            }
            p = gSkipSpace(p + 1);
            const char quote = *p;
            if (quote != '"' && quote != '\'') {
                return nullptr;
            }
            char* value = p + 1;
            // Only the quote that opened the value closes it, so the other quote, "<" and ">" may
            // all stand inside.
            char* close = static_cast<char*>(std::memchr(value, quote, static_cast<std::size_t>(s.end - value)));
            if (close == nullptr) {
                return nullptr;
            }
            attribute.value = value;
            attribute.valueBytes = static_cast<std::size_t>(close - value);
            p = close + 1;
            if (qIs(*p, kNameStart)) {
                return nullptr;  // attributes are separated by white space
            }
        } else if (*p == '/') {
            qSelfClosing = true;
            return p[1] == '>' ? p + 2 : nullptr;
        } else if (*p == '>') {
            return p + 1;
        } else {
            return nullptr;
        }
    }
}

// Leaves the stream as if it had ended: a call after Error returns Done, so a caller has to act on
// the Error itself.
TqXmlEvent gFail(TqXmlStream& s) {
    s.at = s.end;
    s.openCount = 0;
    s.qRootSeen = true;
    return TqXmlEvent::Error;
}

}  // namespace

void oStartXmlStream(TqXmlStream& stream, char* text, std::size_t size) {
    stream = TqXmlStream{};
    stream.at = text;
    // The search takes in text[size], which is zero by contract, so it finds a byte even when the
    // text holds no earlier zero.
    stream.end = static_cast<char*>(std::memchr(text, '\0', size + 1));
    if (stream.end - stream.at >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
        stream.at += 3;
    }
}

TqXmlEvent gNextXmlEvent(TqXmlStream& s) {
    // "<c/>" yields a Start, then this End with the same depth and name, without moving the
    // cursor. The attributes of the Start are still in place.
    if (s.qEndPending) {
        s.qEndPending = false;
        s.depth = s.openCount;
        s.name = s.open[s.openCount - 1];
        --s.openCount;
        return TqXmlEvent::End;
    }
    for (;;) {
        char* p = s.at;
        if (p >= s.end) {
            // The end of the text is an error while an element is open or when no element was met,
            // so an empty text fails.
            if (s.openCount != 0 || !s.qRootSeen) {
                return gFail(s);
            }
            return TqXmlEvent::Done;
        }
        // Text runs to the next "<", so a comment or CDATA section splits it: "<v>1<!-- -->2</v>"
        // gives two Text events, which a reader must join. Runs of white space alone are reported
        // too.
        if (*p != '<') {
            char* next = static_cast<char*>(std::memchr(p, '<', static_cast<std::size_t>(s.end - p)));
            s.at = next == nullptr ? s.end : next;
            if (s.openCount == 0) {
                continue;  // text outside the root is no node
            }
            s.text = p;
            s.textBytes = static_cast<std::size_t>(s.at - p);
            s.qCdata = false;
            s.qTextDecoded = false;
            s.depth = s.openCount;
            return TqXmlEvent::Text;
        }
        const char kind = p[1];
        if (kind == '/') {
            if (s.openCount == 0) {
                return gFail(s);
            }
            // Both names are compared raw. Decoding touches values and text but not names, so the
            // views in `open` still read as they did at the start tag.
            const std::string_view expected = s.open[s.openCount - 1];
            char* name = p + 2;
            char* nameEnd = gSkipName(name);
            if (std::string_view(name, static_cast<std::size_t>(nameEnd - name)) != expected) {
                return gFail(s);
            }
            char* close = gSkipSpace(nameEnd);
            if (*close != '>') {
                return gFail(s);
            }
            s.at = close + 1;
            // Taken before the count drops, so an End carries the same depth as its Start.
            s.depth = s.openCount;
            s.name = expected;
            --s.openCount;
            return TqXmlEvent::End;
        }
        if (kind == '!') {
            bool qText = false;
            char* next = gAfterExclamation(s, p + 2, qText);
            if (next == nullptr) {
                return gFail(s);
            }
            s.at = next;
            if (qText) {
                s.depth = s.openCount;
                return TqXmlEvent::Text;
            }
            continue;
        }
        if (kind == '?') {
            char* next = gAfterQuestion(s, p + 2);
            if (next == nullptr) {
                return gFail(s);
            }
            s.at = next;
            continue;
        }
        // The depth test comes before the write to `open` below and keeps its index inside the
        // array. A "<" at the very end fails here too, as `kind` is then zero.
        if (!qIs(kind, kNameStart) || s.openCount >= kXlsxMaxXmlDepth) {
            return gFail(s);
        }
        char* name = p + 1;
        char* nameEnd = gSkipName(name);
        bool qSelfClosing = false;
        char* next = gAfterStartName(s, nameEnd, qSelfClosing);
        if (next == nullptr) {
            return gFail(s);
        }
        s.at = next;
        s.qRootSeen = true;
        s.name = {name, static_cast<std::size_t>(nameEnd - name)};
        // A self-closing element is pushed as well, because the End it owes takes its name from
        // here.
        s.open[s.openCount++] = s.name;
        s.depth = s.openCount;
        s.qEndPending = qSelfClosing;
        return TqXmlEvent::Start;
    }
}

std::string_view gXmlAttributeValue(TqXmlAttributeSpan& attribute) {
    // The flag limits decoding to once. A second pass would change the value: "&amp;lt;" becomes
    // "&lt;" first and would then become "<".
    if (!attribute.qDecoded) {
        if (qNeedsDecoding(attribute.value, attribute.valueBytes, TqDecode::Attribute)) {
            attribute.valueBytes = gDecodeInPlace(attribute.value, attribute.valueBytes, TqDecode::Attribute);
        }
        attribute.qDecoded = true;
    }
    return {attribute.value, attribute.valueBytes};
}

// Decodes only the attribute that matches; the others stay raw. Of two attributes with one name
// the first wins.
bool qXmlAttribute(TqXmlStream& stream, std::string_view name, std::string_view& value) {
    for (TqXmlAttributeSpan& attribute : stream.attributes) {
        if (attribute.name == name) {
            value = gXmlAttributeValue(attribute);
            return true;
        }
    }
    return false;
}

// Asking twice for the same event is fine, as the flag is set even where nothing needed decoding.
// In a CDATA section only line ends change; "&" stands for itself.
std::string_view gXmlText(TqXmlStream& stream) {
    const TqDecode mode = stream.qCdata ? TqDecode::Cdata : TqDecode::Text;
    if (!stream.qTextDecoded && qNeedsDecoding(stream.text, stream.textBytes, mode)) {
        stream.textBytes = gDecodeInPlace(stream.text, stream.textBytes, mode);
    }
    stream.qTextDecoded = true;
    return {stream.text, stream.textBytes};
}

// The count is an upper bound, since ordinary attributes may follow the first declaration. oNote
// has already left the scopes of this depth and found `first` with a rough test;
// qPrefixDeclaration decides here.
void TqXmlPrefixes::oKeepDeclarations(TqXmlStream& stream, std::size_t first) {
    // A root may declare hundreds of thousands of prefixes: room for them all at once.
    scopes_.oReserve(stream.attributes.size() - first);
    for (std::size_t at = first; at < stream.attributes.size(); ++at) {
        std::string_view prefix;
        if (qPrefixDeclaration(stream.attributes[at].name, prefix)) {
            // The value is decoded before its view is kept, and is not decoded again, so the kept
            // namespace does not change under the scopes.
            scopes_.oDeclare(stream.depth, prefix, gXmlAttributeValue(stream.attributes[at]));
        }
    }
}

// The tag's own declarations are searched at any depth, so they count even where oNote keeps none.
// With kDepth 4, an element at depth 5 has enclosing ones at 1 to 4, all kept; at depth 6 the one
// at 5 is missing, and the answer is false rather than a possibly wrong namespace.
bool TqXmlPrefixes::qResolve(TqXmlStream& stream, std::string_view prefix, std::string_view& ns) const {
    for (TqXmlAttributeSpan& attribute : stream.attributes) {
        std::string_view declared;
        if (qPrefixDeclaration(attribute.name, declared) && declared == prefix) {
            ns = gXmlAttributeValue(attribute);
            return true;
        }
    }
    // The declarations kept are those of the enclosing elements down to kDepth (and the
    // current one's, found above already); an element deeper than kDepth + 1 has an enclosing
    // one whose declarations were not kept.
    return stream.depth <= kDepth + 1 && scopes_.qResolve(prefix, ns);
}

bool TqXmlPrefixes::qSpreadsheetElement(TqXmlStream& stream, std::string_view local) const {
    // The plain name matches without a look at any namespace, which also spares the common case
    // the lookup; only a prefixed name has to resolve to kSpreadsheetNs.
    if (stream.name == local) {
        return true;
    }
    std::string_view prefix;
    std::string_view ns;
    return qPrefixedName(stream.name, local, prefix) && qResolve(stream, prefix, ns) && ns == kSpreadsheetNs;
}

}  // namespace tqxlsx
