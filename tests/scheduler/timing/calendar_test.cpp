// The absolute timeline against an independent day count, and the ordered split of minutes.
#include <gtest/gtest.h>

#include <cwchar>

#include "scheduler/timing/calendar.h"

namespace {

TEST(SchedulerCalendar, KnownInstants) {
    EXPECT_EQ(gTimelineAbsoluteMinute({L"2026-09-09", 0}), 29815200);
    EXPECT_EQ(gTimelineAbsoluteMinute({L"1970-01-01", 0}), 0);
    EXPECT_EQ(gTimelineAbsoluteMinute({L"1969-12-31", 1439}), -1);
    EXPECT_EQ(gTimelineAbsoluteMinute({L"2024-02-29", 1440}), gTimelineAbsoluteMinute({L"2024-03-01", 0}));
    EXPECT_EQ(gTimelineCalendarInstant(-1), (TzCalendarInstant{L"1969-12-31", 1439}));
    EXPECT_EQ(gTimelineCalendarInstant(29815200 + 1500), (TzCalendarInstant{L"2026-09-10", 60}));
}

TEST(SchedulerCalendar, RoundTripsAgainstADayByDayCount) {
    // Walk the calendar one day at a time from 1899-12-31 with month lengths of our own.
    const auto qLeap = [](int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; };
    int year = 1900;
    int month = 1;
    int day = 1;
    std::int64_t days = gTimelineAbsoluteMinute({L"1900-01-01", 0}) / 1440;
    for (int step = 0; step < 80000; ++step) {
        wchar_t text[16];
        std::swprintf(text, 16, L"%04d-%02d-%02d", year, month, day);
        ASSERT_EQ(gTimelineAbsoluteMinute({text, 0}), days * 1440) << text;
        ASSERT_EQ(gTimelineCalendarInstant(days * 1440 + 7).date, text);
        static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const int monthDays = kDays[month - 1] + (month == 2 && qLeap(year) ? 1 : 0);
        if (++day > monthDays) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
        ++days;
    }
}

TEST(SchedulerCalendar, OrderedSplit) {
    EXPECT_EQ(gOrderedSplitMinutes(15, {700, 300}), (std::vector<std::int32_t>{10, 5}));
    EXPECT_EQ(gOrderedSplitMinutes(14, {300, 700}), (std::vector<std::int32_t>{4, 10}));
    EXPECT_EQ(gOrderedSplitMinutes(10, {333, 333, 334}), (std::vector<std::int32_t>{3, 3, 4}));
    EXPECT_EQ(gOrderedSplitMinutes(-10, {500, 500}), (std::vector<std::int32_t>{-5, -5}));
    EXPECT_TRUE(gOrderedSplitMinutes(10, {}).empty());
}

}  // namespace
