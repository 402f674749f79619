#pragma once
// The process records of a scheduler problem: phase windows and cycle recipes of molds, the
// process topology of each machine (stations, moves, routes), and what each machine can do on
// each plan date (its machine-day configuration with arms, station availability and the state
// in which each carrier starts the day). The readers fill them as the document states them;
// validation judges the values.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_request.h"

// The basis of a declared time or yield.
enum class TzTimingBasis : std::int32_t {
    None = 0,
    Measured = 1,
    Standard = 2,
    Estimated = 3,
    Default = 4,
    DerivedFromCount = 5,
};

// "measured", "standard", "estimated", "default", "derivedFromCount"; any other text gives None.
TzTimingBasis gTimingBasisFromText(const std::wstring& text);

// Heating, preCooling and cooling are the thermal phases.
enum class TzCyclePhase : std::int32_t {
    None = 0,
    ChargeAndClose = 1,
    Heating = 2,
    PreCooling = 3,
    Cooling = 4,
    Demolding = 5,
    Mounting = 6,
    Unmounting = 7,
};

// Minutes of one phase; -1 where not stated. Unstated altogether: three -1 and basis None.
struct TzDurationWindow {
    std::int32_t minimumMinutes = -1;
    std::int32_t targetMinutes = -1;
    std::int32_t maximumMinutes = -1;
    TzTimingBasis basis = TzTimingBasis::None;

    bool operator==(const TzDurationWindow&) const = default;
};

// The seven phase windows, in phase order.
struct TzMoldCycleTimes {
    TzDurationWindow chargeAndClose;
    TzDurationWindow heating;
    TzDurationWindow preCooling;
    TzDurationWindow cooling;
    TzDurationWindow demolding;
    TzDurationWindow mounting;
    TzDurationWindow unmounting;

    bool operator==(const TzMoldCycleTimes&) const = default;
};

// How far a mold's process is approved; Invalid stands for a text that names no standing.
enum class TzProcessStanding : std::int32_t {
    Invalid = -1,
    Unknown = 0,
    Approved = 1,
    Conditional = 2,
    ObservedOnly = 3,
    Forbidden = 4,
};

struct TzMoldCycleRecipe {
    std::wstring moldId;
    TzMoldCycleTimes cycleTimes;
    TzProcessStanding standing = TzProcessStanding::Unknown;

    bool operator==(const TzMoldCycleRecipe&) const = default;
};

// What one mold's process is on one machine, phase by phase over its recipe.
struct TzMachineMoldCycleOverride {
    std::wstring machineId;
    std::wstring moldId;
    TzMoldCycleTimes cycleTimes;
    TzProcessStanding standing = TzProcessStanding::Unknown;

    bool operator==(const TzMachineMoldCycleOverride&) const = default;
};

enum class TzDispatchMode : std::int32_t {
    None = 0,
    SynchronizedIndex = 1,
    IndependentDispatch = 2,
    CoupledPair = 3,
    SerialSingleEnvelope = 4,
};

enum class TzStationCapability : std::int32_t {
    Unknown = 0,
    Heat = 1,
    PreCool = 2,
    Cool = 3,
    Load = 4,
    Unload = 5,
    ToolChange = 6,
    NeutralWait = 7,
};

enum class TzRouteMode : std::int32_t { None = 0, OrderedSplit = 1, Alternatives = 2 };

struct TzStationInstance {
    std::wstring stationId;
    std::vector<TzStationCapability> capabilities;
    std::int32_t maximumResidentCarriers = 1;

    bool operator==(const TzStationInstance&) const = default;
};

struct TzMovementResource {
    std::wstring resourceId;
    std::int32_t maximumConcurrentMoves = 1;

    bool operator==(const TzMovementResource&) const = default;
};

struct TzTransition {
    std::wstring transitionId;
    std::wstring fromStationId;
    std::wstring toStationId;
    TzDurationWindow duration;
    std::vector<std::wstring> movementResourceIds;
    std::vector<std::wstring> allowedCarrierIds;
    std::wstring coupledMoveId;

    bool operator==(const TzTransition&) const = default;
};

// One station of a route with its share of the phase's minutes, in thousandths.
struct TzProcessRouteStep {
    std::wstring stationId;
    std::int32_t durationSharePermille = 1000;

    bool operator==(const TzProcessRouteStep&) const = default;
};

struct TzProcessRouteRule {
    TzCyclePhase phase = TzCyclePhase::None;
    TzRouteMode mode = TzRouteMode::None;
    std::vector<TzProcessRouteStep> steps;

    bool operator==(const TzProcessRouteRule&) const = default;
};

// How carriers move between the process stations of one machine.
struct TzMachineTopology {
    std::wstring machineId;
    TzDispatchMode dispatchMode = TzDispatchMode::None;
    std::vector<std::wstring> carrierIds;
    std::vector<TzStationInstance> stationInstances;
    std::vector<TzMovementResource> movementResources;
    std::vector<TzTransition> transitions;
    std::vector<TzProcessRouteRule> processRouteRules;

    bool operator==(const TzMachineTopology&) const = default;
};

// One arm of a machine day, with the arm specification that its layouts are solved on.
struct TzMachineArm {
    TqArmRef armRef;  // resolved after reading: machine index and arm index
    std::wstring armId;
    std::int32_t armIndex = 0;
    std::int32_t armSpecIndex = -1;  // place in the factory's arm catalogue once added
    std::wstring armType = L"Straight";
    bool qAvailable = true;
    bool qLayoutCapable = false;  // the arm record states a spider diameter
    TqArmSpec armSpec;
};

struct TzStationAvailability {
    std::wstring stationId;
    bool qAvailable = true;

    bool operator==(const TzStationAvailability&) const = default;
};

enum class TzOpeningShotState : std::int32_t { NoActiveShot = 0, ReadyForStationWork = 1, ReadyForService = 2 };

// The state in which one carrier starts the day; stationId is empty when not stated.
struct TzCarrierOpeningState {
    std::wstring carrierId;
    std::wstring stationId;
    TzOpeningShotState openingShotState = TzOpeningShotState::NoActiveShot;

    bool operator==(const TzCarrierOpeningState&) const = default;
};

// What one machine can do on one plan date.
struct TzMachineDayConfig {
    std::wstring date;
    std::wstring machineId;
    std::int32_t machineIndex = -1;  // place in the factory's machine manager once resolved
    bool qAvailable = true;
    std::int32_t cycleSlotCount = 0;
    std::int32_t nominalCycleMinutes = 0;
    std::int32_t declaredTurnsPerArm = 0;
    // The day's own working window: both present as soon as either is stated, the side that
    // was not stated then -1.
    std::optional<std::int32_t> machineDayStartMinute;
    std::optional<std::int32_t> machineDayEndMinute;
    std::vector<std::int32_t> shiftBoundaryMinutes;
    std::vector<TzMachineArm> arms;
    std::vector<TzStationAvailability> stationAvailability;
    std::vector<TzCarrierOpeningState> carrierOpeningStates;
};
