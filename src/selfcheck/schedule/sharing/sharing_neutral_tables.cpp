/*
 * Checks which attributes the loaded problem gives its molds and machines, and in what form. A
 * probe finds the owner and the key and joins the parts of the value into one text, so a table row
 * can state value, unit and absence in a single comparison. A separate case makes sure that an
 * empty class is left out and not kept as an empty value.
 */
#include <utility>

#include "scheduler/demand/sharing_attributes.h"
#include "selfcheck/schedule/sharing/named_schedule_case.h"
#include "selfcheck/schedule/sharing/sharing_sections.h"

namespace zarncli {
namespace {

// Returns a pointer into `owners`, valid only while those stay alive and unchanged. Null stands
// both for an unknown owner and for a missing key, so a probe cannot tell the two apart.
const TzAttributeValue* gNeutralProbeValue(std::span<const TzAttributeOwner> owners, const std::wstring& ownerId,
                                           const std::wstring& key) {
    for (const TzAttributeOwner& owner : owners) {
        if (owner.ownerId != ownerId) continue;
        const auto found = owner.attributes.find(key);
        // The first owner with the id decides; a later one with the same id is not looked at even
        // when the key is missing here.
        return found == owner.attributes.end() ? nullptr : &found->second;
    }
    return nullptr;
}

}  // namespace

std::wstring gMoldAttributeProbe(std::span<const TzAttributeOwner> owners, const std::wstring& ownerId,
                                 const std::wstring& key) {
    const TzAttributeValue* value = gNeutralProbeValue(owners, ownerId, key);
    if (value == nullptr) return L"<absent>";
    // The separators are written even when a part is empty, so a value without a unit reads
    // "PE||PE" and stays distinct from "<absent>".
    return gSharingAttributeValueText(*value) + L"|" + value->unit + L"|" + value->raw;
}

// Leaves out the raw text, so the expected texts of machines have two parts: "2300|mm" with a
// unit, "2300|" without one.
std::wstring gMachineAttributeProbe(std::span<const TzAttributeOwner> owners, const std::wstring& ownerId,
                                    const std::wstring& key) {
    const TzAttributeValue* value = gNeutralProbeValue(owners, ownerId, key);
    if (value == nullptr) return L"<absent>";
    return gSharingAttributeValueText(*value) + L"|" + value->unit;
}

void oSharingNeutralTruthTables(TqCliErrorList& errors) {
    const TzProblem problem = std::move(gNamedScheduleCase(L"k2_neutral_truth_tables").problem);
    struct TqNeutralRow {
        const wchar_t* label;
        bool qMold;
        const wchar_t* owner;
        const wchar_t* key;
        const wchar_t* expected;
    };
    // A value that is present but empty reads "||" and is not the same as "<absent>". The rows for
    // 0 and 00 show that ids are kept as text, since as numbers they would be equal.
    static const TqNeutralRow rows[] = {
        {L"TA.material", true, L"TA", L"material", L"PE||PE"},
        {L"TA.processClass", true, L"TA", L"processClass", L"P1||P1"},
        {L"TA.specialFeature", true, L"TA", L"specialFeature", L"||"},
        {L"TA.baseWallThicknessMm", true, L"TA", L"baseWallThicknessMm", L"<absent>"},
        {L"TA.heatMinutes", true, L"TA", L"heatMinutes", L"<absent>"},
        {L"TB.baseWallThicknessMm", true, L"TB", L"baseWallThicknessMm", L"<absent>"},
        {L"TB.heatMinutes", true, L"TB", L"heatMinutes", L"-2|min|-2"},
        {L"TA.minimumMachineClassMm", true, L"TA", L"minimumMachineClassMm", L"2300|mm|2300"},
        {L"TA.requiredMachineId", true, L"TA", L"requiredMachineId", L"<absent>"},
        {L"TB.requiredMachineId", true, L"TB", L"requiredMachineId", L"2600B||2600B"},
        {L"TB.minimumMachineClassMm", true, L"TB", L"minimumMachineClassMm", L"<absent>"},
        {L"TC.minimumMachineClassMm", true, L"TC", L"minimumMachineClassMm", L"2300|mm|2300"},
        {L"TZERO.requiredMachineId", true, L"TZERO", L"requiredMachineId", L"0||0"},
        {L"TZEROS.requiredMachineId", true, L"TZEROS", L"requiredMachineId", L"00||00"},
        {L"2300.machineId", false, L"2300", L"machineId", L"2300|"},
        {L"2300.diameterClass", false, L"2300", L"diameterClass", L"2300|mm"},
        {L"TQ-X.diameterClass", false, L"TQ-X", L"diameterClass", L"<absent>"},
    };
    for (const TqNeutralRow& row : rows) {
        // The flag picks both the owner list and the form of the probe, so a row with the wrong
        // flag fails even where an id occurs in both lists.
        const std::wstring probe =
            row.qMold ? gMoldAttributeProbe(problem.resolvedMoldAttributeOwners, row.owner, row.key)
                      : gMachineAttributeProbe(problem.resolvedMachineAttributeOwners, row.owner, row.key);
        oExpectText(row.label, probe, row.expected, errors);
    }

    // A missing EMPTY-A reads as a class that is there, so the check fails rather than passing
    // on nothing.
    const TzProblem emptyClass = std::move(gNamedScheduleCase(L"k2_rule_empty_class").problem);
    bool qClassAbsent = false;
    for (const TzAttributeOwner& owner : emptyClass.resolvedMoldAttributeOwners) {
        if (owner.ownerId != L"EMPTY-A") continue;
        // Only the key processClass is looked up, so EMPTY-A may still carry other attributes.
        qClassAbsent = owner.attributes.find(L"processClass") == owner.attributes.end();
        break;
    }
    oExpectBool(L"an empty legacy class is absent", qClassAbsent, true, errors);
}

}  // namespace zarncli
