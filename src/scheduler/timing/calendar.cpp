/*
 * Converts between a written date with a minute and a single count of minutes. Both directions
 * count years from March, which puts the leap day at the end of a year, and group them into eras
 * of 400 years, which all have 146097 days. The forward path reads the three date pieces, computes
 * in 128 bits and checks the range once at the end. The backward path undoes the same steps and
 * pads the pieces.
 */
#include "scheduler/timing/calendar.h"

#include <limits>
#include <stdexcept>

#include "foundation/int128.h"

namespace {

using zarncli::TqInt128;

bool qAsciiBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

// One date piece read as the standard conversion reads a signed 64-bit decimal.
std::int64_t gDatePiece(const std::wstring& text, std::size_t begin, std::size_t end) {
    std::size_t i = begin;
    while (i < end && qAsciiBlank(text[i])) ++i;
    bool qNegative = false;
    if (i < end && (text[i] == L'+' || text[i] == L'-')) qNegative = text[i++] == L'-';
    const std::size_t firstDigit = i;
    // Accumulated toward the sign so that the most negative value still fits.
    std::int64_t value = 0;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    for (; i < end && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        const int digit = static_cast<int>(text[i] - L'0');
        // Tested before the multiplication, because signed overflow is undefined. The negative
        // side admits one more: a last digit of 8 fits after a minus sign but throws without one.
        if (qNegative ? value < (kMin + digit) / 10 : value > (kMax - digit) / 10) throw std::out_of_range("stoll");
        value = value * 10 + (qNegative ? -digit : digit);
    }
    if (i == firstDigit) throw std::invalid_argument("stoll");
    return value;
}

TqInt128 gFloorDivide(TqInt128 value, TqInt128 divisor) {
    TqInt128 quotient = value / divisor;
    // Division truncates toward zero, so a negative inexact quotient is lowered by one: -1 by 1440
    // gives -1, not 0.
    if (value % divisor != 0 && (value < 0) != (divisor < 0)) --quotient;
    return quotient;
}

void oAppendPadded(std::wstring& out, std::int64_t value, std::size_t width) {
    const std::wstring digits = std::to_wstring(value);
    for (std::size_t i = digits.size(); i < width; ++i) out += L'0';
    out += digits;
}

}  // namespace

std::int64_t gTimelineAbsoluteMinute(const TzCalendarInstant& instant) {
    const std::wstring& date = instant.date;
    const std::size_t dayHyphen = date.rfind(L'-');
    // A hyphen at place 0 has nothing before it; subtracting one there would wrap round and find
    // the same hyphen again.
    const std::size_t monthHyphen =
        dayHyphen == std::wstring::npos || dayHyphen == 0 ? std::wstring::npos : date.rfind(L'-', dayHyphen - 1);
    if (monthHyphen == std::wstring::npos) throw std::invalid_argument("stoll");
    const std::int64_t year = gDatePiece(date, 0, monthHyphen);
    const std::int64_t month = gDatePiece(date, monthHyphen + 1, dayHyphen);
    const std::int64_t day = gDatePiece(date, dayHyphen + 1, date.size());

    // The civil-day count, widened: pieces of any 64-bit size must not overflow on the way.
    const TqInt128 y = static_cast<TqInt128>(year) - (month <= 2 ? 1 : 0);
    const TqInt128 era = gFloorDivide(y, 400);
    const TqInt128 yearOfEra = y - 400 * era;
    // March is month 0 and February month 11, with January and February belonging to the year
    // before. Month 13 gives the same day count as January of the next year.
    const TqInt128 dayOfYear = (153 * (static_cast<TqInt128>(month) + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const TqInt128 dayOfEra = 365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // The constant moves day 0 to 1970-01-01. For that date y is 1969, the era 4, the year of era
    // 369, the day of year 306 and the day of era 135080; 584388 + 135080 - 719468 is 0.
    const TqInt128 minute = (146097 * era + dayOfEra - 719468) * 1440 + instant.minuteOfDay;
    if (minute < std::numeric_limits<std::int64_t>::min() || minute > std::numeric_limits<std::int64_t>::max())
        throw std::out_of_range("absolute minute");
    return static_cast<std::int64_t>(minute);
}

TzCalendarInstant gTimelineCalendarInstant(std::int64_t absoluteMinute) {
    // Rounding down keeps the minute of day from 0 to 1439 before the epoch too: minute -1 becomes
    // day -1, minute 1439.
    const std::int64_t days = static_cast<std::int64_t>(gFloorDivide(absoluteMinute, 1440));
    const std::int64_t minuteOfDay = absoluteMinute - days * 1440;

    const std::int64_t z = days + 719468;
    const std::int64_t era = static_cast<std::int64_t>(gFloorDivide(z, 146097));
    const std::int64_t dayOfEra = z - 146097 * era;
    // Takes out the leap days passed so far, so that dividing by 365 gives the year: day 135080 of
    // an era becomes 134991 and year 369.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthPrime = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * monthPrime + 2) / 5 + 1;
    // Months 10 and 11 of the March year are January and February, which is why the year below
    // gains one for them.
    const std::int64_t month = monthPrime < 10 ? monthPrime + 3 : monthPrime - 9;
    const std::int64_t year = yearOfEra + 400 * era + (month <= 2 ? 1 : 0);

    TzCalendarInstant instant;
    instant.date.reserve(10);
    oAppendPadded(instant.date, year, year < 0 ? 0 : 4);
    instant.date += L'-';
    oAppendPadded(instant.date, month, 2);
    instant.date += L'-';
    oAppendPadded(instant.date, day, 2);
    instant.minuteOfDay = minuteOfDay;
    return instant;
}
