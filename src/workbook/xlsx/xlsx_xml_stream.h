#pragma once
// XML read as a stream of events instead of a document. Reading a worksheet for its cell values
// needs nothing of its tree: building one costs several times the part's size in memory, and
// on a fresh process most of the time of a first read went into touching that memory. The stream
// takes the same text the document parse takes (UTF-8, ending in a zero byte) and accepts and
// refuses what that parse accepts and refuses for our options, so that a part reads the same
// whichever way it is read: names are matched byte for byte, entities and character references
// are decoded the same way, line ends become line feeds, white space in attribute values becomes
// spaces, comments and processing instructions are skipped, text outside the root is ignored, and
// the document ends at the first zero byte. It refuses, as the document parse does, a document
// type declaration and elements nested deeper than kXlsxMaxXmlDepth.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "workbook/xlsx/xlsx_xml.h"
#include "workbook/xlsx/xlsx_xml_prefixes.h"

namespace tqxlsx {

enum class TqXmlEvent : std::uint8_t { Start, End, Text, Done, Error };

struct TqXmlAttributeSpan {
    std::string_view name;
    char* value = nullptr;  // raw until decoded in place
    std::size_t valueBytes = 0;
    bool qDecoded = false;
};

struct TqXmlStream {
    char* at = nullptr;
    char* end = nullptr;  // the first zero byte: where the document ends
    // Names of the open elements, the innermost last; never more than the depth limit.
    std::array<std::string_view, kXlsxMaxXmlDepth> open;
    std::size_t openCount = 0;
    bool qRootSeen = false;
    bool qEndPending = false;  // a self-closing tag still owes its End
    // The current event: the depth of its element (1 for the root; for Text, the element that
    // holds it), the element of Start and End (End leaves `open` without it), the attributes of
    // Start, the raw text of Text (character data or a CDATA section).
    std::size_t depth = 0;
    std::string_view name;
    std::vector<TqXmlAttributeSpan> attributes;
    char* text = nullptr;
    std::size_t textBytes = 0;
    bool qCdata = false;
    bool qTextDecoded = false;
};

// Starts a stream over `text`, which has a zero byte at text[size] (and is changed in place as
// values are decoded). A UTF-8 byte order mark is skipped.
void oStartXmlStream(TqXmlStream& stream, char* text, std::size_t size);
TqXmlEvent gNextXmlEvent(TqXmlStream& stream);
// The decoded value of the current start tag's first attribute of that name; false when absent.
bool qXmlAttribute(TqXmlStream& stream, std::string_view name, std::string_view& value);
// The decoded value of one attribute of the current start tag.
std::string_view gXmlAttributeValue(TqXmlAttributeSpan& attribute);
// The decoded text of the current Text event.
std::string_view gXmlText(TqXmlStream& stream);

// The prefix declarations ("xmlns:p") of the open elements down to kDepth, kept as their start
// tags pass, so that a prefix at a start tag resolves as a reader that knows namespaces resolves
// it. Every start tag down to kDepth must be noted, or an element's declarations would stand for
// those of a sibling that has ended.
class TqXmlPrefixes {
public:
    static constexpr std::size_t kDepth = 4;

    // Keeps the declarations of the current start tag, when it lies no deeper than kDepth. It
    // runs for every cell, so what tells an attribute that declares nothing is inline.
    void oNote(TqXmlStream& stream) {
        if (stream.depth == 0 || stream.depth > kDepth) {
            return;
        }
        scopes_.oLeave(stream.depth);
        for (std::size_t at = 0; at < stream.attributes.size(); ++at) {
            const std::string_view name = stream.attributes[at].name;
            if (name.size() > 6 && name[5] == ':' && name[0] == 'x') {
                oKeepDeclarations(stream, at);
                return;
            }
        }
    }
    // The namespace that `prefix` stands for at the current start tag: its own declaration, else
    // the nearest kept one of an enclosing element; false where nothing binds it (or an enclosing
    // element lies deeper than kDepth).
    bool qResolve(TqXmlStream& stream, std::string_view prefix, std::string_view& ns) const;
    // Whether the current start tag is the spreadsheet element `local` (see qSpreadsheetElement).
    bool qSpreadsheetElement(TqXmlStream& stream, std::string_view local) const;

private:
    // Keeps the declarations among the current start tag's attributes from `first` on.
    void oKeepDeclarations(TqXmlStream& stream, std::size_t first);
    TqPrefixScopes scopes_;
};

}  // namespace tqxlsx
