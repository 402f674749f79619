/*
 * Feeds small hand-written plates and held-plate states to the key and row functions and compares
 * the answers with literal expected values, adding to `errors` on a mismatch. The row section
 * writes its plates directly as keys such as A:1, so it rests on the spelling that the key section
 * pins. The sections share one signature and pass nothing to each other; the entry function at the
 * end pairs them with titles and hands the table to the runner.
 */
#include "selfcheck/schedule/setup_counts/setup_count_unit_suite.h"

#include <string>

#include "scheduler/solve/load_key.h"
#include "scheduler/solve/opening_load_keys.h"
#include "selfcheck/schedule/setup_counts/setup_count_sections.h"
#include "selfcheck/schedule/setup_counts/walked_setup_counts.h"

namespace zarncli {
namespace {

TzMoldQty gPlateEntry(const std::wstring& moldId, std::int32_t qty) { return {moldId, qty, {}, false}; }

struct TqPlateKeyRow {
    const wchar_t* label;
    std::vector<TzMoldQty> plate;
    const wchar_t* expected;
};

}  // namespace

void oSetupCountPlateIdentitySection(TqCliErrorList& errors) {
    const std::wstring delimited = L"A:1+B";
    // Listing M2 before M1 must give the same text as M1 before M2, and A listed twice with
    // quantity 1 must give A:2, as a single entry of 2 does. Otherwise one and the same plate
    // would differ from itself and be counted as a change.
    const std::vector<TqPlateKeyRow> spelt = {
        {L"sorted order is the plate's order", {gPlateEntry(L"M2", 1), gPlateEntry(L"M1", 1)}, L"M1:1+M2:1"},
        {L"a listing order already sorted keeps its bytes", {gPlateEntry(L"M1", 1), gPlateEntry(L"M2", 1)},
         L"M1:1+M2:1"},
        {L"a mold listed twice is one entry with the summed copies", {gPlateEntry(L"A", 1), gPlateEntry(L"A", 1)},
         L"A:2"},
        {L"and spells what the single entry spells", {gPlateEntry(L"A", 2)}, L"A:2"},
    };
    for (const TqPlateKeyRow& row : spelt) oExpectText(row.label, gLoadKey(row.plate), row.expected, errors);
    oExpectBool(L"a copy-count change is a different plate",
                gLoadKey({gPlateEntry(L"M1", 1)}) == gLoadKey({gPlateEntry(L"M1", 2)}), false, errors);
    // Unescaped, the id A:1+B with quantity 1 would read A:1+B:1, which is also the text of one A
    // plus one B.
    oExpectText(L"a delimiter inside a mold id is escaped", gLoadKey({gPlateEntry(delimited, 1)}), L"A\\:1\\+B:1",
                errors);
    oExpectBool(L"so the two plates that collided no longer share a text",
                gLoadKey({gPlateEntry(L"A", 1), gPlateEntry(L"B", 1)}) == gLoadKey({gPlateEntry(delimited, 1)}), false,
                errors);
    oExpectText(L"a backslash is escaped too", gLoadKey({gPlateEntry(L"A\\B", 1)}), L"A\\\\B:1", errors);
    oExpectText(L"an unnamed mold keeps its mark", gLoadKey({gPlateEntry(L"", 3)}), L"?:3", errors);
    oExpectText(L"an empty load is the empty key", gLoadKey({}), L"", errors);
    // The pairs hold a copy id and its mold id: A-2 and A-1 both add to A, and the copy ids leave
    // no trace in the key.
    oExpectText(L"a mounted copy set is counted per mold id",
                gMountedPlateKey({{L"A-2", L"A"}, {L"B-1", L"B"}, {L"A-1", L"A"}}), L"A:2+B:1", errors);
    oExpectText(L"an empty mounted set is the empty plate", gMountedPlateKey({}), L"", errors);
}

void oSetupCountRowsSection(TqCliErrorList& errors) {
    // Differs from `bare` in the flag alone, since both keys are empty; row 2 against row 3
    // depends on that flag.
    const TqCliHeldPlate unknown;
    const TqCliHeldPlate bare{true, L""};
    const TqCliHeldPlate held{true, L"A:1"};
    oExpectBool(L"row 1: an empty load counts nothing", gSetupCountRow(held, L"") == 1, true, errors);
    oExpectBool(L"row 1 is reached whatever the arm holds",
                gSetupCountRow(unknown, L"") == 1 && gSetupCountRow(bare, L"") == 1 && gSetupCountRow(held, L"") == 1,
                true, errors);
    oExpectBool(L"row 2: an unknown opening is never assumed empty", gSetupCountRow(unknown, L"A:1") == 2, true,
                errors);
    oExpectBool(L"row 3: a load onto a bare arm is a mount", gSetupCountRow(bare, L"A:1") == 3, true, errors);
    oExpectBool(L"row 4: the same plate is a kept plate", gSetupCountRow(held, L"A:1") == 4, true, errors);
    oExpectBool(L"row 5: another plate is one change", gSetupCountRow(held, L"B:1") == 5, true, errors);
    oExpectBool(L"a copy-count change is one change", gSetupCountRow(held, L"A:2") == 5, true, errors);
    // Works on a copy because holding a load may change the plate, and `held` is needed again
    // below.
    TqCliHeldPlate idle = held;
    oHoldSetupLoad(idle, L"");
    oExpectText(L"row 1 forgets nothing", idle.key, L"A:1", errors);
    // A:1 onto A:1 is row 4 and B:1 onto A:1 is row 5, so the last load must be what remains.
    TqCliHeldPlate loaded = held;
    oHoldSetupLoad(loaded, L"A:1");
    oHoldSetupLoad(loaded, L"B:1");
    oExpectText(L"every counted row leaves the loaded plate held", loaded.key, L"B:1", errors);
}

std::vector<TqCliScheduleTestResult> gScheduleSetupCountUnitTests() {
    static const std::vector<TqSetupCountSection> sections = {
        {L"C1 one plate identity: aggregated, sorted and escaped", oSetupCountPlateIdentitySection},
        {L"C3 the five rows and the plate the caller then holds", oSetupCountRowsSection},
        {L"C4 the beam's seed is spelt as the accessor spells it", oSetupCountSeedSpellingSection},
        {L"C4 the beam keeps its seed at cycle 1 and its held plate across an idle cycle",
         oSetupCountHeldPlateSection},
        {L"C5 the candidate rank is blind across an idle cycle, not at cycle 1 or after a loaded cycle",
         oSetupCountRankSection},
        {L"C6.2 a stopped day carries what the timeline reached, not the last scheduled plate",
         oSetupCountStoppedDaySection},
    };
    return gRunSetupCountSections(sections);
}

}  // namespace zarncli
