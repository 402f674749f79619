#pragma once
// The small pieces that every schedule view writer appends with: whole numbers in plain
// decimal, wide texts as JSON strings, truth values, a text member that is left out when its
// text is empty, and an array of one list's elements joined by single commas. Writers build
// one byte string by appending, so that a long answer is not copied once per element.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/freed_memory.h"

namespace zarncli {

// A signed whole number in decimal, a minus sign only before a negative value.
void oAppendJsonInteger(std::string& out, std::int64_t value);

// The text as the request service's JSON strings write it (quoted, escaped, UTF-8).
void oAppendJsonString(std::string& out, std::wstring_view text);

// One member of a run of whole numbers: its key text (a comma, the quoted key and a colon, as
// ",\"count\":") and its value.
struct TzJsonIntegerMember {
    const char* keyText;
    std::int64_t value;
};

// Each member's key text followed by its value in decimal, in the order given.
void oAppendJsonIntegerMembers(std::string& out, std::initializer_list<TzJsonIntegerMember> members);

// The key text and the value when there is one; nothing when it is absent.
void oAppendJsonOptionalIntegerMember(std::string& out, const char* keyText, const std::optional<std::int64_t>& value);

inline void oAppendJsonTruth(std::string& out, bool value) { out += value ? "true" : "false"; }

// A comma, the quoted key, a colon and the text as a JSON string; nothing when the text is
// empty. The key is a fixed ASCII text and is not escaped.
void oAppendJsonTextMember(std::string& out, std::string_view key, std::wstring_view text);

// "[", each element written by `oWrite(out, element)` in the list's order with "," before
// every element but the first, and "]".
template <typename TzList, typename TzWrite>
void oAppendJsonArray(std::string& out, const TzList& list, TzWrite&& oWrite) {
    out += '[';
    bool qFirst = true;
    for (const auto& element : list) {
        if (!qFirst) out += ',';
        qFirst = false;
        oWrite(out, element);
    }
    out += ']';
}

// A long array measured before the room for it is made, so that it can be written straight into
// room made once for a whole answer: its length, and its first elements as written, joined by
// commas, as long as they fit the bytes the answer lets it keep. The other elements are written
// once to be measured, one at a time, and a second time into the room.
struct TzJsonArrayDraft {
    std::uint64_t bytes = 2;
    std::string kept;
    std::size_t keptCount = 0;
};

// The draft of the array that oAppendJsonArray(out, list, oWrite) appends; the kept text is
// taken from `keepBytes`.
template <typename TzList, typename TzWrite>
TzJsonArrayDraft gJsonArrayDraft(const TzList& list, TzWrite&& oWrite, std::uint64_t& keepBytes) {
    TzJsonArrayDraft draft;
    bool qKeeping = true;
    std::size_t index = 0;
    std::string element;
    for (const auto& item : list) {
        const bool qFirst = index++ == 0;
        element.clear();
        oWrite(element, item);
        draft.bytes += element.size() + (qFirst ? 0 : 1);
        qKeeping = qKeeping && draft.kept.size() + element.size() + 1 <= keepBytes;
        if (!qKeeping) continue;
        if (!qFirst) draft.kept += ',';
        draft.kept += element;
        ++draft.keptCount;
    }
    keepBytes -= draft.kept.size();
    return draft;
}

// The length of a kept text from which its pages are handed back once it is copied into place.
constexpr std::size_t kJsonDraftHandBackBytes = std::size_t{1} << 20;

// The drafted array appended to `out`: the kept elements copied, the others written again. The
// kept text is let go.
template <typename TzList, typename TzWrite>
void oAppendJsonArrayDraft(std::string& out, TzJsonArrayDraft& draft, const TzList& list, TzWrite&& oWrite) {
    out += '[';
    out += draft.kept;
    const std::size_t keptBytes = draft.kept.size();
    std::string().swap(draft.kept);
    // A kept text of megabytes leaves pages that the short texts made while the rest is written
    // cannot use: they are handed back rather than held beside the answer that fills.
    if (keptBytes >= kJsonDraftHandBackBytes) oHandBackFreedMemoryOver(0);
    std::size_t index = 0;
    for (const auto& item : list) {
        if (index++ < draft.keptCount) continue;
        if (index > 1) out += ',';
        oWrite(out, item);
    }
    out += ']';
}

// Room that a text takes as a JSON string with a separator, when it needs no escape: long
// answers reserve their room once, so that the text is not copied on every growth.
inline std::size_t gJsonTextRoom(std::wstring_view text) { return text.size() + 3; }
std::size_t gJsonTextsRoom(const std::vector<std::wstring>& texts);

// The text that `oAppend(out, record)` appends to an empty text.
template <typename TzRecord, typename TzAppend>
std::string gJsonText(const TzRecord& record, TzAppend&& oAppend) {
    std::string out;
    oAppend(out, record);
    return out;
}

// The array of a list's elements, each written by `oWrite(out, element)`.
template <typename TzList, typename TzWrite>
std::string gJsonArrayText(const TzList& list, TzWrite&& oWrite) {
    std::string out;
    oAppendJsonArray(out, list, oWrite);
    return out;
}

// The array of the list's elements that `qKeep(element)` accepts, each written by
// `oWrite(out, element)`, in list order.
template <typename TzList, typename TzKeep, typename TzWrite>
std::string gJsonFilteredArrayText(const TzList& list, TzKeep&& qKeep, TzWrite&& oWrite) {
    std::string out = "[";
    for (const auto& element : list) {
        if (!qKeep(element)) continue;
        if (out.size() > 1) out += ',';
        oWrite(out, element);
    }
    out += ']';
    return out;
}

// The array of the list's elements at the places given, in their order, each written by
// `oWrite(out, element)`.
template <typename TzList, typename TzWrite>
std::string gJsonPlacesArrayText(const TzList& list, const std::vector<std::size_t>& places, TzWrite&& oWrite) {
    std::string out = "[";
    for (const std::size_t place : places) {
        if (out.size() > 1) out += ',';
        oWrite(out, list[place]);
    }
    out += ']';
    return out;
}

}  // namespace zarncli
