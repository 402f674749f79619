// The sentence of a copy transfer that a visit cannot admit, clock texts and take-off keys.
#include "scheduler/timing/transfer_texts.h"

#include <gtest/gtest.h>

namespace transfer_texts_test {
namespace {

// Minutes since 1970-01-01: 20705 days of 1440 minutes make 29815200, and the remaining 490 are 8
// hours and 10 minutes.
constexpr std::int64_t k0810 = 29815690;  // 2026-09-09 08:10

// Varies only the values that select or fill the sentence. The names are fixed: the copy goes from
// M1 arm A to M2 arm B.
TzCopyTransfer gTransfer(std::int32_t holderKind, std::optional<std::int64_t> release,
                         std::optional<std::int64_t> transferMinutes, std::optional<std::int64_t> arrival,
                         std::optional<std::int64_t> mountBegin) {
    TzCopyTransfer transfer;
    transfer.copy = L"C1";
    transfer.holderKind = holderKind;
    transfer.holderMachineId = L"M1";
    transfer.holderCarrierId = L"A";
    transfer.takerMachineId = L"M2";
    transfer.takerCarrierId = L"B";
    transfer.releaseMinute = release;
    transfer.transferMinutes = transferMinutes;
    transfer.arrivalMinute = arrival;
    transfer.mountBeginMinute = mountBegin;
    return transfer;
}

// A missing release decides first, even if an arrival is set. Next come unknown transfer minutes,
// then a missing arrival, which leaves the short sentence. With 0 transfer minutes the arrival is
// left out, since it equals the release. Kind 2 names the crew, while 1 and 3 read alike.
TEST(TransferTexts, Sentences) {
    struct Case {
        TzCopyTransfer transfer;
        const wchar_t* sentence;
    };
    const Case cases[] = {
        {gTransfer(1, std::nullopt, 45, k0810, k0810),
         L"C1 held by M1 arm A, not released before this visit; not admitted at this visit."},
        {gTransfer(2, std::nullopt, std::nullopt, std::nullopt, std::nullopt),
         L"C1 held by the crew on M1 arm A, not released before this visit; not admitted at this visit."},
        {gTransfer(1, k0810, std::nullopt, k0810 + 45, std::nullopt),
         L"C1 released by M1 arm A at 08:10; transfer minutes from M1 to M2 are unknown; not admitted at this "
         L"visit."},
        {gTransfer(2, k0810, 45, k0810 + 45, k0810 + 50),
         L"C1 released by the crew on M1 arm A at 08:10, arrives 08:55 (45 min), after the mount at 09:00; not "
         L"admitted at this visit."},
        {gTransfer(3, k0810, 0, k0810, k0810 + 5),
         L"C1 released by M1 arm A at 08:10, after the mount at 08:15; not admitted at this visit."},
        {gTransfer(1, k0810, 45, std::nullopt, std::nullopt),
         L"C1 released by M1 arm A at 08:10; not admitted at this visit."},
    };
    for (const Case& c : cases) EXPECT_EQ(gCopyTransferMessage(c.transfer), c.sentence);
}

TEST(TransferTexts, ClockTextsAndTakeoffKeys) {
    EXPECT_EQ(gClockText(k0810), L"08:10");
    // Minutes before the epoch wrap to the previous day. The plain C++ remainder of -1 by 1440 is
    // -1, so the conversion has to correct negative values.
    EXPECT_EQ(gClockText(-1), L"23:59");
    EXPECT_EQ(gClockText(0), L"00:00");
    // The position counts from 0 and is written from 1, so 2 becomes 3. The copy C1 is not part of
    // the key, so copies that share date, machine, arm and position share a key.
    EXPECT_EQ(gTakeoffKey({L"2026-09-09", L"M1", L"A", L"C1", 2}), L"takeoff|2026-09-09|M1|A|3");
    EXPECT_EQ(gTakeoffKey({L"2026-09-09", L"M1", L"A", L"C1", 0}), L"takeoff|2026-09-09|M1|A|1");
}

}  // namespace
}  // namespace transfer_texts_test
