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
// The decoded text of the current Text event.
std::string_view gXmlText(TqXmlStream& stream);

}  // namespace tqxlsx
