// Random mutations of valid analytic members: the decoder must answer every one of them with a
// diagnostic, read nothing outside the bytes (the suite runs under AddressSanitizer), keep a
// refused output untouched and accept only canonical members.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <set>

#include "geometry/analytic_member.h"
#include "geometry/analytic_test_shapes.h"

namespace zarncli {
namespace analytic_member_fuzz_test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Code = TqAnalyticShapeDiagnosticCode;

// Applies random edits to a byte array, all drawn from one generator. The same seed and the same
// sequence of calls repeat the edits with a given standard library, but the distribution's
// algorithm may differ between libraries.
class TqMutator {
public:
    explicit TqMutator(std::uint32_t seed) : random_(seed) {}

    // Returns 0 to bound - 1. The bound must be at least 1, because for 0 the subtraction wraps to
    // the largest size_t.
    std::size_t gBelow(std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_); }

    void oMutate(Bytes& bytes) {
        // An earlier cut or deletion can leave nothing. Adding a byte and returning keeps the
        // cases below from calling gBelow with 0.
        if (bytes.empty()) {
            bytes.push_back(static_cast<std::uint8_t>(gBelow(256)));
            return;
        }
        switch (gBelow(7)) {
            case 0:  // one bit
                bytes[gBelow(bytes.size())] ^= static_cast<std::uint8_t>(1u << gBelow(8));
                break;
            case 1:  // one byte
                bytes[gBelow(bytes.size())] = static_cast<std::uint8_t>(gBelow(256));
                break;
            case 2: {  // a count-like value where a u32 could stand
                // The pairs 8 and 9, 12 and 13, 256 and 257 lie on either side of the level, row
                // and vertex limits that the decoder enforces.
                static constexpr std::array<std::uint32_t, 12> kValues{0,  1,  2,   3,   8,           9,
                                                                       12, 13, 256, 257, 0x7FFFFFFFu, 0xFFFFFFFFu};
                const std::uint32_t value = kValues[gBelow(kValues.size())];
                const std::size_t at = gBelow(bytes.size());
                // Writes little-endian at any alignment and stops at the end of the array: with
                // two bytes left, 257 writes 01 01 and drops its two upper zero bytes.
                for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i) {
                    bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
                }
                break;
            }
            case 3:  // cut
                // The new length is below the old one, so at least one byte goes and possibly all
                // of them.
                bytes.resize(gBelow(bytes.size()));
                break;
            case 4: {  // insert a few bytes
                // The extra position is the end of the array, so bytes can also be appended.
                const std::size_t at = gBelow(bytes.size() + 1);
                const std::size_t count = 1 + gBelow(16);
                Bytes extra(count);
                for (auto& b : extra) b = static_cast<std::uint8_t>(gBelow(256));
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), extra.begin(), extra.end());
                break;
            }
            case 5: {  // delete a range
                const std::size_t at = gBelow(bytes.size());
                // Since at is inside the array, size - at is at least 1; it also keeps the range
                // from running past the end.
                const std::size_t count = 1 + gBelow(std::min<std::size_t>(32, bytes.size() - at));
                bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
                break;
            }
            default: {  // repeat a range
                const std::size_t at = gBelow(bytes.size());
                const std::size_t count = 1 + gBelow(std::min<std::size_t>(64, bytes.size() - at));
                // The range is copied first because insert must not receive iterators into the
                // vector it changes. With at 1 and count 2, A B C D becomes A B C B C D.
                const Bytes copy(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                 bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), copy.begin(), copy.end());
                break;
            }
        }
    }

private:
    std::mt19937 random_;
};

TEST(AnalyticMemberFuzz, MutatedMembersAreAnsweredSafely) {
    std::vector<Bytes> members;
    for (const auto& shape : testing_shapes::gEveryKindShapes()) {
        members.push_back(gEncodeTqAnalyticShapeDescriptor(testing_shapes::gDescriptorOf(shape.definition)));
        ASSERT_FALSE(members.back().empty()) << shape.name;
    }
    // Every decode starts from this value, so a refused member that wrote even one compared field
    // would show up as a difference.
    const TqAnalyticShapeDescriptor sentinel =
        testing_shapes::gDescriptorOf(TqCylinderDefinition{123, 456, TqShapeMount::laidDown});

    // The generator state runs on from one iteration to the next, so a reported iteration can be
    // repeated only by running all earlier ones too.
    TqMutator mutator(20261213u);
    std::set<Code> seen;
    constexpr int kIterations = 8000;
    for (int iteration = 0; iteration < kIterations; ++iteration) {
        // Takes the kinds in turn and copies the member, so edits never pile up across iterations.
        Bytes bytes = members[static_cast<std::size_t>(iteration) % members.size()];
        const std::size_t mutations = 1 + mutator.gBelow(3);
        for (std::size_t m = 0; m < mutations; ++m) mutator.oMutate(bytes);

        TqAnalyticShapeDescriptor out = sentinel;
        const TqAnalyticShapeDiagnostic finding = gDecodeTqAnalyticShapeDescriptor(bytes, out);
        seen.insert(finding.code);
        ASSERT_LE(static_cast<std::uint32_t>(finding.code), 11u) << "iteration " << iteration;
        // Acceptance is a legitimate outcome: replacing one byte, for example, can draw the value
        // that was already there.
        if (finding.code == Code::Ok) {
            // Only canonical bytes are accepted, so what was read writes back identically.
            ASSERT_TRUE(finding.message.empty());
            ASSERT_EQ(gEncodeTqAnalyticShapeDescriptor(out), bytes) << "iteration " << iteration;
        } else {
            ASSERT_FALSE(finding.message.empty()) << "iteration " << iteration;
            ASSERT_EQ(out, sentinel) << "iteration " << iteration;
        }
    }
    // The mutations reach past the header into the lists and the validation.
    for (const Code code : {Code::Truncated, Code::TrailingBytes, Code::UnsupportedVersion, Code::IdentityMismatch,
                            Code::InvalidDefinition, Code::BoundsMismatch, Code::HeadingTableMismatch}) {
        // Which codes turn up depends on the seed, the iteration count and the order of draws, so
        // a change to any of these, or to the mutation cases, can make a rare code disappear.
        EXPECT_TRUE(seen.count(code)) << "never saw code " << static_cast<int>(code);
    }
}

}  // namespace
}  // namespace analytic_member_fuzz_test
}  // namespace zarncli
