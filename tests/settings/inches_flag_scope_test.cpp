// The inches flag scope: the flag holds the asked unit inside and is put back however the
// scope is left, a throw included, and nested scopes unwind in order.
#include <gtest/gtest.h>

#include <stdexcept>

#include "settings/setting.h"

namespace inches_flag_scope_test {
namespace {

TEST(InchesFlagScope, PutsTheFlagBackOnReturnAndOnThrow) {
    const bool previous = theSetting.qUseInches;
    for (const bool qBefore : {false, true}) {
        for (const bool qThrow : {false, true}) {
            SCOPED_TRACE(std::to_string(qBefore) + std::to_string(qThrow));
            theSetting.qUseInches = qBefore;
            try {
                const zarncli::TqInchesFlagScope outer(!qBefore);
                EXPECT_EQ(theSetting.qUseInches, !qBefore);
                {
                    const zarncli::TqInchesFlagScope inner(qBefore);
                    EXPECT_EQ(theSetting.qUseInches, qBefore);
                }
                EXPECT_EQ(theSetting.qUseInches, !qBefore);
                if (qThrow) throw std::runtime_error("write failed");
            } catch (const std::runtime_error&) {
            }
            EXPECT_EQ(theSetting.qUseInches, qBefore);
        }
    }
    theSetting.qUseInches = previous;
}

}  // namespace
}  // namespace inches_flag_scope_test
