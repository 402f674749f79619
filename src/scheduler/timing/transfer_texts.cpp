/*
 * Turns a held or released copy, or a crew release, into text and changes neither. The message
 * grows from left to right and returns as soon as a needed fact is absent, so a later clause can
 * rely on the optionals tested before it.
 */
#include "scheduler/timing/transfer_texts.h"

#include "scheduler/timing/calendar.h"

namespace {

// Pads single digits only: 7 becomes 07, while 12 is written as it is. The value must not be
// negative.
void oAppendTwoDigits(std::wstring& out, std::int64_t value) {
    if (value < 10) out += L'0';
    out += std::to_wstring(value);
}

}  // namespace

std::wstring gClockText(std::int64_t absoluteMinute) {
    const std::int64_t minuteOfDay = gTimelineCalendarInstant(absoluteMinute).minuteOfDay;
    std::wstring text;
    // Minute 545 of the day gives 9 and 5, so the text is 09:05.
    oAppendTwoDigits(text, minuteOfDay / 60);
    text += L':';
    oAppendTwoDigits(text, minuteOfDay % 60);
    return text;
}

std::wstring gCopyTransferMessage(const TzCopyTransfer& transfer) {
    std::wstring message = transfer.copy;
    message += transfer.releaseMinute ? L" released by " : L" held by ";
    if (transfer.holderKind == 2) message += L"the crew on ";
    message += transfer.holderMachineId + L" arm " + transfer.holderCarrierId;
    if (!transfer.releaseMinute) return message + L", not released before this visit; not admitted at this visit.";

    message += L" at " + gClockText(*transfer.releaseMinute);
    if (!transfer.transferMinutes) {
        return message + L"; transfer minutes from " + transfer.holderMachineId + L" to " + transfer.takerMachineId +
               L" are unknown; not admitted at this visit.";
    }
    // Zero minutes is a known transfer time, so it passes the check above and only drops the
    // arrival clause.
    if (*transfer.transferMinutes != 0 && transfer.arrivalMinute)
        message += L", arrives " + gClockText(*transfer.arrivalMinute) + L" (" +
                   std::to_wstring(*transfer.transferMinutes) + L" min)";
    if (transfer.mountBeginMinute) message += L", after the mount at " + gClockText(*transfer.mountBeginMinute);
    return message + L"; not admitted at this visit.";
}

std::wstring gTakeoffKey(const TzCrewRelease& release) {
    // The cast precedes the addition, so the sum is formed in 64 bits; afterCycle 3 ends the key
    // in 4.
    return L"takeoff|" + release.date + L"|" + release.machineId + L"|" + release.carrierId + L"|" +
           std::to_wstring(static_cast<std::int64_t>(release.afterCycle) + 1);
}
