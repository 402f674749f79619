#pragma once
// Calendar dates and the absolute timeline: whole minutes counted from 1970-01-01 00:00 in the
// proleptic Gregorian calendar, 1440 to a day. Dates are texts written YYYY-MM-DD; the demand
// model counts whole days by differences of minute-0 instants divided by 1440. Also the split
// of a whole number of minutes over shares per mille, exact in integers.
#include <cstdint>
#include <string>
#include <vector>

// A minute counted from the midnight of a date. The minute is not bounded to the day.
struct TzCalendarInstant {
    std::wstring date;
    std::int64_t minute = 0;

    bool operator==(const TzCalendarInstant&) const = default;
};

// Days from 1970-01-01 to the date (year, month and day taken from the digits between the
// hyphens) times 1440, plus the minute as it stands.
std::int64_t gTimelineAbsoluteMinute(const TzCalendarInstant& instant);

// The date and minute of day (0 to 1439, floor division) of an absolute minute.
TzCalendarInstant gTimelineCalendarInstant(std::int64_t absoluteMinute);

// One part per share: part i is floor-toward-zero(running share sum through i * total / 1000)
// minus the same figure before i, so the parts add up to the running figure of all shares.
std::vector<std::int32_t> gOrderedSplitMinutes(std::int32_t totalMinutes,
                                               const std::vector<std::int32_t>& sharesPermille);
