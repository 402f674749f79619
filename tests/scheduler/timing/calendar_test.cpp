// Plan dates and absolute timeline minutes, both ways, against the standard library's own
// civil calendar.
#include "scheduler/timing/calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <stdexcept>

namespace calendar_test {
namespace {

// Builds the expected date text apart from the code under test, so the two cannot share a mistake.
// A year from 0 up is padded to at least four digits and a negative one is not: year 7 gives 0007,
// year -1 gives -1, and 10000 keeps its five digits.
std::wstring gDateText(int year, unsigned month, unsigned day) {
    std::wstring text = std::to_wstring(year < 0 ? -year : year);
    if (year >= 0)
        while (text.size() < 4) text.insert(text.begin(), L'0');
    if (year < 0) text.insert(text.begin(), L'-');
    text += month < 10 ? L"-0" : L"-";
    text += std::to_wstring(month);
    text += day < 10 ? L"-0" : L"-";
    text += std::to_wstring(day);
    return text;
}

TEST(SchedulerCalendar, ToAbsoluteMinute) {
    struct Case {
        const wchar_t* date;
        std::int64_t minuteOfDay;
        std::int64_t absolute;
    };
    // 2026-09-09 lies 20705 days after 1970-01-01, and 20705 * 1440 = 29815200. Minutes before
    // 1970 are negative, so the last minute of 1969 is -1440 + 1439 = -1.
    const Case cases[] = {
        {L"2026-09-09", 0, 29815200},
        {L"1970-01-01", 0, 0},
        {L"1969-12-31", 0, -1440},
        {L"1969-12-31", 1439, -1},
        {L"2024-03-00", 0, gTimelineAbsoluteMinute({L"2024-02-29", 0})},       // day 0: the month before's last
        {L"2023-13-01", 0, gTimelineAbsoluteMinute({L"2024-01-01", 0})},       // month 13: next January
        {L"-1-12-31", 0, gTimelineAbsoluteMinute({L"0000-01-01", 0}) - 1440},  // a year with its sign
        {L" +2026-09-09", 0, 29815200},                                        // read like strtoll
        {L"2026-09-09x", 0, 29815200},                                         // reading stops at a non-digit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gTimelineAbsoluteMinute({c.date, c.minuteOfDay}), c.absolute) << c.date;
    }
}

TEST(SchedulerCalendar, ToCalendarInstant) {
    struct Case {
        std::int64_t absolute;
        const wchar_t* date;
        std::int64_t minuteOfDay;
    };
    // Rows whose input comes from gTimelineAbsoluteMinute check the round trip, the others a fixed
    // number. For -1 the day has to be rounded down, to day -1 with minute 1439; cutting towards
    // zero would give day 0 and minute -1.
    const Case cases[] = {
        {29815200, L"2026-09-09", 0},
        {-1, L"1969-12-31", 1439},
        {1440, L"1970-01-02", 0},
        {gTimelineAbsoluteMinute({L"2026-09-09", 1500}), L"2026-09-10", 60},  // minute 1500 lands next day
        {gTimelineAbsoluteMinute({L"0999-01-01", 0}), L"0999-01-01", 0},
        {gTimelineAbsoluteMinute({L"0000-03-01", 0}), L"0000-03-01", 0},
        {gTimelineAbsoluteMinute({L"-1-12-31", 5}), L"-1-12-31", 5},
        {gTimelineAbsoluteMinute({L"10000-01-01", 0}), L"10000-01-01", 0},
    };
    for (const Case& c : cases) {
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(gTimelineCalendarInstant(c.absolute), (TzCalendarInstant{c.date, c.minuteOfDay})) << c.date;
    }
}

TEST(SchedulerCalendar, UnreadablePiecesThrowLikeTheStandardConversion) {
    // A piece with no digit to read is invalid_argument: letters here, a missing day next, then a
    // text whose year takes in all the digits and leaves no month.
    EXPECT_THROW(gTimelineAbsoluteMinute({L"2026-xx-09", 0}), std::invalid_argument);
    EXPECT_THROW(gTimelineAbsoluteMinute({L"2026-09-", 0}), std::invalid_argument);
    EXPECT_THROW(gTimelineAbsoluteMinute({L"20260909", 0}), std::invalid_argument);
    EXPECT_THROW(gTimelineAbsoluteMinute({L"99999999999999999999-01-01", 0}), std::out_of_range);
    // Fits 64 bits as a year but not as a minute count.
    EXPECT_THROW(gTimelineAbsoluteMinute({L"9000000000000000-01-01", 0}), std::out_of_range);
}

TEST(SchedulerCalendar, AgreesWithTheStandardCivilCalendar) {
    namespace chrono = std::chrono;
    std::mt19937_64 random(20260909);
    // These are the smallest and largest years std::chrono::year can hold, so the reference
    // calendar stays within its range.
    std::uniform_int_distribution<int> years(-32767, 32767);
    std::uniform_int_distribution<unsigned> months(1, 12);
    std::uniform_int_distribution<std::int64_t> minutes(0, 1439);
    const auto gDayCount = [](const chrono::year_month_day& date) -> std::int64_t {
        return chrono::sys_days{date}.time_since_epoch().count();
    };
    // Both bounds are inclusive: the first minute of year -32767 and minute 1439 of the last day
    // of 32767.
    const std::int64_t firstMinute = gDayCount(chrono::year{-32767} / chrono::January / 1) * 1440;
    const std::int64_t lastMinute = gDayCount(chrono::year{32767} / chrono::December / 31) * 1440 + 1439;
    std::uniform_int_distribution<std::int64_t> absolutes(firstMinute, lastMinute);
    for (int i = 0; i < 100000; ++i) {
        const chrono::year_month yearMonth{chrono::year{years(random)}, chrono::month{months(random)}};
        // The day is drawn up to the month's real length, 29 for February 2024, because the
        // expected text is made from the drawn fields as they stand.
        const unsigned monthDays = static_cast<unsigned>((yearMonth / chrono::last).day());
        const chrono::year_month_day date =
            yearMonth / chrono::day{std::uniform_int_distribution<unsigned>(1, monthDays)(random)};
        const std::int64_t minuteOfDay = minutes(random);
        const std::wstring text = gDateText(static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                                            static_cast<unsigned>(date.day()));
        ASSERT_EQ(gTimelineAbsoluteMinute({text, minuteOfDay}), gDayCount(date) * 1440 + minuteOfDay) << text;

        const std::int64_t absolute = absolutes(random);
        // floor is needed for minutes before 1970: -1 belongs to day -1, while a plain
        // duration_cast would cut it to day 0.
        const chrono::sys_days day =
            chrono::floor<chrono::days>(chrono::sys_time<chrono::minutes>(chrono::minutes(absolute)));
        const chrono::year_month_day back{day};
        const TzCalendarInstant instant = gTimelineCalendarInstant(absolute);
        ASSERT_EQ(instant.date, gDateText(static_cast<int>(back.year()), static_cast<unsigned>(back.month()),
                                          static_cast<unsigned>(back.day())))
            << absolute;
        // What is left after whole days must lie in 0 to 1439; for -1 it is -1 - (-1 * 1440) =
        // 1439.
        ASSERT_EQ(instant.minuteOfDay, absolute - gDayCount(back) * 1440) << absolute;
    }
}

}  // namespace
}  // namespace calendar_test
