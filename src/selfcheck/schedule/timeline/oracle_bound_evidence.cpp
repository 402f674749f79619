/*
 * Builds a schedule problem with fixed timing values from a case file, and turns a timeline date
 * context into one long text for comparison. The text is written field by field in a fixed order
 * by small writers that share one stream, so equal contexts must pass through the same sequence.
 * Quotes, brackets, presence flags and a colon keep neighbouring values apart where they could run
 * together. Adding, dropping or moving a write changes the text for every context alike.
 */
#include "selfcheck/schedule/timeline/oracle_bound_evidence.h"

#include <filesystem>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "devtools/layout_cases.h"
#include "devtools/schedule_cases.h"
#include "foundation/json_write.h"
#include "foundation/utf8.h"

namespace zarncli {
namespace {

constexpr const char* kLeadingGapCaseFile = "k1b2b_bound_reprojects.json";

// The minimum fills the first two fields, so (23, 60) becomes 23, 23, 60 with the Standard basis.
TzDurationWindow gStandardWindow(std::int32_t minimum, std::int32_t maximum) {
    return {minimum, minimum, maximum, TzTimingBasis::Standard};
}

// The quotes mark where a text ends. Without them the pairs AB, C and A, BC would both be written
// as ABC.
void oWriteEvidenceText(std::wostream& stream, std::wstring_view text) { stream << gJsonQuote(text); }

void oWriteEvidenceShot(std::wostream& stream, const TzAllocatedShot& shot) {
    oWriteEvidenceText(stream, shot.shotId);
    oWriteEvidenceText(stream, shot.date.gText());
    oWriteEvidenceText(stream, shot.machineId.gText());
    oWriteEvidenceText(stream, shot.carrierId.gText());
    // Flags come out as 1 or 0 because the stream is not set to boolalpha. A provisional shot with
    // status value 2 and a source cycle starts with 121, and the last digit tells whether a date
    // and an index follow.
    stream << shot.provisional << static_cast<std::int32_t>(shot.status) << shot.sourceCycle.has_value();
    if (shot.sourceCycle.has_value()) {
        oWriteEvidenceText(stream, shot.sourceCycle->date.gText());
        stream << shot.sourceCycle->cycleIndex;
    }
    oWriteEvidenceCopies(stream, shot.retained);
    oWriteEvidenceCopies(stream, shot.removed);
    oWriteEvidenceCopies(stream, shot.added);
    oWriteEvidenceCopies(stream, shot.mountedAfter);
    for (const TzBlockedCopy& blocked : shot.blockedCopies.gCopies()) {
        oWriteEvidenceText(stream, blocked.copy.instanceId.gText());
        oWriteEvidenceText(stream, blocked.copy.moldId.gText());
        // The colon separates two numbers of varying length; without it 1 and 23 would look the
        // same as 12 and 3.
        stream << blocked.releaseSlot << L':' << blocked.blockedUntilSlot;
    }
    oWriteEvidenceDiagnostics(stream, shot.diagnostics);
}

}  // namespace

TzProblem gBoundLeadingGapProblem() {
    const std::filesystem::path path =
        std::filesystem::path(gUtf8FromWide(gDefaultScheduleCasesPath())) / kLeadingGapCaseFile;
    // The first case of the file is used, and at(0) throws std::out_of_range if there is none.
    TzProblem problem = gScheduleCasesFromPath(gWideFromUtf8(path.string())).at(0).problem;
    // This has to come before front() below, which is undefined on an empty vector.
    if (problem.machineDayConfigs.empty())
        throw std::runtime_error(std::string(kLeadingGapCaseFile) + " has no machine-day configuration");
    problem.editPolicy.machineDayEndMinute = 570;
    problem.machineDayConfigs.front().declaredTurnsPerArm = 0;
    // Recipes are taken by reference, so the windows are changed in the problem that is returned.
    for (TzMoldCycleRecipe& recipe : problem.moldCycleRecipes) {
        TzMoldCycleTimes& times = recipe.cycleTimes;
        const TzDurationWindow none = gStandardWindow(0, 0);
        times.chargeAndClose = none;
        // Mold M1 gets a heating window of 40 to 60 minutes and any other mold 23 to 60. Cooling
        // is 23 to 60 for every recipe, so heating is the one window set here that differs between
        // molds, by 17 minutes at its lower end.
        times.heating = gStandardWindow(recipe.moldId == L"M1" ? 40 : 23, 60);
        times.cooling = gStandardWindow(23, 60);
        times.demolding = none;
        times.mounting = none;
        times.unmounting = none;
    }
    return problem;
}

// The brackets show which list a copy belongs to. A shot writes four such lists in a row, and a
// copy moved from retained to removed would otherwise leave the text unchanged.
void oWriteEvidenceCopies(std::wostream& stream, const std::vector<TzMoldCopy>& copies) {
    stream << L'[';
    for (const TzMoldCopy& copy : copies) {
        oWriteEvidenceText(stream, copy.instanceId.gText());
        oWriteEvidenceText(stream, copy.moldId.gText());
    }
    stream << L']';
}

void oWriteEvidenceOpening(std::wostream& stream, const std::optional<TzCarrierOpeningState>& observation) {
    // The flag is written even when nothing follows, so a missing observation leaves a 0 in the
    // text.
    stream << observation.has_value();
    if (!observation.has_value()) return;
    oWriteEvidenceText(stream, observation->carrierId);
    oWriteEvidenceText(stream, observation->stationId);
    stream << static_cast<std::int32_t>(observation->openingShotState);
}

void oWriteEvidenceDiagnostics(std::wostream& stream, const std::vector<TzTimingDiagnostic>& diagnostics) {
    for (const TzTimingDiagnostic& diagnostic : diagnostics) {
        oWriteEvidenceText(stream, diagnostic.code);
        oWriteEvidenceText(stream, diagnostic.reference);
        oWriteEvidenceText(stream, diagnostic.message);
        stream << static_cast<std::int32_t>(diagnostic.severity);
    }
}

std::wstring gBoundContextEvidence(const TzTimelineDateContext& context) {
    std::wostringstream stream;
    // Minutes and slots are written without the user's digit grouping.
    stream.imbue(std::locale::classic());
    oWriteEvidenceText(stream, context.date);
    oWriteEvidenceText(stream, context.openings.date);
    // Entries are written in the container's iteration order, so two contexts give the same text
    // only if they also iterate alike.
    for (const auto& [key, opening] : context.openings.carriers) {
        oWriteEvidenceText(stream, key.first);
        oWriteEvidenceText(stream, key.second);
        stream << opening.mountedKnown;
        oWriteEvidenceCopies(stream, opening.mountedCopies);
        oWriteEvidenceText(stream, opening.stationId);
        stream << opening.activeShotKnown;
        oWriteEvidenceText(stream, opening.activeShotId);
        stream << opening.continuationAvailable;
        oWriteEvidenceText(stream, opening.sourceDate);
        oWriteEvidenceOpening(stream, opening.observedOpening);
    }
    oWriteEvidenceDiagnostics(stream, context.openings.diagnostics);
    const TzCopyAllocation& allocation = context.copyAllocation;
    stream << static_cast<std::int32_t>(allocation.status);
    oWriteEvidenceDiagnostics(stream, allocation.diagnostics);
    for (const auto& [key, day] : allocation.carrierDays) {
        oWriteEvidenceText(stream, key.date);
        oWriteEvidenceText(stream, key.machineId);
        oWriteEvidenceText(stream, key.carrierId);
        stream << day.openingKnown << day.mountedKnown << static_cast<std::int32_t>(day.status);
        oWriteEvidenceOpening(stream, day.openingState);
        oWriteEvidenceCopies(stream, day.mountedAtOpening);
        oWriteEvidenceCopies(stream, day.mountedAtEnd);
        oWriteEvidenceDiagnostics(stream, day.diagnostics);
        for (const TzAllocatedShot& shot : day.shots) oWriteEvidenceShot(stream, shot);
    }
    for (const auto& [machineId, start] : context.machineStarts) {
        oWriteEvidenceText(stream, machineId);
        oWriteEvidenceText(stream, start.date);
        // The number ends where the next machine's quoted id begins, so it needs no separator.
        stream << start.minuteOfDay;
    }
    return stream.str();
}

}  // namespace zarncli
