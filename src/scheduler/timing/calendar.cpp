#include "scheduler/timing/calendar.h"

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's civil-day algorithm).
std::int64_t gDaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The decimal value of the ASCII digits of a text field; other characters are passed over.
std::int64_t gDigitsValue(const std::wstring& text, std::size_t begin, std::size_t end) {
    std::int64_t value = 0;
    for (std::size_t i = begin; i < end && i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c >= L'0' && c <= L'9' && value < 100000000) value = value * 10 + (c - L'0');
    }
    return value;
}

void oAppendPadded(std::wstring& out, std::int64_t value, int width) {
    std::wstring digits = std::to_wstring(value < 0 ? -value : value);
    if (value < 0) out += L'-';
    for (int i = static_cast<int>(digits.size()); i < width; ++i) out += L'0';
    out += digits;
}

}  // namespace

std::int64_t gTimelineAbsoluteMinute(const TzCalendarInstant& instant) {
    const std::wstring& date = instant.date;
    const std::size_t firstHyphen = date.find(L'-');
    const std::size_t secondHyphen =
        firstHyphen == std::wstring::npos ? std::wstring::npos : date.find(L'-', firstHyphen + 1);
    const std::int64_t year = gDigitsValue(date, 0, firstHyphen);
    const std::int64_t month =
        firstHyphen == std::wstring::npos ? 0 : gDigitsValue(date, firstHyphen + 1, secondHyphen);
    const std::int64_t day = secondHyphen == std::wstring::npos ? 0 : gDigitsValue(date, secondHyphen + 1, date.size());
    return gDaysFromCivil(year, month, day) * 1440 + instant.minute;
}

TzCalendarInstant gTimelineCalendarInstant(std::int64_t absoluteMinute) {
    std::int64_t days = absoluteMinute / 1440;
    std::int64_t minute = absoluteMinute % 1440;
    if (minute < 0) {
        minute += 1440;
        --days;
    }
    // The inverse of the civil-day count.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthPrime = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * monthPrime + 2) / 5 + 1;
    const std::int64_t month = monthPrime < 10 ? monthPrime + 3 : monthPrime - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    TzCalendarInstant instant;
    oAppendPadded(instant.date, year, 4);
    instant.date += L'-';
    oAppendPadded(instant.date, month, 2);
    instant.date += L'-';
    oAppendPadded(instant.date, day, 2);
    instant.minute = minute;
    return instant;
}

std::vector<std::int32_t> gOrderedSplitMinutes(std::int32_t totalMinutes,
                                               const std::vector<std::int32_t>& sharesPermille) {
    std::vector<std::int32_t> parts;
    parts.reserve(sharesPermille.size());
    std::int64_t runningShares = 0;
    std::int64_t before = 0;
    for (const std::int32_t share : sharesPermille) {
        runningShares += share;
        const std::int64_t through = runningShares * totalMinutes / 1000;
        parts.push_back(static_cast<std::int32_t>(through - before));
        before = through;
    }
    return parts;
}
