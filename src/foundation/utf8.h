#pragma once
// Conversions between UTF-8 byte text (every edge of the engine) and wide text (one 32-bit
// unit per code point, the engine's inner form). Both directions accept every input and never
// report a problem: the decoder turns what it cannot read into '?', the encoder writes every
// unit it is given.
#include <string>
#include <string_view>

// Decodes UTF-8 bytes unit by unit. Malformed lead bytes and truncated sequences become '?';
// bytes after a lead byte are taken by their low six bits without being checked.
std::wstring gWideFromUtf8(std::string_view text);

// Encodes every unit by its size alone (1 to 4 bytes); nothing is rejected or replaced.
std::string gUtf8FromWide(std::wstring_view text);

// Same result as gWideFromUtf8, for callers that hand over a text of their own.
std::wstring gWideTextFromUtf8(std::string text);
