#pragma once
// The list writer that the schedule document writers share: the items of a list with the
// separator the document uses for that list.
#include <ostream>
#include <string_view>

#include "foundation/json_write.h"

namespace zarncli {

// The separators between list items: most lists use a comma and a blank, a few a comma alone.
inline constexpr std::wstring_view kScheduleJsonSeparator = L", ";
inline constexpr std::wstring_view kScheduleJsonTightSeparator = L",";

// "[", the items written by `item` separated by `separator`, "]".
template <typename List, typename Item>
void oPrintJsonScheduleList(std::wostream& stream, const List& items, std::wstring_view separator, Item&& item) {
    stream << L'[';
    bool qFirst = true;
    for (const auto& entry : items) {
        if (!qFirst) stream << separator;
        qFirst = false;
        item(entry);
    }
    stream << L']';
}

}  // namespace zarncli
