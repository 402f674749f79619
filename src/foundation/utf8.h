#pragma once
// Conversions between UTF-8 byte text (every edge of the engine) and wide text (one 32-bit
// unit per code point, the engine's inner form). Both directions accept every input and never
// report a problem: the decoder turns what it cannot read into '?', the encoder writes every
// unit it is given.
#include <cstddef>
#include <string>
#include <string_view>

// Decodes UTF-8 bytes unit by unit. Malformed lead bytes and truncated sequences become '?';
// bytes after a lead byte are taken by their low six bits without being checked.
std::wstring gWideFromUtf8(std::string_view text);

// Encodes every unit by its size alone (1 to 4 bytes); nothing is rejected or replaced.
std::string gUtf8FromWide(std::wstring_view text);

// Same result as gWideFromUtf8, for callers that hand over a text of their own.
std::wstring gWideTextFromUtf8(std::string text);

// The length of the well-formed UTF-8 sequence that starts at `at` (shortest form, no surrogate,
// nothing beyond U+10FFFF), 0 when none does or `at` is past the end.
std::size_t gUtf8SequenceLength(std::string_view text, std::size_t at);

// The text as strict UTF-8: unchanged when it is well-formed, else with every ill-formed part
// replaced by U+FFFD, one for each longest part that begins a sequence it cannot finish, the
// way Unicode recommends (ED A0 80, a surrogate, gives three; E2 82 cut short gives one).
std::string gWellFormedUtf8(std::string text);
