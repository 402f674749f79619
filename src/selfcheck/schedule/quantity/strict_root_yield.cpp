/*
 * Runs malformed and well-formed yield texts through the problem reader and the validator and
 * checks both stages. A bad yield must not stop the reading: the mold is left at its defaults, and
 * the refusal appears only when the same problem is validated. Each case builds a problem of its
 * own, so the cases share nothing but the error list.
 */
#include "selfcheck/schedule/quantity/strict_root_yield.h"

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "scheduler/demand/yield_arithmetic.h"
#include "scheduler/problem/validate_problem.h"
#include "selfcheck/schedule/quantity/quantity_fixtures.h"

namespace zarncli {
namespace {

constexpr const wchar_t* kGoodPercentSentence =
    L"Mold yield.goodPercent must be a number above 0 and at most 100 on the grid of tenths.";
constexpr const wchar_t* kBasisSentence = L"Mold yield.basis must be measured, standard, estimated or default.";
constexpr const wchar_t* kObjectSentence = L"Mold yield must be an object with goodPercent and basis.";

// A yield text and the sentence its refusal must carry. The sentence points at one of the
// constants above, which live as long as the program, so copies of the struct stay valid.
struct TqRefusedYield {
    std::string text;
    const wchar_t* sentence;
};

std::vector<TqRefusedYield> gRefusedYields() {
    std::vector<TqRefusedYield> cases;
    // Covers both ends of the range (0, -5, 100.1), values between two tenths (95.55, 0.05), other
    // JSON types, and exponents: 1e400 does not fit a double, while 1e300 does but lies far beyond
    // 100.
    for (const char* token : {"0", "-5", "100.1", "95.55", "0.05", "\"95\"", "null", "true", "1e400", "1e300"}) {
        cases.push_back({std::string(R"({"goodPercent":)") + token + R"(,"basis":"estimated"})", kGoodPercentSentence});
    }
    cases.push_back({R"({"basis":"estimated"})", kGoodPercentSentence});
    cases.push_back({R"({"goodPercent":95})", kBasisSentence});
    for (const char* token : {"\"derivedFromCount\"", "\"guess\"", "null", "95"}) {
        cases.push_back({std::string(R"({"goodPercent":95,"basis":)") + token + "}", kBasisSentence});
    }
    // Both required members are valid here, so only the extra one can cause the refusal. Three of
    // them carry names outside a yield, such as partsPerCycle, and must not reach the mold around
    // it; the last repeats goodPercent, and a duplicate must be refused rather than let either
    // value win.
    for (const char* member : {R"("other":1)", R"("geometryAssetRequired":true)", R"("moldId":"M2")",
                               R"("partsPerCycle":50)", R"("goodPercent":90)"}) {
        cases.push_back({std::string(R"({"goodPercent":95,"basis":"estimated",)") + member + "}", kObjectSentence});
    }
    // Yields that are no object at all, so there is no member to blame.
    for (const char* token : {"95", "null", "[]"}) cases.push_back({token, kObjectSentence});
    return cases;
}

struct TqAcceptedYield {
    const char* token;
    std::int32_t tenths;
};

// Percent times ten gives the tenths, so 33.3 is 333 and 0.1, the smallest step, is 1. The entry
// 95.00000000001 is off the grid by less than the reader must tolerate and still has to give 950.
constexpr TqAcceptedYield kAcceptedYields[] = {
    {"95", 950}, {"95.0", 950}, {"33.3", 333}, {"99.9", 999}, {"0.1", 1}, {"95.00000000001", 950}, {"100", 1000},
};

constexpr const char* kYieldBases[] = {"measured", "standard", "estimated", "default"};

// The eleven outcomes of one refused yield on one variant of the order.
void oExpectRefusedYield(const TqRefusedYield& refused, bool withMinimum, TqCliErrorList& errors) {
    const TzProblem problem = gYieldTestProblem(refused.text, withMinimum);
    const std::wstring base = gWideFromUtf8(refused.text) + (withMinimum ? L" with minimum" : L"");
    oExpectBool(base + L" problem yield key", problem.qYieldStated, true, errors);
    const TqMold* mold = problem.factory.moldManager.gMoldByMoldId(L"M1");
    oExpectBool(base + L" mold id isolated", mold != nullptr, true, errors);
    // The checks below read through the pointer; its absence has already been recorded above.
    if (mold == nullptr) return;
    oExpectBool(base + L" unreadable yield is not stated", mold->qYieldStated, false, errors);
    oExpectInt(base + L" default good share", mold->yieldGoodTenths, 1000, errors);
    // A partsPerCycle of 50 inside the refused yield would show here if it replaced the mold's own
    // 4.
    oExpectInt(base + L" pieces isolated", mold->partsPerCycle, 4, errors);
    oExpectInt(base + L" target unchanged", gJobQuantities(problem.jobs.at(0), mold).targetToMakeGoodQty, 100, errors);
    std::vector<TzDiagnostic> diagnostics;
    oExpectBool(base + L" refused", qValidateProblem(problem, diagnostics), false, errors);
    oExpectInt(base + L" one refusal", static_cast<std::int64_t>(diagnostics.size()), 1, errors);
    // front() needs an entry, and with several refusals it would be unclear which one to compare.
    if (diagnostics.size() != 1) return;
    oExpectText(base + L" code", diagnostics.front().code, L"MOLD_YIELD_INVALID", errors);
    oExpectText(base + L" member sentence", diagnostics.front().message, refused.sentence, errors);
    oExpectText(base + L" own mold reference", diagnostics.front().ref, L"M1", errors);
}

void oExpectAcceptedYield(const TqAcceptedYield& accepted, const char* basis, TqCliErrorList& errors) {
    // The token goes in bare, as a JSON number, and the basis in quotes: 33.3 and measured give
    // {"goodPercent":33.3,"basis":"measured"}.
    const std::string text = std::string(R"({"goodPercent":)") + accepted.token + R"(,"basis":")" + basis + R"("})";
    const TzProblem problem = gYieldTestProblem(text, false);
    std::vector<TzDiagnostic> diagnostics;
    oExpectBool(gWideFromUtf8(std::string(accepted.token) + " " + basis + " accepted"),
                qValidateProblem(problem, diagnostics), true, errors);
    const TqMold* mold = problem.factory.moldManager.gMoldByMoldId(L"M1");
    if (mold == nullptr) return;
    oExpectInt(L"canonical tenths", mold->yieldGoodTenths, accepted.tenths, errors);
    // Needed beside the tenths: 100 percent is stored as 1000, the same value an unread yield
    // leaves, so only this flag shows that the yield was taken.
    oExpectBool(L"read yield stated", mold->qYieldStated, true, errors);
}

}  // namespace

void oExpectStrictRootYield(TqCliErrorList& errors) {
    for (const TqRefusedYield& refused : gRefusedYields()) {
        oExpectRefusedYield(refused, false, errors);
        oExpectRefusedYield(refused, true, errors);
    }
    for (const TqAcceptedYield& accepted : kAcceptedYields) {
        for (const char* basis : kYieldBases) oExpectAcceptedYield(accepted, basis, errors);
    }
}

}  // namespace zarncli
