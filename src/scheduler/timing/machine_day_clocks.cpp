/*
 * Turns every machine-day configuration into one clock: its working window, its cycle pitch, the
 * cycles of its arms, its heating figures and a list of findings in words. The problem and the
 * candidate are indexed once, then a fresh builder per configuration looks up its own timeline,
 * machine day and topology and fills a single clock. The order inside the builder matters: the
 * window gives the pitch, window and pitch feed the arm clocks, and the findings read what those
 * steps left behind. Findings go through oAddClockDiagnostic, which stamps them with the clock's
 * date and machine.
 */
#include "scheduler/timing/machine_day_clocks.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string_view>
#include <tuple>
#include <utility>

#include "scheduler/problem/cycle_recipes.h"
#include "scheduler/problem/diagnostics.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/timing/arm_cycle_clocks.h"
#include "scheduler/timing/exposure_findings.h"
#include "scheduler/timing/load_thermal.h"

namespace {

// A window counts as set as soon as one field differs from a default-constructed one, so no single
// field marks it as absent.
bool qWindowSet(const TzDurationWindow& window) { return window != TzDurationWindow{}; }

// The worst excess of a group: the first, replaced only by a strictly larger overshoot.
void oKeepWorst(std::optional<TzExposureExcess>& worst, const TzExposureExcess& excess) {
    // The overshoot decides, not the residence: 50 min against a maximum of 40 (10 over) replaces
    // 95 min against 90 (5 over). An equal overshoot keeps the earlier excess, so the result
    // depends on the input order only for ties.
    if (!worst || excess.actualMinutes - excess.maximumMinutes > worst->actualMinutes - worst->maximumMinutes)
        worst = excess;
}

// (date, machine id) of a machine day.
using TzClockDayKey = std::pair<std::wstring_view, std::wstring_view>;

// What a clock reads of the candidate and the problem, looked up once for all configurations: a
// search per configuration grew with the square of the machine days. The last timeline and
// machine day of a (date, machine), the first topology of a machine, and the first
// configuration of a (date, machine), which the thermal assessments of the loads look up.
struct TzClockSources {
    // The keys are views of the candidate's own strings and the values point at its elements, so
    // the candidate must outlive these maps and its timelines and machine days must not be changed
    // or moved meanwhile.
    std::map<TzClockDayKey, const TzMachineTimeline*> timelines;
    std::map<TzClockDayKey, const TzMachineDay*> machineDays;
    TzMachineTopologyIndex topologies;
    TzMachineDayConfigIndex configs;

    TzClockSources(const TzProblem& problem, const TzFactoryScheduleCand& candidate)
        : topologies(gMachineTopologyIndex(problem)), configs(gMachineDayConfigIndex(problem)) {
        // insert_or_assign lets a later entry with the same date and machine replace the pointer,
        // which is what makes the last one count; a plain insert would keep the first.
        for (const TzMachineTimeline& timeline : candidate.timelines)
            timelines.insert_or_assign({timeline.date, timeline.machineId}, &timeline);
        for (const TzMachineDay& day : candidate.machineDays)
            machineDays.insert_or_assign({day.date, day.machineId}, &day);
    }

    // Null means the candidate has nothing for this date and machine. That is an ordinary case,
    // and the builder tests its pointers for it.
    template <typename TzFound>
    static const TzFound* gFound(const std::map<TzClockDayKey, const TzFound*>& index,
                                 const TzMachineDayConfig& config) {
        const auto found = index.find({config.date, config.machineId});
        return found == index.end() ? nullptr : found->second;
    }
};

// Serves for one clock: gBuild moves clock_ out, so a second call would start from a moved-from
// value. It holds references to the problem, the configuration and the shared configuration index,
// which therefore have to outlive it.
class TzClockBuilder {
public:
    TzClockBuilder(const TzProblem& problem, const TzClockSources& sources, const TzMachineDayConfig& config)
        : problem_(problem),
          config_(config),
          timeline_(TzClockSources::gFound(sources.timelines, config)),
          day_(TzClockSources::gFound(sources.machineDays, config)),
          topology_(gIndexedTopology(sources.topologies, config.machineId)),
          configs_(sources.configs) {}

    TzMachineDayClock gBuild() {
        // Date and machine id go in before anything else because the reference of each finding is
        // composed from them.
        clock_.date = config_.date;
        clock_.machineId = config_.machineId;
        clock_.qOpen = config_.qAvailable;
        const auto window = gMachineDayWindow(problem_, config_);
        clock_.windowStartMinute = window.first;
        clock_.windowEndMinute = window.second;
        clock_.shiftBoundaryMinutes = config_.shiftBoundaryMinutes;
        oSetGrid();
        // The state begins as that of the grid and is raised to Projected only when the day is
        // open and its supported timeline drained. A timeline that stopped part way leaves the
        // grid's state in place, yet it is still handed to the arm clocks below, which also
        // receive the pitch and so must come after oSetGrid.
        clock_.timingState = clock_.gridTimingState;
        if (clock_.qOpen && timeline_ != nullptr && timeline_->status != TzTimelineStatus::NotSupported &&
            timeline_->qDrained)
            clock_.timingState = TzClockTimingState::Projected;
        for (const TzMachineArm& arm : config_.arms)
            clock_.armClocks.push_back(gArmCycleClocks(config_, clock_.windowStartMinute, clock_.windowEndMinute,
                                                       clock_.pitchMinutes, arm, day_, timeline_));
        // A closed day still carries its window, grid and arm clocks, but of the findings only the
        // one on closed stations. Its over-heating and idle oven fields are left as constructed,
        // since the steps that mark them known are not reached.
        if (!clock_.qOpen) {
            oAddClosedStations();
            // clock_ is a member, so a plain return would copy it with all its cycles and
            // findings; the explicit move avoids that.
            return std::move(clock_);
        }
        const std::wstring note = gReadingNote();
        // The source of the minutes is explained when the day is not projected, and also when the
        // note is not empty, that is when the latest reading left the arms on their existing
        // limits.
        if (clock_.timingState != TzClockTimingState::Projected || !note.empty()) oAddTimingSource(note);
        if (day_ != nullptr) {
            for (const TzArmCycleBound& bound : day_->armCycleBounds) oAddBound(bound);
        }
        oAddWindowExceeded();
        if (timeline_ != nullptr) oAddExposureClockFindings(clock_, problem_, *timeline_, config_);
        oAddCountNotReproducible();
        oAddOverHeating();
        oAddIdleOven();
        return std::move(clock_);
    }

private:
    std::wstring gSubject() const { return config_.machineId + L" on " + config_.date; }
    std::wstring gTime(std::int64_t minute) const { return gEditTimeText(config_.date, minute, false); }

    // Sets the pitch and how far it can be trusted. A declared cycle time wins over any count, and
    // the window has to be filled in before this runs. The arithmetic is that of
    // gMachineDayGridPitch, so a change to one must be made in both if the clocks and the readings
    // are to place a cycle at the same minute.
    void oSetGrid() {
        const std::int64_t length = clock_.windowEndMinute - clock_.windowStartMinute;
        if (config_.nominalCycleMinutes > 0) {
            clock_.pitchMinutes = config_.nominalCycleMinutes;
            clock_.gridTimingState = TzClockTimingState::Nominal;
            return;
        }
        const std::int32_t count = config_.declaredTurnsPerArm > 0 ? config_.declaredTurnsPerArm : config_.cycleSlotCount;
        // Whole minutes, rounded down: a window of 960 min with 7 declared turns gives 137. The
        // floor of 1 keeps cycles from having no length when there are more turns than minutes, as
        // with 5 min and 8 turns. Without any count the pitch is 0 and the division is not
        // reached.
        clock_.pitchMinutes = count < 1 ? 0 : static_cast<std::int32_t>(std::max<std::int64_t>(1, length / count));
        if (config_.declaredTurnsPerArm > 0 || config_.cycleSlotCount > 0)
            clock_.gridTimingState = TzClockTimingState::Derived;
    }

    // Words the grid as a clause that fits after "follow" in the findings of oAddTimingSource. It
    // goes by gridTimingState and not timingState, which may have been raised to Projected.
    std::wstring gGridText() const {
        switch (clock_.gridTimingState) {
            case TzClockTimingState::Nominal:
                return gDeclaredCycleText(config_);
            case TzClockTimingState::Derived:
                return L"the cycle time of " + gDecimalText(clock_.pitchMinutes) + L" min estimated from " +
                       gDeclaredCycleText(config_);
            default:
                return L"no grid because no cycle time or count is declared";
        }
    }

    // Empty unless the last bound reading of the day was Unsupported or Stopped. Otherwise it is a
    // clause beginning with a semicolon, to be put before the final full stop, that lists each arm
    // with its limit, such as "(A 5, B 6)". A text that is not empty also tells the caller that
    // day_ is not null.
    std::wstring gReadingNote() const {
        if (day_ == nullptr || (day_->boundReading.state != TzBoundReadingState::Unsupported &&
                                day_->boundReading.state != TzBoundReadingState::Stopped))
            return {};
        std::wstring note =
            L"; the latest reading established no new window bound, and the arms retain their existing limits (";
        for (std::size_t i = 0; i < day_->armCycleBounds.size(); ++i)
            note += (i == 0 ? L"" : L", ") + day_->armCycleBounds[i].armId + L" " +
                    gDecimalText(day_->armCycleBounds[i].cycleLimit);
        return note + L")";
    }

    void oAddClosedStations() {
        const std::vector<std::wstring> stations = gClosedRoutedStations(topology_, config_);
        // No finding is made for a day that is closed without any closed station on its arms'
        // route.
        if (stations.empty()) return;
        std::wstring list;
        for (const std::wstring& station : stations) list += (list.empty() ? L"" : L", ") + station;
        oAddClockDiagnostic(clock_, L"PROCESS_CLOCK_STATION_CLOSED",
                            gSubject() + L" is closed: its arms index through " + list + L", which the day states closed.");
    }

    // Says why the minutes are less than a full projection, with one finding for the first cause
    // that applies: no topology, then a dispatch mode other than the synchronized index, then a
    // projection that did not reach the end. The topology test has to come first because the later
    // ones read through the pointer.
    void oAddTimingSource(const std::wstring& note) {
        if (topology_ == nullptr) {
            oAddClockDiagnostic(clock_, L"PROCESS_CLOCK_NO_TOPOLOGY",
                                gSubject() + L" has no stations described, so its minutes follow " + gGridText() +
                                    L"; if it is a fixed-arm machine, describing its stations would let the plan time "
                                    L"each arm" +
                                    note + L".");
            return;
        }
        if (topology_->dispatchMode != TzDispatchMode::SynchronizedIndex) {
            const std::wstring mode = topology_->dispatchMode == TzDispatchMode::IndependentDispatch
                                          ? L"dispatches its arms independently"
                                      : topology_->dispatchMode == TzDispatchMode::CoupledPair
                                          ? L"dispatches its arms as a coupled pair"
                                          : L"uses a single serial envelope";
            oAddClockDiagnostic(clock_, L"PROCESS_CLOCK_MECHANICS_UNSUPPORTED",
                                gSubject() + L" " + mode + L", which the projector does not support yet, so its minutes follow " +
                                    gGridText() + note + L".");
            return;
        }
        std::wstring code;
        std::wstring reference;
        // A note comes from the bound reading, so its code and reference take precedence over
        // those of the timeline. day_ can be read here because gReadingNote returns an empty text
        // when it is null.
        if (!note.empty()) {
            code = day_->boundReading.code;
            reference = day_->boundReading.ref;
        } else if (timeline_ != nullptr) {
            code = timeline_->stopCode;
            reference = timeline_->stopRef;
        }
        // With code X and reference Y the reason reads "X: Y", without a reference just "X", and
        // without a code "no timeline".
        const std::wstring reason =
            code.empty() ? L"no timeline" : code + (reference.empty() ? L"" : L": " + reference);
        oAddClockDiagnostic(clock_, L"PROCESS_CLOCK_NOT_PROJECTED",
                            gSubject() + L" could not be projected to the end of the day (" + reason +
                                L"), so its minutes follow " + gGridText() + note + L".");
    }

    // Explains what limits an arm: the declared cap, a cycle that could not be timed, an exposure
    // above its maximum, or an end after the window. The witness is the shot that showed the
    // problem when the refused cycle was added, and it may belong to another arm than the limited
    // one. Other values of cyclesBound give no finding.
    void oAddBound(const TzArmCycleBound& bound) {
        const std::wstring prefix = config_.machineId + L" arm " + bound.armId + L" is limited through cycle " +
                                    gDecimalText(bound.cycleLimit) + L" on " + config_.date;
        const std::wstring refused = L": adding cycle " + gDecimalText(bound.refusedCycleIndex);
        switch (bound.cyclesBound) {
            case TzCyclesBound::Cap:
                oAddClockDiagnostic(clock_, L"PROCESS_CLOCK_CAP_BOUND", prefix + L", the declared cap.");
                break;
            case TzCyclesBound::Unresolved:
                oAddClockDiagnostic(clock_, L"PROCESS_CLOCK_UNRESOLVED_BOUND",
                                    prefix + refused + L" could not be timed (" + bound.witnessCode + L" at " +
                                        bound.witnessShotId + L").");
                break;
            case TzCyclesBound::Exposure: {
                const TzBoundExposure& x = bound.exposure;
                // Built only so that gExposureMaximumText can word the maximum as it does for
                // measured excesses. The values are given by position and must follow the field
                // order of TzExposureExcess; the final true marks the maximum as approved.
                const TzExposureExcess excess{x.witnessedArmId, x.witnessedCycleIndex, bound.witnessShotId,
                                              x.phase,          x.actualMinutes,       x.maximumMinutes,
                                              x.moldId,         x.basis,               x.standing,
                                              true};
                oAddClockDiagnostic(clock_, L"PROCESS_CLOCK_EXPOSURE_BOUND",
                                    prefix + refused + L" made " + x.witnessedArmId + L"'s cycle " +
                                        gDecimalText(x.witnessedCycleIndex) + L" " +
                                        std::wstring(gExposurePhaseVerb(x.phase)) + L" " + gDecimalText(x.actualMinutes) +
                                        L" min, above " + gExposureMaximumText(excess) + L".");
                break;
            }
            case TzCyclesBound::Window: {
                // Takes the last two parts of the shot id, divided by "|", as carrier and cycle:
                // "d|A|3" has its last bar at 3 and the one before at 1, giving carrier "A" and
                // cycle "3". "A|3" gives the same two parts, and an id without a bar is used whole
                // for both.
                const std::wstring& shot = bound.witnessShotId;
                const std::size_t last = shot.rfind(L'|');
                std::wstring cyclePart = shot;
                std::wstring carrierPart = shot;
                if (last != std::wstring::npos) {
                    cyclePart = shot.substr(last + 1);
                    // When the only bar stands at position 0, last - 1 would wrap to the largest
                    // index and rfind would find the same bar again, so that case is answered
                    // without a search.
                    const std::size_t before = last == 0 ? std::wstring::npos : shot.rfind(L'|', last - 1);
                    carrierPart = before == std::wstring::npos ? shot.substr(0, last)
                                                               : shot.substr(before + 1, last - before - 1);
                }
                oAddClockDiagnostic(clock_, L"PROCESS_CLOCK_WINDOW_BOUND",
                                    prefix + refused + L" made " + carrierPart + L"'s cycle " + cyclePart +
                                        L" end at " + gTime(bound.witnessEndMinuteOfDay) + L", after the " +
                                        gTime(clock_.windowEndMinute) + L" window.");
                break;
            }
            default:
                break;
        }
    }

    void oAddWindowExceeded() {
        for (const TzArmClock& arm : clock_.armClocks) {
            for (const TzClockCycle& cycle : arm.clockCycles) {
                // Only projected cycles that carry a shot are reported. Cycles laid on the grid
                // are estimates, and a cycle without a shot has no work that could end late.
                // qMachineDayBoundClean applies the same test, so the two should change together.
                if (cycle.source != TzClockCycleSource::Projected || cycle.shotId.empty() || cycle.withinWindow) continue;
                oAddClockDiagnostic(clock_, L"PROCESS_CLOCK_WINDOW_EXCEEDED",
                                    config_.machineId + L" arm " + arm.armId + L" on " + config_.date + L": cycle " +
                                        gDecimalText(cycle.cycleIndex) + L" ends at " + gTime(cycle.endMinuteOfDay) +
                                        L", after the working window's end at " + gTime(clock_.windowEndMinute) +
                                        L".");
            }
        }
    }

    // Reports a declaration from which no phase times could be estimated. A slot count alone is
    // not taken as a declaration here, although oSetGrid does divide by it. One phase window that
    // is set is enough to show that an estimate exists, and then nothing is said.
    void oAddCountNotReproducible() {
        if (config_.nominalCycleMinutes <= 0 && config_.declaredTurnsPerArm < 1) return;
        const TzMachineDayTimingEstimate estimate = gMachineDayTimingEstimate(problem_, config_);
        const TzMoldCycleTimes& p = estimate.phases;
        for (const TzDurationWindow* window : {&p.chargeAndClose, &p.heating, &p.preCooling, &p.cooling, &p.demolding,
                                               &p.mounting, &p.unmounting}) {
            if (qWindowSet(*window)) return;
        }
        std::wstring detail;
        // A synchronized machine is explained by its stations and indexing time, any other
        // machine, or one without a topology, by the length of its window.
        if (topology_ != nullptr && topology_->dispatchMode == TzDispatchMode::SynchronizedIndex)
            detail = L" with its " + gDecimalText(static_cast<std::int64_t>(topology_->stationInstances.size())) +
                     L" stations (" + gDecimalText(estimate.cycleMinutes) +
                     L" min per arm cycle leaves no time at the stations after " + gDecimalText(estimate.indexingMinutes) +
                     L" min of indexing)";
        else
            detail = L" in a " + gDecimalText(clock_.windowEndMinute - clock_.windowStartMinute) + L"-minute window";
        oAddClockDiagnostic(clock_, L"PROCESS_CLOCK_COUNT_NOT_REPRODUCIBLE",
                            gSubject() + L" cannot run " + gDeclaredCycleText(config_) + detail +
                                L"; no timing was estimated from that declaration.");
    }

    // Adds up the over-heating minutes of the planned loads and, in the same walk, collects the
    // phases whose times were derived from a count, for one finding about the whole day.
    void oAddOverHeating() {
        // Starts as known, so a day without a plan or without loaded molds has a known total of 0.
        // One load that cannot be assessed turns the flag off for good, while the minutes still
        // add up the loads that can.
        clock_.qOverHeatingKnown = true;
        if (day_ == nullptr) return;
        std::set<std::wstring> molds;
        std::set<std::wstring> phases;
        for (const TzCycleSlot& slot : day_->cycleSlots) {
            for (const TzArmLoad& load : slot.armLoads) {
                if (load.moldQtys.empty()) continue;
                const TzLoadThermalAssessment assessment =
                    gAssessLoadThermalWindows(problem_, config_.machineId, load.moldQtys, config_.date, &configs_);
                clock_.qOverHeatingKnown = clock_.qOverHeatingKnown && assessment.qOverHeatingKnown;
                if (assessment.qOverHeatingKnown) clock_.overHeatingMinutes += assessment.overHeatingMinutes;
                for (const TzMoldQty& qty : load.moldQtys) {
                    // The times are held in a local copy because the table below keeps pointers
                    // into them.
                    const TzMoldCycleTimes times =
                        gResolvedMoldCycleRecipe(problem_, qty.moldId, config_.machineId, config_.date, &configs_)
                            .cycleTimes;
                    const std::vector<std::pair<const wchar_t*, const TzDurationWindow*>> labelled = {
                        {L"charge and close", &times.chargeAndClose}, {L"heating", &times.heating},
                        {L"pre-cooling", &times.preCooling},          {L"cooling", &times.cooling},
                        {L"demolding", &times.demolding},             {L"mounting", &times.mounting},
                        {L"unmounting", &times.unmounting}};
                    for (const auto& [label, window] : labelled) {
                        if (window->basis != TzTimingBasis::DerivedFromCount) continue;
                        // Sets fold the repeats of a day: a mold that runs in eight cycles is
                        // named once, and two molds with the same estimated heating time share one
                        // phase entry.
                        molds.insert(qty.moldId);
                        phases.insert(std::wstring(label) + L" " + gDecimalText(window->targetMinutes) + L" min");
                    }
                }
            }
        }
        if (molds.empty()) return;
        oAddClockDiagnostic(clock_, L"PROCESS_PROFILE_ESTIMATED",
                            L"Timing for " + gJoinedNames(molds) + L" on " + gSubject() + L" is estimated from " +
                                gDeclaredCycleText(config_) + L" (" + gJoinedNames(phases) +
                                L"); estimated service work is not priced, so supply measured or approved values to "
                                L"replace these estimates.");
    }

    // For each heating station, the window's length less the minutes in which a carrier with an
    // active shot stood there. With two such stations, a window of 960 min and 700 and 800 min
    // occupied, the sum is 260 + 160 = 420.
    void oAddIdleOven() {
        // Projected is set only when there is a timeline, so timeline_ can be read below. For any
        // other state the idle minutes stay unknown instead of being computed from part of a day.
        if (clock_.timingState != TzClockTimingState::Projected) return;
        clock_.qIdleOvenKnown = true;
        // Dwell offsets count from the timeline's origin, the window from midnight of the
        // configured date; this difference carries one to the other. An origin at minute 300 of
        // the same date puts a dwell from 50 to 80 at 350 to 380.
        const std::int64_t offset = gTimelineAbsoluteMinute({timeline_->originDate, timeline_->originMinuteOfDay}) -
                                    gTimelineAbsoluteMinute({config_.date, 0});
        const std::int64_t length = clock_.windowEndMinute - clock_.windowStartMinute;
        for (const TzStationInstance& station : topology_->stationInstances) {
            if (std::find(station.capabilities.begin(), station.capabilities.end(), TzStationCapability::Heat) ==
                station.capabilities.end())
                continue;
            std::int64_t occupied = 0;
            for (const TzTimelineDwell& dwell : timeline_->dwells) {
                for (const TzDwellPosition& position : dwell.positions) {
                    // A carrier that begins the dwell without an active shot leaves the oven idle.
                    // Index moves between dwells are not counted as occupied either.
                    if (position.stationId != station.stationId || position.activeShotIdAtBegin.empty()) continue;
                    // Only the part inside the window counts: a dwell from 350 to 380 against a
                    // window that opens at 360 adds 20. A dwell wholly outside gives a negative
                    // difference, which becomes 0.
                    occupied += std::max<std::int64_t>(0, std::min(dwell.endOffset + offset, clock_.windowEndMinute) -
                                                              std::max(dwell.beginOffset + offset, clock_.windowStartMinute));
                }
            }
            clock_.idleOvenMinutes += length - occupied;
        }
    }

    const TzProblem& problem_;
    const TzMachineDayConfig& config_;
    const TzMachineTimeline* timeline_ = nullptr;
    const TzMachineDay* day_ = nullptr;
    const TzMachineTopology* topology_ = nullptr;
    const TzMachineDayConfigIndex& configs_;
    TzMachineDayClock clock_;
};

// The codes of the clocks' findings are a handful of fixed words, said again by every clock of a
// plan that has them: each is made once, for every clock of every candidate and thread.
TzSharedText gClockCodeText(const std::wstring& code) {
    // Entries stay for the life of the process, so codes must remain fixed words; one that held a
    // machine or a date would make the map grow with every plan. The lock is held until the
    // returned value has been made.
    static std::mutex guard;
    static std::map<std::wstring, TzSharedText, std::less<>> made;
    const std::lock_guard<std::mutex> lock(guard);
    return made.try_emplace(code, code).first->second;
}

// The tail completes the verb of the phase: the caller passes "s " after a single cycle or mold
// and " " after several cycles, and puts its own full stop.
std::wstring gExposureSentence(const TzExposureExcess& worst, const std::wstring& head, const std::wstring& tail) {
    return head + std::wstring(gExposurePhaseVerb(worst.phase)) + tail + gDecimalText(worst.actualMinutes) +
           L" min, above " + gExposureMaximumText(worst);
}

}  // namespace

void oAddClockDiagnostic(TzMachineDayClock& clock, const std::wstring& code, const std::wstring& message) {
    TzDiagnostic& diagnostic = clock.diagnostics.emplace_back();
    diagnostic.code = gClockCodeText(code);
    diagnostic.message = message;
    diagnostic.ref = clock.date + L"|" + clock.machineId;
}

std::wstring gDeclaredCycleText(const TzMachineDayConfig& config) {
    // Follows the same precedence as the pitch, cycle time before turns before slots, so that the
    // sentence names the declaration from which the grid was made.
    if (config.nominalCycleMinutes >= 1)
        return L"the declared cycle time of " + gDecimalText(config.nominalCycleMinutes) + L" min";
    return gDecimalText(config.declaredTurnsPerArm >= 1 ? config.declaredTurnsPerArm : config.cycleSlotCount) +
           L" turns a day";
}

std::wstring gJoinedNames(const std::set<std::wstring>& names) {
    std::wstring joined;
    for (const std::wstring& name : names) joined += (joined.empty() ? L"" : L", ") + name;
    return joined;
}

void oAddExposureClockFindings(TzMachineDayClock& clock, const TzProblem& problem, const TzMachineTimeline& timeline,
                               const TzMachineDayConfig& config) {
    struct TzGroup {
        std::set<std::int32_t> cycles;
        std::optional<TzExposureExcess> worst;
    };
    // Approval is part of the key because it decides the code of the finding; an approved and an
    // unapproved maximum exceeded in the same phase of an arm give two findings.
    std::map<std::tuple<std::wstring, std::int32_t, bool>, TzGroup> planned;
    for (const TzExposureExcess& excess : gExposureExcesses(problem, timeline, config)) {
        TzGroup& group = planned[{excess.armId, static_cast<std::int32_t>(excess.phase), excess.qApproved}];
        // A set, since one cycle can exceed a phase more than once: excesses in cycles 3, 3 and 5
        // are worded as "2 cycles", with the minutes of the worst.
        group.cycles.insert(excess.cycleIndex);
        oKeepWorst(group.worst, excess);
    }
    for (const auto& [key, group] : planned) {
        // A group is created only together with its first excess, so worst has a value here and in
        // the opening groups below.
        const TzExposureExcess& worst = *group.worst;
        const std::size_t n = group.cycles.size();
        const std::wstring head = config.machineId + L" arm " + worst.armId + L" on " + config.date + L": " +
                                  (n == 1 ? L"cycle " + gDecimalText(worst.cycleIndex) : gDecimalText(static_cast<std::int64_t>(n)) + L" cycles") +
                                  L" ";
        oAddClockDiagnostic(clock,
                            std::get<2>(key) ? L"PROCESS_CLOCK_EXPOSURE_EXCEEDED" : L"PROCESS_CLOCK_EXPOSURE_UNCERTIFIED",
                            gExposureSentence(worst, head, n == 1 ? L"s " : L" ") + L".");
    }
    for (const TzProjectedArmShot& shot : timeline.projectedShots) {
        // Shots with a source cycle belong to the planned cycles; what remains are the shots
        // already mounted when the day opens. They have no cycle to name and are grouped per shot
        // and phase, with the uncertified code whether or not the maximum is approved.
        if (shot.hasSourceCycle) continue;
        std::map<std::int32_t, std::optional<TzExposureExcess>> opening;
        for (const TzExposureExcess& excess : gShotExposureExcesses(problem, shot, config))
            oKeepWorst(opening[static_cast<std::int32_t>(excess.phase)], excess);
        for (const auto& [phase, worst] : opening) {
            const std::wstring head =
                config.machineId + L" arm " + worst->armId + L" on " + config.date + L": the mold mounted at the opening ";
            oAddClockDiagnostic(clock, L"PROCESS_CLOCK_EXPOSURE_UNCERTIFIED",
                                gExposureSentence(*worst, head, L"s ") +
                                    L" during the plan's first cycles; opening work is reported, not refused.");
        }
    }
}

std::vector<TzMachineDayClock> gBuildMachineDayClocks(const TzProblem& problem, const TzFactoryScheduleCand& candidate) {
    std::vector<TzMachineDayClock> clocks;
    clocks.reserve(problem.machineDayConfigs.size());
    // Must stay alive through the loop, as each builder refers to its configuration index.
    const TzClockSources sources(problem, candidate);
    for (const TzMachineDayConfig& config : problem.machineDayConfigs)
        clocks.push_back(TzClockBuilder(problem, sources, config).gBuild());
    return clocks;
}
