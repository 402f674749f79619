// The suite frame over steps of its own (a record per step in order, an all-failing section still
// one record, an exception ending the run with no list) and the angle table section over
// hand-made kernels that break one rule each.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "selfcheck/geometry/certified_angle_section.h"
#include "selfcheck/geometry/geometry_contract.h"

namespace zarncli {
namespace geometry_contract_test {
namespace {

TqCliLayoutTestResult gPassingStep(TqGeometryContractRun&) {
    TqCliLayoutTestResult result;
    result.title = L"passing";
    // Finishing comes last because it settles the passed flag from the errors gathered so far;
    // with none, the record passes.
    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gAllFailingStep(TqGeometryContractRun&) {
    TqCliLayoutTestResult result;
    result.title = L"failing";
    // Two errors in one record let the frame test tell one record per step from one record per
    // error.
    result.errors = {L"first check failed", L"second check failed"};
    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gThrowingStep(TqGeometryContractRun&) { throw std::runtime_error("production call failed"); }

// A section that leaves a fixture for the later ones, and one that reports what it finds.
TqCliLayoutTestResult gKeepingStep(TqGeometryContractRun& run) {
    // The value is written to the run object that the frame hands to each step, which is how a
    // later step can see it.
    run.defaultRuleProfile.moldToMoldClearanceMinUm = 300000;
    return gPassingStep(run);
}

TqCliLayoutTestResult gReadingStep(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    // The title carries the value found, so a test can read the state of the run from the returned
    // records.
    result.title = std::to_wstring(run.defaultRuleProfile.moldToMoldClearanceMinUm);
    oFinishLayoutTestResult(result);
    return result;
}

TEST(GeometryContractFrame, AppendsOneRecordPerStepInOrder) {
    // The failing step stands between two passing ones, so the third record shows that a failed
    // section does not end the run.
    const std::vector<TqCliLayoutTestResult> results =
        gRunGeometryContractSteps({gPassingStep, gAllFailingStep, gPassingStep});
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].qPassed);
    EXPECT_EQ(results[1].title, L"failing");
    EXPECT_FALSE(results[1].qPassed);
    EXPECT_EQ(results[1].errors, (std::vector<std::wstring>{L"first check failed", L"second check failed"}));
    EXPECT_TRUE(results[2].qPassed);
}

TEST(GeometryContractFrame, AnEscapingExceptionEndsTheRunWithNoList) {
    // The throwing step comes second, so the record already made by the first one is lost with the
    // list.
    EXPECT_THROW(gRunGeometryContractSteps({gPassingStep, gThrowingStep, gPassingStep}), std::runtime_error);
}

TEST(GeometryContractFrame, LaterStepsReadWhatAnEarlierOneKeptAndEachRunStartsAfresh) {
    // The same reading step runs before and after the keeping one: it finds 0 first and 300000
    // afterwards.
    const std::vector<TqCliLayoutTestResult> first = gRunGeometryContractSteps({gReadingStep, gKeepingStep, gReadingStep});
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].title, L"0");
    EXPECT_EQ(first[2].title, L"300000");
    // A new run finds 0 again although the previous one ended at 300000, so nothing is carried
    // from run to run.
    const std::vector<TqCliLayoutTestResult> second = gRunGeometryContractSteps({gReadingStep});
    EXPECT_EQ(second.at(0).title, L"0");
}

// A kernel that answers every angle from the platform, with intervals one unit of 2^-47 wide,
// except where a test makes it break a rule.
int theMismatchAngle = -2;
// The kernel functions have no parameter for a fault, so the tests choose one through these
// variables. The value -2 lies outside the angles from 0 to 359999 that the kernel normally
// answers and so switches the fault off.
int theWideAngle = -2;
bool qTheOutOfRangeAccepted = false;

// Floor keeps the lower bound at or below negative values too. A scaled value of -0.3 gives -1 and
// the interval -1 to 0, where a plain cast would give 0 to 1 and miss it.
std::int64_t gFixedFloor(double value) { return static_cast<std::int64_t>(std::floor(std::ldexp(value, 47))); }

bool qFakeFixed(int angle, TqCertifiedAngleFixedTrig& out) {
    if ((angle < 0 || angle >= 360000) && !qTheOutOfRangeAccepted) return false;
    // Milli-degrees to radians: 90000 gives pi / 2.
    const double theta = (static_cast<double>(angle) * 3.141592653589793) / 180000.0;
    out.cosLo = gFixedFloor(std::cos(theta));
    out.cosHi = out.cosLo + 1;
    out.sinLo = gFixedFloor(std::sin(theta));
    // Only the sine interval is widened, so one bad interval out of the two has to be enough for
    // the report.
    out.sinHi = out.sinLo + (angle == theWideAngle ? 2 : 1);
    return true;
}

bool qFakeTrig(int angle, TqCertifiedAngleTrig& out) {
    TqCertifiedAngleFixedTrig fixed;
    if (!qFakeFixed(angle, fixed)) return false;
    // The fixed values are at most 2^47 in size, apart from the added unit, so a double holds them
    // exactly and the scaling adds no rounding.
    const auto scaled = [](std::int64_t value) { return std::ldexp(static_cast<double>(value), -47); };
    out.cosLo = scaled(fixed.cosLo);
    out.cosHi = scaled(fixed.cosHi);
    out.sinLo = scaled(fixed.sinLo);
    out.sinHi = scaled(fixed.sinHi);
    out.cos = (out.cosLo + out.cosHi) / 2.0;
    out.sin = (out.sinLo + out.sinHi) / 2.0;
    // The shift of 2^-40 is 128 units of 2^-47, which puts the cosine well outside its own
    // interval while the bounds stay correct.
    if (angle == theMismatchAngle) out.cos += std::ldexp(1.0, -40);
    return true;
}

const char* gFakeVersion() { return kCertifiedAngleKernelIdentity; }
const char* gOtherVersion() { return "zarn.certified-angle-kernel.v1.sha256:0"; }

struct TqAngleTableCase {
    const char* name;
    int mismatchAngle;
    int wideAngle;
    bool qOutOfRange;
    bool qOtherVersion;
    std::vector<std::wstring> errors;
};

TEST(CertifiedAngleTableSection, ReportsEachBrokenRuleOnce) {
    // The mismatch row also widens the interval at 20000, yet expects only the mismatch at 12345.
    // The last row shows that a wide interval is reported when no mismatch comes before it.
    const std::vector<TqAngleTableCase> cases = {
        {"sound", -2, -2, false, false, {}},
        {"identity", -2, -2, false, true, {L"certified angle-kernel identity changed"}},
        {"out of range", -2, -2, true, false, {L"an out-of-range certified angle was accepted"}},
        {"mismatch stops the sweep", 12345, 20000, false, false,
         {L"certified angle/reference mismatch at 12345 milli-degrees"}},
        {"two units wide", -2, 45000, false, false, {L"a certified angle interval widened"}},
    };
    for (const TqAngleTableCase& row : cases) {
        // Each row sets all three variables, so no fault is left over from the row before.
        theMismatchAngle = row.mismatchAngle;
        theWideAngle = row.wideAngle;
        qTheOutOfRangeAccepted = row.qOutOfRange;
        TqCertifiedAngleKernel kernel{row.qOtherVersion ? gOtherVersion : gFakeVersion, qFakeTrig, qFakeFixed};
        const TqCliLayoutTestResult result = gCertifiedAngleTableSection(kernel);
        EXPECT_EQ(result.errors, row.errors) << row.name;
        EXPECT_EQ(result.qPassed, row.errors.empty()) << row.name;
    }
}

TEST(CertifiedAngleTableSection, PassesOnTheLandedKernel) {
    // Without an argument the section uses its own kernel, not the hand-made one.
    const TqCliLayoutTestResult result = gCertifiedAngleTableSection();
    EXPECT_TRUE(result.qPassed);
    EXPECT_TRUE(result.errors.empty());
}

}  // namespace
}  // namespace geometry_contract_test
}  // namespace zarncli
