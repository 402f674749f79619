/*
 * Turns the JSON text of a scheduling task into a filled problem, or throws at the first fault
 * that cannot be kept as a declaration issue. The entry function picks the wrapped or bare problem
 * object, checks the schema and plan dates, then reads the sections, the log and the demand in
 * that order. The last steps take no JSON: they resolve references and attributes, close days and
 * derive stopped positions and copy locations from what was read. Their order matters, since they
 * work on the shared problem the earlier steps filled. Range errors pick up their JSON path from
 * the nested place wrappers they pass through.
 */
#include "scheduler/problem/problem_reader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "factory/layout_profiles.h"
#include "foundation/json_scanners.h"
#include "foundation/scheduler_json.h"
#include "scheduler/demand/sharing_attributes.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/plans/production_log_reader.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/problem/machine_day_reader.h"
#include "scheduler/problem/machine_readers.h"
#include "scheduler/problem/member_range.h"
#include "scheduler/problem/mold_readers.h"
#include "scheduler/problem/netting_reader.h"
#include "scheduler/problem/rule_profile_reader.h"
#include "scheduler/problem/small_readers.h"
#include "scheduler/problem/yield_attribute_readers.h"

namespace zarncli {

namespace {

// Compared as a whole, so any other spelling or version of the schema name is refused.
constexpr const wchar_t* kSchema = L"zarn.scheduler.problem.v2";
// One text serves every refusal of the profile, whichever of its rules was broken.
constexpr const char* kObjectiveMessage =
    "objectiveProfile must be one object whose only member, rates, states each of unmetRequiredGoodQty, "
    "lateRequiredPieceDays, wantedShortGoodQty, openedMachineDayCount and moldChangeoverCount once, as a whole number "
    "from 0 to 1,000,000.";

// Throwing abandons the half-read problem, which is a local of the entry function, so a caller
// gets a complete problem or none.
[[noreturn]] void oRefuse(const char* message) { throw std::runtime_error(message); }

// The offset counts from the start of object.text, so the member must come from that same object.
// Members of a nested value qualify too, because they are listed against the enclosing object's
// text.
std::string gKey(const TqSchedulerJsonObject& object, const TqServeJsonMember& member) {
    return gJsonStringAt(object.text, member.keyOffset);
}

// Walks every member instead of looking one up, so that a second moldTransferMinutes is noticed.
// When the member is absent the optional stays empty, which differs from a stated zero minutes.
void oReadTransferMinutes(TzProblem& problem, const TqSchedulerJsonObject& object) {
    for (const TqServeJsonMember& member : object.members) {
        if (gKey(object, member) != "moldTransferMinutes") continue;
        // The optional doubles as the "already read" mark: it is filled only after a complete
        // object, so finding it filled means a duplicate.
        if (problem.moldTransferMinutes || member.value.kind != TqServeJsonKind::Object) {
            oRefuse("moldTransferMinutes must be one object");
        }
        bool qMinutesRead = false;
        bool qBasisRead = false;
        TzMoldTransferMinutes minutes;
        for (const TqServeJsonMember& field : gJsonObjectMembers(object, member.value)) {
            const std::string key = gKey(object, field);
            // An unknown key also binds to qBasisRead here, but the next test refuses it before
            // the flag is set.
            bool& qRead = key == "defaultMinutes" ? qMinutesRead : qBasisRead;
            if ((key != "defaultMinutes" && key != "basis") || qRead) {
                oRefuse("moldTransferMinutes has an unknown or duplicate field");
            }
            qRead = true;
            if (key == "defaultMinutes") {
                if (field.value.kind != TqServeJsonKind::Number) {
                    oRefuse("moldTransferMinutes.defaultMinutes must be a whole nonnegative number");
                }
                const char* begin = object.text.data() + field.value.begin;
                const char* end = object.text.data() + field.value.end;
                double value = 0;
                // On a range error from_chars leaves value at 0, which would pass the checks below
                // as zero minutes. A number such as 1e400 is therefore thrown here, as
                // out_of_range and not as the runtime_error of the other refusals.
                if (std::from_chars(begin, end, value).ec == std::errc::result_out_of_range) {
                    throw std::out_of_range("moldTransferMinutes.defaultMinutes is beyond the range of a double");
                }
                // The upper bound is the largest 32-bit signed value, so the cast below cannot
                // overflow. The test is on the value and not on its spelling: 12, 12.0 and 1.2e1
                // all give 12, while 12.5 and -1 are refused.
                if (!std::isfinite(value) || value < 0 || value > 2147483647.0 || value != std::floor(value)) {
                    oRefuse("moldTransferMinutes.defaultMinutes must be whole nonnegative engine minutes");
                }
                minutes.defaultMinutes = static_cast<std::int32_t>(value);
            } else {
                if (field.value.kind != TqServeJsonKind::String) oRefuse("moldTransferMinutes.basis must be a string");
                minutes.basis = gTimingBasisFromText(gJsonMemberString(object, field.value));
                // None stands for a word that was not recognised. DerivedFromCount is a recognised
                // word, yet it is not accepted as the basis of a transfer time.
                if (minutes.basis == TzTimingBasis::None || minutes.basis == TzTimingBasis::DerivedFromCount) {
                    oRefuse("moldTransferMinutes.basis is invalid");
                }
            }
        }
        if (!qMinutesRead || !qBasisRead) oRefuse("moldTransferMinutes requires defaultMinutes and basis");
        problem.moldTransferMinutes = minutes;
    }
}

// Without an objectiveProfile the default rates stay. With one, all rates must be stated, so
// defaults are never mixed with declared values.
void oReadObjectiveRates(TzProblem& problem, const TqSchedulerJsonObject& object) {
    // Each entry ties a JSON name to the field it fills, and its position is also its index in
    // qRead. A new rate needs an entry here and a change to the refusal message.
    static constexpr std::array<std::pair<std::string_view, std::int64_t TzObjectiveRates::*>, 5> kRates{{
        {"unmetRequiredGoodQty", &TzObjectiveRates::unmetRequiredGoodQty},
        {"lateRequiredPieceDays", &TzObjectiveRates::lateRequiredPieceDays},
        {"wantedShortGoodQty", &TzObjectiveRates::wantedShortGoodQty},
        {"openedMachineDayCount", &TzObjectiveRates::openedMachineDayCount},
        {"moldChangeoverCount", &TzObjectiveRates::moldChangeoverCount},
    }};
    bool qProfileRead = false;
    for (const TqServeJsonMember& member : object.members) {
        if (gKey(object, member) != "objectiveProfile") continue;
        if (qProfileRead || member.value.kind != TqServeJsonKind::Object) oRefuse(kObjectiveMessage);
        qProfileRead = true;
        const std::vector<TqServeJsonMember> profile = gJsonObjectMembers(object, member.value);
        if (profile.size() != 1 || gKey(object, profile[0]) != "rates" ||
            profile[0].value.kind != TqServeJsonKind::Object) {
            oRefuse(kObjectiveMessage);
        }
        std::array<bool, kRates.size()> qRead{};
        for (const TqServeJsonMember& rate : gJsonObjectMembers(object, profile[0].value)) {
            const std::string key = gKey(object, rate);
            std::size_t i = 0;
            while (i < kRates.size() && kRates[i].first != key) ++i;
            double value = 0;
            // The order of these tests matters: the index is checked before qRead[i] is touched,
            // and the number is converted before its value is judged. A rate of 0 or 1000000
            // passes; 2.5, 1000001 and a repeated name are refused.
            if (i == kRates.size() || qRead[i] || rate.value.kind != TqServeJsonKind::Number ||
                !qSchedulerJsonNumber(object, rate.value, value) || value < 0 || value > 1000000.0 ||
                value != std::floor(value)) {
                oRefuse(kObjectiveMessage);
            }
            qRead[i] = true;
            problem.objectiveRates.*kRates[i].second = static_cast<std::int64_t>(value);
        }
        // Duplicates and unknown names are already refused, so a flag still false means a missing
        // rate. Stating only unmetRequiredGoodQty as 600 fails here, even though 600 is its
        // default.
        for (const bool q : qRead) {
            if (!q) oRefuse(kObjectiveMessage);
        }
    }
}

// The layout profile readers, shared with the layout case, find their whole numbers by text
// lookup and convert them with the scanners' 32-bit conversion, whose range error names no
// member. When it fails, the same lookups, in the same order, find the member to refuse.
template <class Profile>
void oApplyLayoutProfile(void (*apply)(Profile&, std::string_view), Profile& profile,
                         const TqSchedulerJsonObject& object, std::string_view key,
                         std::initializer_list<std::string_view> wholeNumberKeys) {
    // The section's text is cut out once, so that the search after a failure looks at exactly what
    // the reader was given.
    const std::string text = gJsonObject(object, key);
    try {
        apply(profile, text);
    } catch (const std::out_of_range&) {
        // The conversion is repeated only for its error, which names the member; the values it
        // reads are dropped.
        gWithinSchedulerPlace(key, [&] {
            for (const std::string_view member : wholeNumberKeys) {
                std::int32_t value = 0;
                qSchedulerJsonIntAt(text, gJsonValueOffset(text, member), member, member, value);
            }
        });
        // Reached when none of the listed members raised the range error again; the section as a
        // whole is then named.
        throw TzSchedulerRangeError(std::string(key), std::string(key) + " holds a number beyond the 32-bit range");
    }
}

// Each object item of the section `key` (its texts), in order, read by `read`; a range error
// is placed at the item.
template <class Read>
void oReadSectionItems(const TqSchedulerJsonObject& object, std::string_view key, std::vector<std::string> texts,
                       Read&& read) {
    // The texts are this function's own and are handed over as modifiable strings, so a reader may
    // move one out, as oReadMolds does. The index k must match the item's position among the
    // section's objects, because the error place is built from it.
    for (std::size_t k = 0; k < texts.size(); ++k) {
        gWithinSchedulerPlace([&] { return gSchedulerObjectItemPlace(object, key, k); }, [&] { read(texts[k]); });
    }
}

// For sections whose item count is not needed beforehand. Machine days fetch their texts first, to
// reserve space, and use the other form.
template <class Read>
void oReadSectionItems(const TqSchedulerJsonObject& object, std::string_view key, Read&& read) {
    oReadSectionItems(object, key, gJsonArrayObjects(object, key), read);
}

// Reads each mold once and adds it to the factory once per physical copy. Attributes and the cycle
// recipe are recorded per mold name, not per copy.
void oReadMolds(TzProblem& problem, const TqSchedulerJsonObject& problemObject) {
    // Shared by all molds of this read, so it is declared outside the item reader.
    std::map<std::wstring, std::size_t> ownerIndex;
    oReadSectionItems(problemObject, "molds", [&](std::string& moldText) {
        // The text is moved into the object, so from here on it must be read through object.text
        // and not through moldText.
        const TqSchedulerJsonObject object(std::move(moldText), false);
        TqMold mold = gSchedulerMoldFromJson(object);
        if (const TqServeJsonMember* yield = gFindJsonMember(object, "yield")) {
            // Set by the presence of the member on any mold, whatever its value turns out to hold.
            // The yield is applied before copies are added, so every copy carries it.
            problem.qYieldStated = true;
            oApplySchedulerMoldYieldJson(object, yield->value, mold, problem.declarationIssues);
        }
        oApplySchedulerOwnerAttributesJson(problem.moldAttributeOwners, object.text, L"mold", mold.name,
                                           problem.declarationIssues, &ownerIndex);

        const TqServeJsonMember* instances = gFindJsonMember(object, "moldInstanceIds");
        std::vector<TqServeJsonValue> items;
        if (instances != nullptr && instances->value.kind == TqServeJsonKind::Array) {
            items = object.reader.gArrayItems(instances->value);
        }
        // An absent member, a value that is not an array and an empty array all leave items empty
        // and meet the same refusal.
        if (items.empty()) oRefuse("moldInstanceIds must be a non-empty array");
        // The count must be set before the loop, since each copy is added with it. Ids "A1" and
        // "A2" lead to two additions, both with a moldCount of 2 and differing only in instanceId.
        mold.moldCount = static_cast<std::int32_t>(items.size());
        for (const TqServeJsonValue& item : items) {
            if (item.kind != TqServeJsonKind::String) oRefuse("moldInstanceIds must contain non-empty strings");
            mold.instanceId = gJsonMemberString(object, item);
            if (mold.instanceId.empty()) oRefuse("moldInstanceIds must contain non-empty strings");
            problem.factory.moldManager.oAdd(mold);
        }

        TzMoldCycleRecipe recipe;
        // A recipe joins the list only when the reader reports one, so a mold may have no entry
        // there.
        if (qSchedulerMoldCycleRecipeFromJson(object, mold.name, recipe))
            problem.moldCycleRecipes.push_back(std::move(recipe));
    });
    // A mold of thousands of copies grew the list by doubling, and the problem keeps it as long
    // as its session lives; the number of copies is known only once every mold is read.
    problem.factory.moldManager.molds.shrink_to_fit();
}

// Fills the problem section by section. The order decides which fault is reported when several
// sections have one, because the first exception ends the read; findings that do not stop it
// gather in issues.
void oReadSections(TzProblem& problem, const TqSchedulerJsonObject& object) {
    std::vector<TzDiagnostic>& issues = problem.declarationIssues;
    oApplySchedulerClearanceJson(problem.moldToMoldClearance, gJsonObject(object, "moldToMoldClearance"));
    oApplyLayoutProfile(oApplyLayoutRuleProfileJson, problem.layoutRuleProfile, object, "layoutRuleProfile",
                        {"placedCountWeight", "spiderUtilizationWeight", "axisBalanceObjectiveWeight",
                         "balanceWeightPenaltyWeight", "spacingWeight"});
    oApplyLayoutProfile(oApplyLayoutSearchProfileJson, problem.layoutSearchProfile, object, "layoutSearchProfile",
                        {"timeBudgetMs", "maxSequenceVariants", "randomSeed"});
    oApplySchedulerRuleProfileJson(problem.scheduleRuleProfile, object, issues);
    gWithinSchedulerPlace(
        "editPolicy", [&] { oApplySchedulerEditPolicyJson(problem.editPolicy, gJsonObject(object, "editPolicy")); });

    std::vector<std::string> dayTexts = gJsonArrayObjects(object, "machineDayConfigs");
    problem.machineDayConfigs.reserve(dayTexts.size());
    oReadSectionItems(object, "machineDayConfigs", std::move(dayTexts), [&](const std::string& dayText) {
        problem.machineDayConfigs.push_back(gSchedulerMachineDayFromJson(dayText, issues));
    });
    std::map<std::wstring, std::size_t> machineOwnerIndex;
    oReadSectionItems(object, "machines", [&](const std::string& machineText) {
        TqMachine machine = gSchedulerMachineFromJson(machineText);
        oApplySchedulerOwnerAttributesJson(problem.machineAttributeOwners, machineText, L"machine", machine.machineId,
                                           issues, &machineOwnerIndex);
        problem.factory.machineManager.oAdd(machine);
    });
    oReadSectionItems(object, "machineTopologies", [&](const std::string& topologyText) {
        problem.machineTopologies.push_back(gSchedulerMachineTopologyFromJson(topologyText));
    });
    oReadMolds(problem, object);
    oReadSectionItems(object, "machineMoldCycleOverrides", [&](const std::string& overrideText) {
        problem.machineMoldCycleOverrides.push_back(gSchedulerMachineMoldCycleOverrideFromJson(overrideText));
    });
    oReadSectionItems(object, "historicalCompatibilityPairs", [&](const std::string& pairText) {
        problem.historicalCompatibilityPairs.push_back(gSchedulerHistoricalCompatibilityPairFromJson(pairText));
    });
}

// A day whose station availability closes a station that its machine's routes pass through
// does not run.
void oCloseDaysOfClosedStations(TzProblem& problem) {
    std::map<std::wstring, const TzMachineTopology*> topologyOfMachine;
    // emplace keeps the first topology when a machine id occurs twice. The pointers lead into
    // machineTopologies, so that list must not grow while the map is in use.
    for (const TzMachineTopology& topology : problem.machineTopologies)
        topologyOfMachine.emplace(topology.machineId, &topology);
    for (TzMachineDayConfig& config : problem.machineDayConfigs) {
        const auto it = topologyOfMachine.find(config.machineId);
        const TzMachineTopology* topology = it == topologyOfMachine.end() ? nullptr : it->second;
        // Availability is only ever taken away: a day declared unavailable stays so even when no
        // routed station is closed. A machine without a topology passes null.
        if (!gClosedRoutedStations(topology, config).empty()) config.qAvailable = false;
    }
}

}  // namespace

TzPlanDatesError::TzPlanDatesError(const std::string& message, std::string_view dateMember)
    : std::runtime_error(message), member(dateMember) {}

TzPlanDatesError::~TzPlanDatesError() = default;

// The plan and the log are taken from the document's root in both the wrapped and the bare form;
// the remaining sections come from the problem object.
TzProblem gSchedulerProblemFromJsonText(std::string_view text, std::uint64_t maxStoppedEntries) {
    const TqSchedulerJsonObject document{std::string(text), true};
    const TqServeJsonMember* wrapped = gFindJsonMember(document, "problem");
    // The bare form reads the problem from the document itself, without a copy of its text.
    std::optional<TqSchedulerJsonObject> wrappedObject;
    // A "problem" member that is not an object does not count as a wrapper, so the root is then
    // read as the problem and must itself carry the schema.
    if (wrapped != nullptr && wrapped->value.kind == TqServeJsonKind::Object) {
        wrappedObject.emplace(gJsonValueText(document, wrapped->value), true);
    }
    // Both possible targets live until the function returns, so the reference stays valid for
    // every later step.
    const TqSchedulerJsonObject& problemObject = wrappedObject ? *wrappedObject : document;
    TzProblem problem;

    qJsonString(problemObject, "schema", problem.schema);
    // Checked before the other members, so a document of another schema is refused for that and
    // not for some member it spells differently.
    if (problem.schema != kSchema) oRefuse("The schedule problem schema is not supported.");
    // Mere presence is refused, even of an empty list, because jobs are derived from the netting
    // orders further down.
    if (gFindJsonMember(problemObject, "jobs") != nullptr) {
        oRefuse("The schedule problem states jobs; use netting.orders.");
    }

    const TqSchedulerJsonObject plan{gJsonObject(document, "plan"), false};
    qJsonString(plan, "firstDate", problem.firstDate);
    qJsonString(plan, "lastDate", problem.lastDate);

    // A number out of its member's range is refused with its path from the document's root.
    const std::string_view problemPlace = wrappedObject ? "$.problem" : "$";
    gWithinSchedulerPlace(
        problemPlace, [&] { qSchedulerJsonInt(problemObject, "moldTransferLagSlots", problem.moldTransferLagSlots); });
    oReadTransferMinutes(problem, problemObject);
    oReadObjectiveRates(problem, problemObject);

    // With the year first and fixed widths, comparing the dates as text gives calendar order, so
    // the comparison comes after both are known to be well formed. Equal dates are a valid plan of
    // one day.
    if (!qDateWritten(problem.firstDate) || !qDateWritten(problem.lastDate) || problem.firstDate > problem.lastDate) {
        // The last date is blamed only when it alone is malformed. If both are malformed, or both
        // are well formed but reversed, firstDate is named.
        const bool qLastAtFault = qDateWritten(problem.firstDate) && !qDateWritten(problem.lastDate);
        throw TzPlanDatesError("Plan dates must be YYYY-MM-DD, with firstDate no later than lastDate.",
                               qLastAtFault ? "lastDate" : "firstDate");
    }

    gWithinSchedulerPlace(problemPlace, [&] { oReadSections(problem, problemObject); });

    // The log is a member of the document itself, also when the problem is wrapped.
    const TqServeJsonMember* log = gFindJsonMember(document, "log");
    // A missing log is read as an empty list, so the same path serves tasks without production
    // history. The reader also fills cyclesLinesByPosition.
    problem.productionLog = gWithinSchedulerPlace("$", [&] {
        return gServeProductionLog(log == nullptr ? std::string("[]") : gJsonValueText(document, log->value),
                                   problem.cyclesLinesByPosition, {});
    });
    // Needs both the log lines and the mold copies, so it must follow the sections and the log.
    oCheckLogLoadCopies(problem.productionLog, problem.factory.moldManager);
    oApplySchedulerNetting(problem, problemObject);
    oResolveSchedulerMachineRefs(problem);
    oResolveSharingAttributes(problem);
    // Needs the machine days and topologies in place, and runs before stopped positions are
    // resolved, so that step is given the final availability.
    oCloseDaysOfClosedStations(problem);
    problem.stoppedPositions = gResolveStoppedPositions(problem, maxStoppedEntries);
    problem.moldCopyLocations = gResolveMoldCopyLocations(problem);
    return problem;
}

}  // namespace zarncli
