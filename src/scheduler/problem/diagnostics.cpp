/*
 * Appends findings, tests texts and words clock times for sentences. The two clock functions work
 * as a pair: gEditTimeText picks the date to show and leaves the digits to gEditClockText.
 */
#include "scheduler/problem/diagnostics.h"

#include "scheduler/timing/calendar.h"

void oAddDiagnostic(std::vector<TzDiagnostic>& diagnostics, std::wstring_view code, std::wstring_view message,
                    std::wstring_view reference) {
    TzDiagnostic diagnostic;
    diagnostic.code = std::wstring(code);
    diagnostic.message = std::wstring(message);
    diagnostic.ref = std::wstring(reference);
    diagnostics.push_back(std::move(diagnostic));
}

bool qDuplicateText(const std::vector<std::wstring>& texts, std::wstring_view text) {
    for (const std::wstring& entry : texts) {
        if (entry == text) return true;
    }
    return false;
}

bool qDateWritten(std::wstring_view text) {
    if (text.size() != 10) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        // Offsets 4 and 7 must hold hyphens and the other eight digits, so 2024-99-99 passes while
        // 2024-1-05 already fails on its length.
        const bool qHyphenPlace = i == 4 || i == 7;
        if (qHyphenPlace ? c != L'-' : (c < L'0' || c > L'9')) return false;
    }
    return true;
}

// Below 600 the hour has one digit and gets a leading zero: 65 gives 01:05, and 1500 gives 25:00.
std::wstring gEditClockText(std::int64_t minutes) {
    const std::int64_t hours = minutes / 60;
    const std::int64_t rest = minutes - 60 * hours;
    std::wstring text;
    if (minutes < 600) text += L'0';
    text += std::to_wstring(hours);
    text += L':';
    if (rest < 10) text += L'0';
    text += std::to_wstring(rest);
    return text;
}

std::wstring gEditTimeText(const std::wstring& date, std::int64_t minute, bool qWithDate) {
    // From 1440 on, qWithDate no longer matters: the date is written either way.
    if (minute < 1440) return qWithDate ? date + L" " + gEditClockText(minute) : gEditClockText(minute);
    const TzCalendarInstant instant = gTimelineCalendarInstant(gTimelineAbsoluteMinute({date, minute}));
    return instant.date + L" " + gEditClockText(instant.minuteOfDay) + L" (production day " + date + L")";
}
