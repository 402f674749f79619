#pragma once
// Part text as the XML readers hold it. A part may come in UTF-8, UTF-16, UTF-32 or Latin-1,
// told apart the way pugixml tells them (a byte order mark, the first characters, the encoding
// of the declaration), and every reader holds it as UTF-8. What a part will cost is counted here
// on its bytes as they are, in whatever encoding, before any reader is given it: the elements it
// opens and the size of its UTF-8 text, stopping as soon as a limit is passed, so that a hostile
// part is refused at the price of one pass over it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tqxlsx {

enum class TqXmlEncoding : std::uint8_t { Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be, Latin1 };

TqXmlEncoding gXmlEncoding(std::string_view raw);

struct TqXmlCounts {
    std::uint64_t elements = 0;   // element starts: "<" and a character that can begin a name
    std::uint64_t textBytes = 0;  // the part as UTF-8
    std::uint64_t cells = 0;      // element starts named "c"
    std::uint64_t strings = 0;    // element starts named "si"
};

struct TqXmlCountLimits {
    std::uint64_t elements = 0;
    std::uint64_t textBytes = 0;
    std::uint64_t cells = 0;
    std::uint64_t strings = 0;
};

enum class TqXmlCountResult : std::uint8_t { Ok, OverItems, OverBudget };

// Counts the part against the limits; the counts stand where counting stopped. Markup that only
// looks like an element (inside a comment or a CDATA section) counts too: the counts are upper
// bounds.
TqXmlCountResult gCountXmlText(std::string_view raw, const TqXmlCountLimits& limits, TqXmlCounts& counts);

// Where decoding a part given in pieces stands between two pieces: bytes of a code unit begun,
// and a UTF-16 lead surrogate waiting for its partner.
struct TqXmlUnitCarry {
    std::array<std::uint8_t, 4> bytes{};
    std::uint8_t count = 0;
    std::uint32_t lead = 0;
    bool qLead = false;
};

// The counting of a part handed over in pieces as it is inflated, so that a part in UTF-16 or
// UTF-32, whose size bounds nothing, is refused before it is held whole. Start it with the
// part's encoding (told by its first bytes) and the limits; the counts agree with gCountXmlText
// on the whole part.
struct TqXmlPieceCounter {
    TqXmlEncoding encoding = TqXmlEncoding::Utf8;
    TqXmlCountLimits limits;
    TqXmlCounts counts;
    TqXmlUnitCarry carry;
    std::uint8_t state = 0;  // of the element automaton
};
// Counts one more piece; false once a limit is passed.
bool qCountXmlPiece(TqXmlPieceCounter& counter, std::span<const std::uint8_t> piece);
// The result once every piece was counted.
TqXmlCountResult gFinishXmlCount(TqXmlPieceCounter& counter);

// The part as UTF-8 in a block from `allocate` (`utf8Bytes` + 1 bytes, the last one zero), for
// a part that is not UTF-8 already; null when the block cannot be had.
char* gXmlTextAsUtf8(std::string_view raw, TqXmlEncoding encoding, void* (*allocate)(std::size_t),
                     std::size_t& utf8Bytes);

}  // namespace tqxlsx
