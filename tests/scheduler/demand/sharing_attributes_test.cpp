// Neutral attributes of molds and machines, declared attributes over them, the neutral rules,
// the historical pair index and the value texts, also under a comma-decimal user locale.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scheduler/demand/sharing_attributes.h"
#include "support/user_locale.h"

namespace sharing_attributes_test {
namespace {

// The mold manager holds just this mold, so looking up another id finds nothing.
TzProblem gProblemWithMold(const TqMold& mold) {
    TzProblem problem;
    problem.factory.moldManager.oAdd(mold);
    return problem;
}

TqMold gMold(const wchar_t* moldId) {
    TqMold mold;
    mold.name = moldId;
    return mold;
}

TEST(SharingAttributes, NeutralMoldAttributes) {
    TqMold mold = gMold(L"M1");
    mold.paramMatch = L"P1";
    mold.material = L"PE";
    TzAttributeMap attributes = gNeutralMoldAttributes(gProblemWithMold(mold), L"M1");
    EXPECT_EQ(attributes.size(), 3u);
    EXPECT_EQ(attributes.at(L"material"), gSharingEnumAttribute(L"PE"));
    EXPECT_EQ(attributes.at(L"processClass").text, L"P1");
    // The special feature is present even when the mold names none, as an empty enum value, so two
    // molds without one can still be compared.
    EXPECT_EQ(attributes.at(L"specialFeature"), gSharingEnumAttribute(L""));

    struct Case {
        const wchar_t* minMachineId;
        std::int32_t minimumMachine;
        const wchar_t* key;
        std::wstring raw;
    };
    // An id made only of digits and not zero is read as a machine class in millimetres; other
    // text, including 0 and 00, names one required machine. The text wins over the number, as
    // PRESS-1 with 5 shows, and the number is used only when the text is empty. With neither, no
    // attribute is made.
    const Case cases[] = {
        {L"2300", 0, L"minimumMachineClassMm", L"2300"},
        {L"2600B", 0, L"requiredMachineId", L"2600B"},
        {L"0", 0, L"requiredMachineId", L"0"},
        {L"00", 0, L"requiredMachineId", L"00"},
        {L"PRESS-1", 5, L"requiredMachineId", L"PRESS-1"},
        {L"", 2300, L"minimumMachineClassMm", L"2300"},
        {L"", 0, nullptr, L""},
    };
    for (const Case& entry : cases) {
        TqMold machineBound = gMold(L"M2");
        machineBound.minMachineId = entry.minMachineId;
        machineBound.minimumMachine = entry.minimumMachine;
        attributes = gNeutralMoldAttributes(gProblemWithMold(machineBound), L"M2");
        const bool qClass = attributes.count(L"minimumMachineClassMm") != 0;
        const bool qRequired = attributes.count(L"requiredMachineId") != 0;
        if (entry.key == nullptr) {
            EXPECT_FALSE(qClass || qRequired);
            continue;
        }
        ASSERT_TRUE(attributes.count(entry.key) != 0) << entry.minMachineId;
        // The two attributes exclude each other; the flags add up as integers, so 1 means exactly
        // one is present.
        EXPECT_EQ(qClass + qRequired, 1);
        EXPECT_EQ(attributes.at(entry.key).raw, entry.raw);
        if (qClass) {
            EXPECT_EQ(attributes.at(entry.key).number, 2300);
            EXPECT_EQ(attributes.at(entry.key).unit, L"mm");
        }
    }

    TqMold timed = gMold(L"M3");
    // A negative time still becomes an attribute, with its sign kept in both the number and the
    // raw text.
    timed.heatMinutes = -2;
    timed.baseWallThicknessMm = 4;
    attributes = gNeutralMoldAttributes(gProblemWithMold(timed), L"M3");
    EXPECT_EQ(attributes.at(L"heatMinutes"), gSharingNumberAttribute(-2, L"min", L"-2"));
    EXPECT_EQ(attributes.at(L"baseWallThicknessMm").raw, L"4");
    // An id the problem does not know gives an empty map, not an error.
    EXPECT_TRUE(gNeutralMoldAttributes(TzProblem{}, L"M3").empty());

    // A digit run beyond 64 bits saturates instead of wrapping to a small class.
    TqMold huge = gMold(L"M4");
    huge.minMachineId = L"99999999999999999999999";
    attributes = gNeutralMoldAttributes(gProblemWithMold(huge), L"M4");
    EXPECT_EQ(attributes.at(L"minimumMachineClassMm").number,
              static_cast<double>(std::numeric_limits<std::uint64_t>::max()));
}

TEST(SharingAttributes, NeutralMachineAttributes) {
    TzAttributeMap attributes = gNeutralMachineAttributes(L"2600B");
    EXPECT_EQ(attributes.at(L"machineId"), gSharingEnumAttribute(L"2600B"));
    // The class comes from the leading digits, 2600, while the raw text keeps the whole id. An id
    // that starts with a letter has no class and keeps only its machineId attribute.
    EXPECT_EQ(attributes.at(L"diameterClass"), gSharingNumberAttribute(2600, L"mm", L"2600B"));
    EXPECT_EQ(gNeutralMachineAttributes(L"PRESS-X").size(), 1u);
    EXPECT_EQ(gNeutralMachineAttributes(L"007").at(L"diameterClass").number, 7);
    // Unlike the mold's minimum machine id, a machine id of zeros still counts as a number here
    // and gives class 0.
    EXPECT_EQ(gNeutralMachineAttributes(L"00").at(L"diameterClass").number, 0);
    EXPECT_FALSE(qSharingMachineIdHasNumericPrefix(L""));
}

TEST(SharingAttributes, ResolutionAndPairIndex) {
    TzProblem problem;
    TqMold mold = gMold(L"M1");
    mold.baseWallThicknessMm = 4;
    problem.factory.moldManager.oAdd(mold);
    // The same mold is added twice on purpose: two copies must resolve to a single attribute
    // owner.
    problem.factory.moldManager.oAdd(mold);
    TzAttributeOwner declared{L"M1", {}};
    // The declared 5 replaces the neutral 4 under the same key, and lid has no neutral counterpart
    // and is added. Neutral attributes that are not declared again, such as specialFeature,
    // remain.
    declared.attributes[L"baseWallThicknessMm"] = gSharingNumberAttribute(5, L"mm", L"");
    declared.attributes[L"lid"] = gSharingEnumAttribute(L"deep");
    problem.moldAttributeOwners.push_back(declared);
    TqMachine machine;
    machine.machineId = L"B";
    problem.factory.machineManager.oAdd(machine);
    problem.machineDayConfigs.resize(1);
    // Machines are gathered from the day configurations as well as from the machine manager. The
    // result is in id order, so 2300 comes before B.
    problem.machineDayConfigs[0].machineId = L"2300";
    // The index key is the machine followed by the two molds in sorted order, so the first two
    // pairs share a key although their molds are swapped. The first one keeps it, which gives
    // index 0. The pair without a machine has a key of its own and index 2.
    problem.historicalCompatibilityPairs = {{L"M2", L"M1", L"R1", 1, L"", L"", L""},
                                            {L"M1", L"M2", L"R1", 2, L"", L"", L""},
                                            {L"M1", L"M2", L"", 3, L"", L"", L""}};

    oResolveSharingAttributes(problem);
    ASSERT_EQ(problem.resolvedMoldAttributeOwners.size(), 1u);
    const TzAttributeMap& moldAttributes = problem.resolvedMoldAttributeOwners[0].attributes;
    EXPECT_EQ(moldAttributes.at(L"baseWallThicknessMm").number, 5);
    EXPECT_EQ(moldAttributes.at(L"lid").text, L"deep");
    EXPECT_EQ(moldAttributes.count(L"specialFeature"), 1u);

    ASSERT_EQ(problem.resolvedMachineAttributeOwners.size(), 2u);
    EXPECT_EQ(problem.resolvedMachineAttributeOwners[0].ownerId, L"2300");
    EXPECT_EQ(problem.resolvedMachineAttributeOwners[0].attributes.at(L"diameterClass").number, 2300);
    EXPECT_EQ(problem.resolvedMachineAttributeOwners[1].ownerId, L"B");

    EXPECT_EQ(problem.historicalPairIndex.size(), 2u);
    EXPECT_EQ(problem.historicalPairIndex.at({L"R1", L"M1", L"M2"}), 0);
    EXPECT_EQ(problem.historicalPairIndex.at({L"", L"M1", L"M2"}), 2);
}

TEST(SharingAttributes, NeutralRules) {
    const std::vector<TzSharingRule> rules = gNeutralSharingRules();
    // The checks below address rules by position, so inserting or reordering neutral rules means
    // updating these indexes too.
    ASSERT_EQ(rules.size(), 6u);
    EXPECT_EQ(rules[3].kind, TzSharingRuleKind::MaximumDelta);
    EXPECT_EQ(rules[3].missing, TzSharingMissing::Pass);
    EXPECT_TRUE(rules[3].practicedOverride);
    EXPECT_EQ(rules[5].machineAttribute, L"diameterClass");
    EXPECT_EQ(rules[5].comparison, TzSharingComparison::AtLeast);
    EXPECT_FALSE(rules[5].practicedOverride);
    for (const TzSharingRule& rule : rules) {
        EXPECT_EQ(rule.effect, TzSharingEffect::Reject);
        EXPECT_TRUE(rule.scopeAttribute.empty());
        EXPECT_EQ(rule.count, 0);
    }
}

TEST(SharingAttributes, ValueTextsAndComparisons) {
    // Holds the comma-decimal user locale for the length of the test, so a formatter that followed
    // it would write 2,5 and fail.
    TqTestNumberLocale locale;
    // Texts are rounded to a limited number of digits, which hides the binary error in 0.1 + 0.2.
    // Very small and very large values switch to exponent form, and infinity and NaN have no
    // number text.
    const std::pair<double, const wchar_t*> numbers[] = {{2300, L"2300"},
                                                         {2.5, L"2.5"},
                                                         {0.1 + 0.2, L"0.3"},
                                                         {0.0000001, L"1e-07"},
                                                         {12345678901.0, L"1.23456789e+10"},
                                                         {-0.0, L"-0"},
                                                         {std::numeric_limits<double>::infinity(), L"unknown"},
                                                         {std::nan(""), L"unknown"}};
    for (const auto& [value, text] : numbers) EXPECT_EQ(gSharingNumberText(value), text);

    TzAttributeValue flag;
    flag.kind = TzAttributeKind::Flag;
    flag.qFlag = true;
    EXPECT_EQ(gSharingAttributeValueText(flag), L"yes");
    EXPECT_EQ(gSharingAttributeValueText(gSharingNumberAttribute(1.5, L"mm", L"")), L"1.5");
    EXPECT_EQ(gSharingAttributeValueText(gSharingEnumAttribute(L"PE")), L"PE");

    EXPECT_TRUE(qSharingAttributeValuesEqual(gSharingEnumAttribute(L""), gSharingEnumAttribute(L"")));
    // The kind has to match, so the text 1 never equals the number 1. Between two numbers only the
    // value counts; the unit and the raw text may differ.
    EXPECT_FALSE(qSharingAttributeValuesEqual(gSharingEnumAttribute(L"1"), gSharingNumberAttribute(1, L"", L"")));
    EXPECT_TRUE(
        qSharingAttributeValuesEqual(gSharingNumberAttribute(1, L"mm", L"a"), gSharingNumberAttribute(1, L"", L"b")));

    TzAttributeMap map;
    map[L""] = gSharingEnumAttribute(L"x");
    // An empty name means that no attribute is asked for, so the lookup gives null even though the
    // map holds an entry under that key.
    EXPECT_EQ(gSharingAttribute(&map, L""), nullptr);
    EXPECT_EQ(gSharingAttribute(nullptr, L"a"), nullptr);
    map[L"a"] = gSharingEnumAttribute(L"y");
    // The result points at the map's own entry, not at a copy, so it is valid only as long as that
    // entry exists.
    EXPECT_EQ(gSharingAttribute(&map, L"a"), &map.at(L"a"));
    EXPECT_EQ(gAbsDouble(-2.5), 2.5);
}

}  // namespace
}  // namespace sharing_attributes_test
