// Pins the packing engine's answers to digests. Layout answers are memoised and compared
// byte for byte, so a change to a result, a tie-break, a candidate order or the order of a
// floating-point sum is a change of behaviour even when every layout stays sound. The core's
// answer bytes over generated requests (with and without the work profile) and the outputs of
// the refinements over generated loads are hashed; a mismatch prints the new digest.
#include <gtest/gtest.h>

#include <charconv>
#include <random>
#include <string>
#include <vector>

#include "foundation/sha256.h"
#include "layout/core/greedy_core.h"
#include "layout/memo/layout_answer_bytes.h"
#include "layout/packing/bin_refinement.h"
#include "layout/packing/dual_balance.h"
#include "support/pack_fixtures.h"
#include "support/random_pack_requests.h"

namespace answer_digest_test {
namespace {

using namespace tqlayout;
using Rects = std::vector<TqFootprintRect>;

// Sized to a few seconds under the sanitizers.
constexpr int kCoreTrials = 128;
constexpr int kLoadRounds = 500;

class TqDigest {
public:
    void oAdd(const std::string& bytes) { oSha256Update(state_, bytes.data(), bytes.size()); }
    void oAdd(std::int64_t value) {
        char text[24];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        *end = ';';
        oSha256Update(state_, text, static_cast<std::size_t>(end - text + 1));
    }
    void oAdd(const Rects& rects) {
        oAdd(static_cast<std::int64_t>(rects.size()));
        for (const TqFootprintRect& r : rects) {
            for (std::int64_t v : {std::int64_t{r.moldIndex}, r.xUm, r.yUm, r.wUm, r.hUm, std::int64_t{r.angleMilliDeg},
                                   std::int64_t{r.qCircle}}) {
                oAdd(v);
            }
        }
    }
    std::string gHex() { return zarncli::gSha256Hex(gSha256Digest(state_)); }

private:
    TqSha256State state_;
};

TEST(AnswerDigest, CoreAnswersOverGeneratedRequests) {
    std::mt19937_64 rng(15);
    TqDigest plain;
    TqDigest profiled;
    for (int trial = 0; trial < kCoreTrials; ++trial) {
        zarntest::TqRandomRequest q = zarntest::gRandomRequest(rng);
        const bool qProfiled = trial % 4 == 0;
        q.options.searchProfile.qProfile = qProfiled;
        const auto* constraints = q.constraints.empty() ? nullptr : &q.constraints;
        const TqLayoutResult r = gSolveGreedyRoundPackCore(
            q.molds, q.quantities, q.arm, constraints, static_cast<TqPackOrderMode>(trial % 16), q.options, nullptr);
        (qProfiled ? profiled : plain).oAdd(gLayoutAnswerBytes(r));
    }
    EXPECT_EQ(plain.gHex(), "32d06c44a8aca7c960375dca227b4f310811f892b10c0a1fcc3c01883af97b04");
    EXPECT_EQ(profiled.gHex(), "707feed385e10118ad2fc9be134b86ca491867f21892690c09adc963dd89a48f");
}

TEST(AnswerDigest, RefinementOutputsOverGeneratedLoads) {
    std::mt19937_64 rng(151);
    TqDigest passes;
    TqDigest dual;
    for (int round = 0; round < kLoadRounds; ++round) {
        const zarntest::TqRandomLoad c = zarntest::gRandomLoad(rng);
        zarntest::TqPackStateScope scope(c.clearanceUm, c.qOverhang);
        auto [upper, lower] = zarntest::gAlternatingLoadBins(c);
        for (auto pass : {oLayoutRefineScatter, oLayoutRefineBalance, oLayoutRefineSeparate}) {
            Rects rects = upper.placed;
            pass(rects, c.molds, c.arm, c.spiderRadiusUm);
            passes.oAdd(rects);
        }
        TqPackBin refined = lower;
        oRefineBin(refined, c.molds, c.arm, c.spiderRadiusUm);
        passes.oAdd(refined.placed);
        TqPackBin u = upper;
        TqPackBin l = lower;
        dual.oAdd(qTryImproveDualPositionBalance(u, l, c.molds, c.arm, c.spiderRadiusUm, nullptr) ? 1 : 0);
        dual.oAdd(u.placed);
        dual.oAdd(l.placed);
        if (round % 4 == 0) {
            oRefineDualBins(upper, lower, c.molds, c.arm, c.spiderRadiusUm, nullptr);
            dual.oAdd(upper.placed);
            dual.oAdd(lower.placed);
        }
    }
    EXPECT_EQ(passes.gHex(), "95abb8edadded658d557dbff888ae5db55893fc923d1246c9f7984fb6b5a5544");
    EXPECT_EQ(dual.gHex(), "0eb432e263b31416d650253ac3cf5ff5e254570128f449b585aa0522dfa76f6c");
}

}  // namespace
}  // namespace answer_digest_test
