#pragma once
// Plan dates and the absolute timeline. A calendar instant is a plan date written YYYY-MM-DD
// and a minute counted from that date's midnight; the absolute timeline counts whole minutes
// from 1970-01-01 00:00 in the proleptic Gregorian calendar, 1440 to a day, with no time zone.
// Dates are split at their last two hyphens, so a year may carry a minus sign.
#include <cstdint>
#include <string>

struct TzCalendarInstant {
    std::wstring date;
    std::int64_t minuteOfDay = 0;  // not bounded to the day on input: it is simply added

    bool operator==(const TzCalendarInstant&) const = default;
};

// Days from 1970-01-01 to the date times 1440, plus the minute of day. Each date piece is read
// like the standard string-to-integer conversion (leading blanks and a sign accepted, reading
// stops at the first non-digit); month and day are not range-checked and carry over. A piece
// without a digit throws std::invalid_argument; a value that leaves the 64-bit range throws
// std::out_of_range.
std::int64_t gTimelineAbsoluteMinute(const TzCalendarInstant& instant);

// The date and the minute of day (0 to 1439) of an absolute minute. Years from 0 are written
// with at least four digits, negative years with their sign and no padding.
TzCalendarInstant gTimelineCalendarInstant(std::int64_t absoluteMinute);
