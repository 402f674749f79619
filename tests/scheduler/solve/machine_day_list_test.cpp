// The persistent list of a whole-schedule state's machine days: it reads as the vector of days it
// stands for through every change to any of its copies, finds the days of a date as a filter of
// the vector would, and compares the signatures' texts of two lists as the texts themselves
// compare, separators inside ids and shared branches included.
#include "scheduler/solve/machine_day_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/one_load_days.h"

namespace machine_day_list_test {
namespace {

TzMachineDay gDay(const std::wstring& date, const std::wstring& machineId, std::int32_t load = 0) {
    return zarntest::gOneLoadDay(date, machineId, load);
}

std::wstring gLoadText(const std::vector<TzMachineDay>& days) {
    std::wstring text;
    for (const TzMachineDay& day : days) oAppendDayLoadSignature(text, day);
    return text;
}

std::wstring gTradeoffText(const std::vector<TzMachineDay>& days) {
    std::wstring text;
    for (const TzMachineDay& day : days) oAppendDayTradeoffPart(text, day);
    return text;
}

void oExpectReadsAs(const TzMachineDayList& list, const std::vector<TzMachineDay>& days) {
    ASSERT_EQ(list.size(), days.size());
    EXPECT_EQ(list.empty(), days.empty());
    EXPECT_EQ(list.gVector(), days);
    std::size_t at = 0;
    for (const TzMachineDay& day : list) {
        ASSERT_LT(at, days.size());
        EXPECT_EQ(day, days[at]);
        EXPECT_EQ(list[at], days[at]);
        ++at;
    }
    EXPECT_EQ(at, days.size());
    EXPECT_EQ(list, TzMachineDayList(days));
    // The sums are those of a list made afresh.
    const TzMachineDayList fresh(days);
    EXPECT_EQ(list.gSums().load, fresh.gSums().load);
    EXPECT_EQ(list.gSums().load, gTextHash(gLoadText(days)));
    EXPECT_EQ(list.gSums().tradeoff, gTextHash(gTradeoffText(days)));
}

// Appending and replacing days in copies of one list, over several heights of its tree (a
// branch holds sixteen): every copy keeps reading as its own vector.
TEST(MachineDayList, EveryCopyReadsAsItsOwnVector) {
    std::mt19937 random(7);
    std::vector<std::pair<TzMachineDayList, std::vector<TzMachineDay>>> lists(1);
    for (int step = 0; step < 700; ++step) {
        auto& [list, days] = lists[random() % lists.size()];
        TzMachineDayList copy = list;
        std::vector<TzMachineDay> copyDays = days;
        const TzMachineDay day = gDay(L"2026-03-" + std::to_wstring(10 + random() % 20), L"K" + std::to_wstring(step),
                                      static_cast<std::int32_t>(random() % 3));
        if (!copyDays.empty() && random() % 4 == 0) {
            const std::size_t at = random() % copyDays.size();
            copy.oReplace(at, day);
            copyDays[at] = day;
        } else {
            copy.push_back(day);
            copyDays.push_back(day);
        }
        lists.emplace_back(std::move(copy), std::move(copyDays));
        if (lists.size() > 12) lists.erase(lists.begin() + static_cast<std::ptrdiff_t>(random() % 6));
    }
    for (const auto& [list, days] : lists) oExpectReadsAs(list, days);

    // Sizes around the fan out of each height.
    for (const std::size_t size : {0u, 1u, 15u, 16u, 17u, 255u, 256u, 257u, 300u}) {
        std::vector<TzMachineDay> days;
        for (std::size_t i = 0; i < size; ++i) days.push_back(gDay(L"2026-03-01", L"M" + std::to_wstring(i)));
        oExpectReadsAs(TzMachineDayList(days), days);
    }
    EXPECT_THROW(TzMachineDayList{}[0], std::out_of_range);
    TzMachineDayList one{gDay(L"2026-03-01", L"M")};
    EXPECT_THROW(one.oReplace(1, gDay(L"2026-03-01", L"M")), std::out_of_range);
}

// The days of a date, or of dates from one through another, in list order with their places, as a
// filter of the vector finds them, on lists whose dates are sorted, in runs or scattered.
TEST(MachineDayList, FindsTheDaysOfDatesAsAFilterDoes) {
    std::mt19937 random(3);
    for (const int shape : {0, 1, 2}) {
        std::vector<TzMachineDay> days;
        for (int i = 0; i < 200; ++i) {
            const int d = shape == 0 ? i / 7 : shape == 1 ? (i % 100) / 5 : static_cast<int>(random() % 30);
            days.push_back(gDay(L"2026-04-" + std::to_wstring(10 + d), L"M" + std::to_wstring(i % 5)));
        }
        const TzMachineDayList list(days);
        for (int from = 8; from < 42; ++from) {
            for (const int span : {0, 1, 3}) {
                const std::wstring first = L"2026-04-" + std::to_wstring(from);
                const std::wstring last = L"2026-04-" + std::to_wstring(from + span);
                std::vector<std::size_t> expected, found;
                for (std::size_t i = 0; i < days.size(); ++i)
                    if (days[i].date >= first && days[i].date <= last) expected.push_back(i);
                list.oVisitDates(first, last, [&](std::size_t at, const TzMachineDay& day) {
                    EXPECT_EQ(&day, &list[at]);
                    found.push_back(at);
                    return true;
                });
                EXPECT_EQ(found, expected) << "shape " << shape << " from " << from << " span " << span;
                if (span == 0) {
                    found.clear();
                    list.oVisitDate(first, [&](std::size_t at, const TzMachineDay&) {
                        found.push_back(at);
                        return true;
                    });
                    EXPECT_EQ(found, expected);
                }
            }
        }
        // A visit that answers false stops there.
        std::size_t visits = 0;
        list.oVisitDates(L"2026-04-10", L"2026-04-40", [&](std::size_t, const TzMachineDay&) { return ++visits < 3; });
        EXPECT_EQ(visits, 3u);
        EXPECT_EQ(std::wstring(list.gSums().firstDate), std::min_element(days.begin(), days.end(), [](auto& a, auto& b) {
                                                            return a.date < b.date;
                                                        })->date);
    }
}

// Pairs of lists made from shared ancestors, from equal days made apart, and from days whose ids
// hold the separators, which write the texts of two other days: whether the load and trade-off
// texts of two lists are equal is answered as the texts answer it.
TEST(MachineDayList, ComparesTheSignatureTextsAsTheTextsCompare) {
    std::mt19937 random(11);
    const std::vector<TzMachineDay> days = {
        gDay(L"2026-05-01", L"M"), gDay(L"2026-05-02", L"M"),
        // The load text of the two days above, and their trade-off text.
        gDay(L"2026-05-01", L"M:\n2026-05-02|M"), gDay(L"2026-05-01", L"M|2026-05-02:M"),
        gDay(L"2026-05-01", L"M", 1), gDay(L"2026-05-02", L"M", 1)};
    std::vector<std::pair<TzMachineDayList, std::vector<TzMachineDay>>> lists(1);
    for (int step = 0; step < 300; ++step) {
        // Mostly from the latest lists, so that some grow long and share long stretches.
        const std::size_t from = random() % 2 == 0 ? random() % lists.size()
                                                   : lists.size() - 1 - random() % std::min<std::size_t>(lists.size(), 4);
        TzMachineDayList list = lists[from].first;
        std::vector<TzMachineDay> held = lists[from].second;
        const TzMachineDay& day = days[random() % days.size()];
        switch (random() % 8) {
            case 0:  // a few days made afresh
                held.assign(1 + random() % 4, day);
                for (TzMachineDay& each : held) each = days[random() % days.size()];
                list = TzMachineDayList(held);
                break;
            case 1:  // the same days, made apart
                list = TzMachineDayList(held);
                break;
            case 2:
                if (!held.empty()) {
                    const std::size_t at = random() % held.size();
                    held[at] = day;
                    list.oReplace(at, day);
                    break;
                }
                [[fallthrough]];
            default:
                held.push_back(day);
                list.push_back(day);
        }
        lists.emplace_back(std::move(list), std::move(held));
    }
    // Long lists again, made apart and with one day put in again as an equal one of its own.
    for (std::size_t i = 0, made = 0; i < lists.size() && made < 20; ++i) {
        if (lists[i].second.size() <= 8) continue;
        ++made;
        const std::vector<TzMachineDay> held = lists[i].second;
        TzMachineDayList again = lists[i].first;
        again.oReplace(held.size() / 2, held[held.size() / 2]);
        lists.emplace_back(TzMachineDayList(held), held);
        lists.emplace_back(std::move(again), held);
    }
    std::vector<std::pair<std::wstring, std::wstring>> texts;
    for (const auto& [list, held] : lists) texts.emplace_back(gLoadText(held), gTradeoffText(held));
    std::size_t sameLoads = 0, sameTradeoffs = 0, sameBySeparators = 0, sameApart = 0;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        for (std::size_t j = i + 1; j < lists.size(); ++j) {
            const auto& [a, daysA] = lists[i];
            const auto& [b, daysB] = lists[j];
            const bool qLoads = texts[i].first == texts[j].first;
            const bool qTradeoffs = texts[i].second == texts[j].second;
            ASSERT_EQ(a.qSameLoadSignature(b), qLoads) << i << " " << j;
            ASSERT_EQ(a.qSameTradeoffDays(b), qTradeoffs) << i << " " << j;
            sameLoads += qLoads;
            sameTradeoffs += qTradeoffs;
            sameBySeparators += (qLoads || qTradeoffs) && daysA.size() != daysB.size();
            sameApart += qLoads && daysA.size() > 8 && a.gSums().load == b.gSums().load;
        }
    }
    // The table holds each kind of pair.
    EXPECT_GT(sameLoads, 100u);
    EXPECT_GT(sameTradeoffs, 100u);
    EXPECT_GT(sameBySeparators, 10u);
    EXPECT_GT(sameApart, 10u);
}

}  // namespace
}  // namespace machine_day_list_test
