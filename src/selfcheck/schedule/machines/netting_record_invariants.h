#pragma once
// The balance of a netting record under a count line and a delivery line: a problem built from
// the machine checkpoint problem with one product P-1 (optionally with a stock rule), a log of
// one count line and, when `deliveredQty` is not 0, one delivery to order SO-2, and the netting
// orders of `orderMemberTail` last. Every check is labelled by `label` and goes on after a miss;
// sums are taken in 64 bits, so a record that counts a piece twice fails instead of wrapping
// into balance. Builder and reader errors pass through.
#include <cstdint>
#include <string_view>

#include "devtools/expect_checks.h"

namespace zarncli {

void oCheckNettingRecordInvariants(std::string_view orderMemberTail, std::wstring_view label, TqCliErrorList& errors,
                                   std::int32_t countedQty, std::string_view stockRuleText, std::int32_t deliveredQty);

}  // namespace zarncli
