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

// Code points of a UTF-16, UTF-32 or Latin-1 part, decoded as pugixml decodes them: an odd
// trailing byte is dropped, and so is a surrogate without its partner.
template <class Visit>
void oDecodeCodePoints(std::string_view raw, TqXmlEncoding encoding, Visit&& visit) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(raw.data());
    const std::size_t size = raw.size();
    switch (encoding) {
        case TqXmlEncoding::Latin1:
            for (std::size_t i = 0; i < size; ++i) {
                if (!visit(data[i])) {
                    return;
                }
            }
            return;
        case TqXmlEncoding::Utf32Le:
        case TqXmlEncoding::Utf32Be: {
            const bool qBig = encoding == TqXmlEncoding::Utf32Be;
            for (std::size_t i = 0; i + 4 <= size; i += 4) {
                const std::uint32_t c = qBig ? (std::uint32_t{data[i]} << 24 | std::uint32_t{data[i + 1]} << 16 |
                                                std::uint32_t{data[i + 2]} << 8 | data[i + 3])
                                             : (std::uint32_t{data[i + 3]} << 24 | std::uint32_t{data[i + 2]} << 16 |
                                                std::uint32_t{data[i + 1]} << 8 | data[i]);
                if (!visit(c)) {
                    return;
                }
            }
            return;
        }
        default: {
            const bool qBig = encoding == TqXmlEncoding::Utf16Be;
            const std::size_t units = size / 2;
            const auto unit = [&](std::size_t k) {
                return qBig ? static_cast<std::uint32_t>(data[2 * k] << 8 | data[2 * k + 1])
                            : static_cast<std::uint32_t>(data[2 * k + 1] << 8 | data[2 * k]);
            };
            for (std::size_t k = 0; k < units;) {
                const std::uint32_t lead = unit(k);
                if (lead < 0xD800 || lead >= 0xE000) {
                    ++k;
                    if (!visit(lead)) {
                        return;
                    }
                } else if (lead < 0xDC00 && k + 1 < units && unit(k + 1) - 0xDC00 < 0x400) {
                    const std::uint32_t c = 0x10000 + ((lead & 0x3FF) << 10) + (unit(k + 1) & 0x3FF);
                    k += 2;
                    if (!visit(c)) {
                        return;
                    }
                } else {
                    ++k;
                }
            }
            return;
        }
    }
}

// Counts element starts one character at a time: a "<" waits for the character after it, a
// "<c" or "<si" for the one that ends the name.
class TqElementCounter {
public:
    TqElementCounter(const TqXmlCountLimits& limits, TqXmlCounts& counts) : limits_(limits), counts_(counts) {}

    // False once a limit is passed.
    bool take(std::uint32_t c) {
        switch (state_) {
            case State::Less:
                state_ = State::Text;
                if (qNameStart(c)) {
                    ++counts_.elements;
                    state_ = c == 'c' ? State::C : c == 's' ? State::S : State::Text;
                }
                break;
            case State::C:
                counts_.cells += qNameChar(c) ? 0 : 1;
                state_ = State::Text;
                break;
            case State::S: state_ = c == 'i' ? State::Si : State::Text; break;
            case State::Si:
                counts_.strings += qNameChar(c) ? 0 : 1;
                state_ = State::Text;
                break;
            case State::Text: break;
        }
        if (c == '<') {
            state_ = State::Less;
        }
        return qWithin();
    }
    // The end of the text ends a pending name too.
    bool finish() { return take(0); }
    bool qWithin() const { return result() == TqXmlCountResult::Ok; }
    TqXmlCountResult result() const {
        if (counts_.cells > limits_.cells || counts_.strings > limits_.strings) {
            return TqXmlCountResult::OverItems;
        }
        if (counts_.elements > limits_.elements || counts_.textBytes > limits_.textBytes) {
            return TqXmlCountResult::OverBudget;
        }
        return TqXmlCountResult::Ok;
    }

private:
    enum class State : std::uint8_t { Text, Less, C, S, Si };
    const TqXmlCountLimits& limits_;
    TqXmlCounts& counts_;
    State state_ = State::Text;
};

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
    TqElementCounter counter(limits, counts);
    oDecodeCodePoints(raw, encoding, [&](std::uint32_t c) {
        counts.textBytes += gUtf8Bytes(c);
        return counter.take(c);
    });
    if (counter.qWithin()) {
        counter.finish();
    }
    return counter.result();
}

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
