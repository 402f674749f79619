/*
 * Finds and adds blocks by date in a linked stack of entries, newest first, where the first match
 * wins and an addition leaves older entries unchanged.
 */
#include "scheduler/solve/whole_schedule_state.h"

#include <algorithm>

const TzMoldBlocks* TzMoldBlocksByDate::gFind(std::wstring_view date) const {
    for (const TzEntry* entry = newest_.get(); entry != nullptr; entry = entry->older.get()) {
        // Nothing from here on holds a date this late.
        if (entry->lastDate < date) return nullptr;
        if (entry->date == date) return entry->blocks.get();
    }
    return nullptr;
}

void TzMoldBlocksByDate::oSet(const std::wstring& date, std::shared_ptr<const TzMoldBlocks> blocks) {
    auto entry = std::make_shared<TzEntry>();
    entry->date = date;
    entry->blocks = std::move(blocks);
    entry->older = std::move(newest_);
    // The view must refer to text held by this entry or an older one, which the chain keeps alive;
    // a view of the parameter could outlive the caller's string.
    entry->lastDate = entry->older != nullptr ? std::max<std::wstring_view>(entry->date, entry->older->lastDate)
                                              : std::wstring_view(entry->date);
    newest_ = std::move(entry);
}
