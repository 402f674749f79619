// The draft of a long array: measured to the byte and written as the plain array writes it,
// wherever the bound on its kept text falls (before the first element, between two, past the
// last), with no more kept than the bound and the bound given back less what was kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "service/schedule/schedule_json_text.h"

namespace schedule_json_text_test {
namespace {

using namespace zarncli;

// Elements of unequal lengths, one of them written as nothing at all.
void oWriteWord(std::string& out, const std::string& word) { out += word; }

TEST(ScheduleJsonText, ADraftMeasuresAndWritesTheArrayWhereverItsBoundFalls) {
    const std::vector<std::vector<std::string>> lists = {{}, {"a"}, {"\"one\"", "", "{\"n\":22}", "333", "x"}};
    for (const std::vector<std::string>& list : lists) {
        const std::string whole = gJsonArrayText(list, oWriteWord);
        for (std::uint64_t bound = 0; bound <= whole.size() + 2; ++bound) {
            SCOPED_TRACE(whole + " kept within " + std::to_string(bound));
            std::uint64_t keepBytes = bound;
            TzJsonArrayDraft draft = gJsonArrayDraft(list, oWriteWord, keepBytes);
            EXPECT_EQ(draft.bytes, whole.size());
            EXPECT_LE(draft.kept.size(), bound);
            EXPECT_EQ(keepBytes, bound - draft.kept.size());
            EXPECT_EQ(whole.compare(1, draft.kept.size(), draft.kept), 0);
            // Room for the whole array keeps it whole, so that it is not written twice.
            if (bound >= whole.size()) {
                EXPECT_EQ(draft.keptCount, list.size());
            }
            std::string out = "<";
            oAppendJsonArrayDraft(out, draft, list, oWriteWord);
            EXPECT_EQ(out, "<" + whole);
            EXPECT_TRUE(draft.kept.empty());
        }
    }
}

}  // namespace
}  // namespace schedule_json_text_test
