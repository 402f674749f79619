#include "scheduler/plans/copy_allocation.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "scheduler/plans/copy_allocation_index.h"
#include "scheduler/plans/copy_allocation_state.h"
#include "scheduler/plans/copy_text_index.h"
#include "scheduler/plans/crew_releases.h"
#include "scheduler/plans/later_copy_names.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/problem/cycle_recipes.h"
#include "scheduler/problem/lookups.h"
#include "scheduler/timing/transfer_texts.h"

namespace {

constexpr std::int32_t kEndOfDate = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kTakenOff = 1;
constexpr std::int32_t kReleasedBeforeShift = 2;
constexpr std::int32_t kMounted = 3;
const wchar_t* const kCopyUnavailable = L"ALLOCATION_COPY_UNAVAILABLE";
const wchar_t* const kCopyUnavailableMessage =
    L"No legal deterministic assignment of physical copies exists at this visit.";
const wchar_t* const kReleaseUnverified = L"CREW_RELEASE_UNVERIFIED";

struct TzShotEntry {
    TzShotOrder order;
    const TzArmLoad* load;
    std::int32_t carrier;
    // Where the load's mold groups (one per mold quantity) and named copies (one per instance id
    // named) begin among those the run resolved once for every shot.
    std::uint32_t firstGroup;
    std::uint32_t firstName;
};

// The last load on one carrier and date that names a copy as required.
struct TzNamedUse {
    std::int32_t carrier;
    TzShotOrder greatest;
};

// The mounted set of one carrier day as copy indexes, so that a shot finds its mounted copies
// without looking up their ids. Until the day's first complete shot they follow the day's own
// mounted list, the copies as the opening recorded them; from then on they alone are the
// mounted set, as the copy records of the call, and the day's list is written at the end of
// the date instead of after every shot.
struct TzMountedIndexes {
    TzCarrierDayAllocation* day = nullptr;
    std::vector<int> atEnd;
    bool indexed = false;       // atEnd alone holds the mounted set
    std::size_t shotCount = 0;  // the day's shots in the shot list
    TzSharedText machineId, carrierId;  // shared by the day's shots
};

// What a run keeps by copy: the records made on first use, the date's states, the copies that
// left their carriers and the named uses. A call of its own makes them for itself; a walk over
// many dates keeps them from date to date, each date clearing only what the last one wrote,
// since every list here is as long as the mold manager's copies.
struct TzCopyWork {
    std::vector<TzCopyMoldGroup> molds;  // the index's, with what the runs work out on first use
    // By copy index, made on first use; the blocked copies of every shot point into it. A
    // copy's record is made once and never changes.
    std::shared_ptr<std::vector<TzMoldCopy>> copies = std::make_shared<std::vector<TzMoldCopy>>();
    std::vector<char> copyMade;
    std::vector<char> ofOwnMold;  // by copy, once made: its record's mold id is its group's
    std::vector<int> made;        // the copies made, in that order
    TzCopyStates table;
    TzReleasedCopies released;
    std::vector<std::vector<TzNamedUse>> namedUses;  // by copy
    std::vector<int> named;                          // the copies with named uses
    bool ready = false;                              // sized for the manager's copies
};

// The state of one call: what is fixed for the whole candidate, then the state of the date
// being allocated.
struct TzAllocationRun {
    const TzProblem& problem;
    const TzFactoryScheduleCand& candidate;
    const TqMoldManager& manager;
    // Interned (machine id, carrier id). The texts belong to the candidate, the problem or the
    // openings, which all outlive the call.
    std::vector<TzCarrierTexts> carriers;
    std::map<TzCarrierTexts, std::int32_t> carrierIndex;
    const TzAllocCopyIndex* index = nullptr;  // ownIndex, or one lent by the caller
    TzAllocCopyIndex ownIndex;
    TzCopyWork ownWork;
    TzCopyWork& work;  // ownWork, or a walk's
    std::vector<TzCopyMoldGroup>& molds;
    std::shared_ptr<std::vector<TzMoldCopy>>& copies;
    std::vector<char>& copyMade;
    std::vector<char>& ofOwnMold;
    std::vector<std::vector<TzNamedUse>>& namedUses;
    std::size_t madeBefore = 0;  // the copies the work had made before the run
    // The loads the run lists: those of the date's machine days when given (a run over one date),
    // else every machine day's; and the names of the dates after the run's (null when the
    // machine days listed are every date's), with the first of those dates.
    const std::vector<const TzMachineDay*>* dateDays = nullptr;
    const TzLaterCopyNames* later = nullptr;
    std::int32_t laterFrom = 0;
    // The names of days that the candidate leaves out, which all lie after its own (null for
    // none), with the first of their dates that counts.
    const TzLaterCopyNames* farLater = nullptr;
    std::int32_t farLaterFrom = 0;
    const TzProblemLookups* lookups = nullptr;  // a walk's; null where the run searches the problem
    // The caller's index of the configurations, for a run over one date without a walk's lookups:
    // its releases look their machine's configuration up there rather than in the whole problem.
    const TzMachineDayConfigIndex* configIndex = nullptr;
    // Which carriers of the openings list each copy, where a walk keeps that index: the copies
    // of the carriers the date does not configure are then placed as the date reads them.
    const TzMountedCopyIndex* listedCopies = nullptr;
    std::vector<TzShotEntry> shots;
    std::vector<std::int32_t> loadGroups;  // of the shots' mold quantities, -1 for a mold without copies
    std::vector<int> loadNames;            // the shots' named copies, -1 for an unknown one
    std::size_t nextShot = 0;
    TzCopyAllocation result;

    // The date being allocated.
    std::wstring date;
    TzSharedText dateText;  // the date, as the shots of the date share it
    const TzCarriedOpenings* openings = nullptr;
    bool perDate = false;  // the openings were carried into the date, not read from the log
    TzCopyStates& table;
    std::vector<TzMountedIndexes> mounted;  // by carrier
    std::vector<char> stopsOnCarrier;       // by carrier: a stop holds one of its positions on the date
    TzShotScratch scratch;
    TzReleasedCopies& released;
    std::vector<const TzCrewRelease*> releases;  // the candidate's of the date, in its order
    std::vector<const TzCrewRelease*> queue;
    std::deque<std::wstring> releaseKeys;  // of the crew releases carried out, which holdings point at
    std::size_t nextRelease = 0;
    std::optional<std::int32_t> lastLimit;  // of the last carrying out of queued releases

    // Resuming and checkpoints: the record of the caller (null for none); the first cycle of the
    // date whose loads the run lists (a resumed run starts at its checkpoint's boundary); the
    // copies whose reservation the run weighed, with the weighing carrier; and the copies that
    // the date's loads from that first cycle on name as required, with their cycle and carrier.
    TzCopyAllocationResume* resume = nullptr;
    std::int32_t firstCycle = std::numeric_limits<std::int32_t>::min();
    std::vector<std::pair<int, std::int32_t>> weighed;
    std::vector<std::tuple<std::int32_t, int, std::int32_t>> dateNames;
    // What the shots read of the copies' states, for resumed runs that add releases before the
    // shift: the copies they read by name, and the mold groups whose every copy they scanned.
    std::vector<int> namedReads;
    std::vector<std::int32_t> scannedGroups;
    // How many leading entries of each of the three lists came sorted from the checkpoint.
    std::size_t sortedWeighed = 0;
    std::size_t sortedReads = 0;
    std::size_t sortedGroups = 0;
    bool captured = false;

    TzAllocationRun(const TzProblem& p, const TzFactoryScheduleCand& c, TzCopyWork* walked = nullptr)
        : problem(p),
          candidate(c),
          manager(p.factory.moldManager),
          work(walked != nullptr ? *walked : ownWork),
          molds(work.molds),
          copies(work.copies),
          copyMade(work.copyMade),
          ofOwnMold(work.ofOwnMold),
          namedUses(work.namedUses),
          table(work.table),
          released(work.released) {}
    TzAllocationRun(const TzAllocationRun&) = delete;
    TzAllocationRun& operator=(const TzAllocationRun&) = delete;
};

// The carrier's place among the interned carriers, -1 when it has none.
std::int32_t giKnownCarrier(const TzAllocationRun& run, const std::wstring& machineId, const std::wstring& carrierId) {
    const auto carrier = run.carrierIndex.find({machineId, carrierId});
    return carrier == run.carrierIndex.end() ? -1 : carrier->second;
}

std::int32_t giCarrier(TzAllocationRun& run, const std::wstring& machineId, const std::wstring& carrierId) {
    const std::int32_t known = giKnownCarrier(run, machineId, carrierId);
    if (known >= 0) return known;
    const auto carrier = static_cast<std::int32_t>(run.carriers.size());
    run.carrierIndex.emplace(std::pair<std::wstring_view, std::wstring_view>{machineId, carrierId}, carrier);
    run.carriers.emplace_back(machineId, carrierId);
    return carrier;
}

// The copies that the openings list on carriers, placed as the date first reads each: on the
// last carrier in key order that lists the copy's id, as reading every carrier's list in key
// order at the start of the date places it. A copy whose id the manager indexes under another
// copy is never named by a list.
struct TzListedCopyOpening final : TzCopyOpening {
    TzAllocationRun& run;
    const TzMountedCopyIndex& listed;
    // The carrier last found: the copies a carrier lists are mostly read one after another.
    const TzCarrierKey* lastHolder = nullptr;
    std::int32_t lastCarrier = -1;

    TzListedCopyOpening(TzAllocationRun& r, const TzMountedCopyIndex& l) : run(r), listed(l) {}
    void oOpen(std::size_t copy, TzCopyState& state) override;
};

const TzMachineDayConfigIndex* gConfigIndex(const TzAllocationRun& run) {
    return run.lookups != nullptr ? &run.lookups->gConfigs(run.problem) : run.configIndex;
}

// The first configuration of the machine on the run's date, or null.
const TzMachineDayConfig* gDateConfig(TzAllocationRun& run, const std::wstring& machineId) {
    return gMachineDayConfig(run.problem, gConfigIndex(run), run.date, machineId);
}

const TzMachineTopology* gTopology(const TzAllocationRun& run, const std::wstring& machineId) {
    return run.lookups != nullptr ? gIndexedTopology(run.lookups->gTopologies(run.problem), machineId)
                                  : gMachineTopology(run.problem, machineId);
}

int giKnownCopy(const int i, const std::wstring& instanceId) {
    if (i < 0) throw std::out_of_range("mold copy not found: " + std::string(instanceId.begin(), instanceId.end()));
    return i;
}

int giCopy(const TzAllocationRun& run, const std::wstring& instanceId) {
    return giKnownCopy(run.index->instanceIds.giFind(instanceId), instanceId);
}

TzMountedIndexes& gMounted(TzAllocationRun& run, std::int32_t carrier) {
    if (run.mounted.size() < run.carriers.size()) run.mounted.resize(run.carriers.size());
    return run.mounted[static_cast<std::size_t>(carrier)];
}

// The copy records of the calls before, by copy index. A solve allocates the copies of the same
// mold manager again and again, so a record whose texts still are its copy's serves again
// instead of being made anew; the texts never change once made, and the results that share
// them read them as their own.
thread_local std::vector<TzMoldCopy> tlAllocKeptCopies;

// The copy's record, made once per call: every list that names the copy shares its texts.
[[gnu::noinline]] void oMakeCopy(TzAllocationRun& run, std::size_t k) {
    const TqMold& mold = run.manager[static_cast<int>(k)];
    const std::int32_t group = run.index->moldOf[k];
    run.ofOwnMold[k] = group >= 0 && *run.molds[static_cast<std::size_t>(group)].moldId == mold.name;
    run.copyMade[k] = 1;
    run.work.made.push_back(static_cast<int>(k));
    if (k < tlAllocKeptCopies.size()) {
        const TzMoldCopy& kept = tlAllocKeptCopies[k];
        if (kept.instanceId == mold.instanceId && kept.moldId == mold.name) {
            (*run.copies)[k] = kept;
            if (run.ofOwnMold[k] && run.molds[static_cast<std::size_t>(group)].text.empty())
                run.molds[static_cast<std::size_t>(group)].text = kept.moldId;
            return;
        }
    }
    if (!run.ofOwnMold[k]) {
        (*run.copies)[k] = {mold.instanceId, mold.name};
    } else {
        TzSharedText& moldId = run.molds[static_cast<std::size_t>(group)].text;
        if (moldId.empty()) moldId = mold.name;
        (*run.copies)[k] = {mold.instanceId, moldId};
    }
}

// Keeps the records the call made for the calls after it.
void oKeepCopies(const TzAllocationRun& run) {
    const std::vector<TzMoldCopy>& copies = *run.copies;
    if (tlAllocKeptCopies.size() != copies.size()) tlAllocKeptCopies.resize(copies.size());
    for (std::size_t m = run.madeBefore; m < run.work.made.size(); ++m) {
        const auto k = static_cast<std::size_t>(run.work.made[m]);
        tlAllocKeptCopies[k] = copies[k];
    }
}

inline const TzMoldCopy& gCopy(TzAllocationRun& run, int i) {
    const auto k = static_cast<std::size_t>(i);
    if (!run.copyMade[k]) oMakeCopy(run, k);
    return (*run.copies)[k];
}

// A copy seen in a mounted list: when it is the manager's own copy its shared texts serve.
void oAdoptCopy(TzAllocationRun& run, int i, const TzMoldCopy& seen) {
    const auto k = static_cast<std::size_t>(i);
    if (run.copyMade[k]) return;
    const TqMold& mold = run.manager[i];
    if (seen.instanceId != mold.instanceId || seen.moldId != mold.name) return;
    const std::int32_t group = run.index->moldOf[k];
    run.ofOwnMold[k] = group >= 0 && *run.molds[static_cast<std::size_t>(group)].moldId == mold.name;
    (*run.copies)[k] = seen;
    run.copyMade[k] = 1;
    run.work.made.push_back(i);
}

// Writes a holding of the copy into a record that the list holding it has made in place.
void oWriteHolding(TzAllocationRun& run, TzCopyHolding& holding, int i, std::int32_t kind,
                   const std::wstring* releaseId, std::int32_t carrier) {
    holding.kind = kind;
    if (kind == 0) return;
    holding.copy = gCopy(run, i);
    if (releaseId != nullptr) holding.releaseId = *releaseId;
    holding.machineId = run.carriers[static_cast<std::size_t>(carrier)].first;
    holding.carrierId = run.carriers[static_cast<std::size_t>(carrier)].second;
}

void oSetHolding(TzCopyState& state, std::int32_t kind, std::int32_t carrier, std::int32_t shot = -1,
                 std::int32_t key = -1) {
    state.holdingKind = kind;
    state.holdingShot = shot;
    state.holdingKey = key;
    state.holdingCarrier = carrier;
}

// The shot id or release key of a holding; null for none.
const std::wstring* gHoldingReleaseId(const TzAllocationRun& run, const TzCopyState& state) {
    if (state.holdingKey >= 0) return &run.releaseKeys[static_cast<std::size_t>(state.holdingKey)];
    if (state.holdingShot < 0) return nullptr;
    return &run.mounted[static_cast<std::size_t>(state.holdingCarrier)]
                .day->shots[static_cast<std::size_t>(state.holdingShot)]
                .shotId;
}

void TzListedCopyOpening::oOpen(std::size_t copy, TzCopyState& state) {
    const std::wstring& instanceId = run.manager[static_cast<int>(copy)].instanceId;
    if (run.index->instanceIds.giFind(instanceId) != static_cast<int>(copy)) return;
    const TzCarrierKey* holder = listed.gLastHolder(instanceId);
    if (holder == nullptr) return;
    if (lastHolder == nullptr || *holder != *lastHolder) {
        lastCarrier = giCarrier(run, holder->first, holder->second);
        lastHolder = holder;
    }
    const std::int32_t carrier = lastCarrier;
    state.location = carrier;
    oSetHolding(state, kMounted, carrier);
}

// The place of the release key just added.
std::int32_t giLastKey(const TzAllocationRun& run) { return static_cast<std::int32_t>(run.releaseKeys.size()) - 1; }

// A copy leaves its carrier; its record is made now, for the blocked lists that will name it.
void oLeaveCarrier(TzAllocationRun& run, int i, std::int32_t releaseSlot, std::int64_t blockedUntilSlot) {
    gCopy(run, i);
    TzCopyState& state = run.table[static_cast<std::size_t>(i)];
    state.location = -1;
    state.releaseSlot = releaseSlot;
    state.blockedUntilSlot = blockedUntilSlot;
    run.released.oMark(run.index->rankOf[static_cast<std::size_t>(i)], {i, releaseSlot, blockedUntilSlot});
}

// Takes every copy equal to the given one off a carrier day's mounted list and its indexes.
void oEraseMounted(TzAllocationRun& run, TzCarrierDayAllocation& day, TzMountedIndexes& mounted,
                   const TzMoldCopy& copy) {
    if (mounted.indexed) {
        std::erase_if(mounted.atEnd, [&](int i) { return gCopy(run, i) == copy; });
        return;
    }
    std::size_t kept = 0;
    for (std::size_t k = 0; k < day.mountedAtEnd.size(); ++k) {
        if (day.mountedAtEnd[k] == copy) continue;
        if (kept != k) {
            day.mountedAtEnd[kept] = std::move(day.mountedAtEnd[k]);
            mounted.atEnd[kept] = mounted.atEnd[k];
        }
        ++kept;
    }
    day.mountedAtEnd.resize(kept);
    mounted.atEnd.resize(kept);
}

std::wstring gJoined(std::initializer_list<const std::wstring*> parts) {
    std::size_t size = parts.size();
    for (const std::wstring* part : parts) size += part->size();
    std::wstring text;
    text.reserve(size);
    bool first = true;
    for (const std::wstring* part : parts) {
        if (!first) text += L'|';
        text += *part;
        first = false;
    }
    return text;
}

// --- The whole call ---------------------------------------------------------------------

// The index as a caller holds it for the allocations it asks, with the lookups of the walks
// that it is lent to.
struct TzLentCopyIndex final : TzCopyAllocationIndex {
    TzAllocCopyIndex index;
    TzProblemLookups lookups;
};

// The run's index (its own unless the caller lent one) and its working state by copy, which a
// walk's runs size once, at its first date.
void oIndexCopies(TzAllocationRun& run, const TzAllocCopyIndex* lent) {
    const bool ready = run.work.ready;
    if (lent != nullptr) {
        run.index = lent;
        if (!ready) run.molds = run.index->molds;
    } else {
        // The run's own index serves no other call: its groups are taken rather than copied.
        oBuildCopyIndex(run.manager, run.ownIndex);
        run.index = &run.ownIndex;
        run.molds = std::move(run.ownIndex.molds);
    }
    run.madeBefore = run.work.made.size();
    if (ready) return;
    run.work.ready = true;
    const std::size_t count = run.manager.gMolds().size();
    run.namedUses.resize(count);
    run.copies->resize(count);
    run.copyMade.assign(count, 0);
    run.ofOwnMold.assign(count, 0);
}

// The copies of the mold in ascending instance id: the manager's list when it is in that order
// already (as copies are usually added), else a sorted copy kept for the call.
const std::vector<int>& gCopiesOfMold(TzAllocationRun& run, std::int32_t group) {
    static const std::vector<int> none;
    if (group < 0) return none;
    TzCopyMoldGroup& mold = run.molds[static_cast<std::size_t>(group)];
    if (!mold.checked) {
        const auto byRank = [&](int a, int b) {
            return run.index->rankOf[static_cast<std::size_t>(a)] < run.index->rankOf[static_cast<std::size_t>(b)];
        };
        mold.checked = true;
        mold.inOrder = std::is_sorted(mold.listed->begin(), mold.listed->end(), byRank);
        if (!mold.inOrder) {
            mold.sorted = *mold.listed;
            std::stable_sort(mold.sorted.begin(), mold.sorted.end(), byRank);
        }
    }
    return mold.inOrder ? *mold.listed : mold.sorted;
}

// The group of a mold id, -1 when the mold manager holds no copy of it.
std::int32_t giMoldGroup(const TzAllocationRun& run, const std::wstring& moldId) { return run.index->moldIds.giFind(moldId); }

// The loads the run lists as its shots, in allocation order, and for every copy a required name
// holds, the last load per date and carrier that names it. A run over one date lists the date's
// machine days alone and finds the names of the dates after it in the run's later names.
void oIndexLoads(TzAllocationRun& run) {
    for (const int i : run.work.named) run.namedUses[static_cast<std::size_t>(i)].clear();
    run.work.named.clear();
    std::vector<const TzMachineDay*> every;
    if (run.dateDays == nullptr) {
        every.reserve(run.candidate.machineDays.size());
        for (const TzMachineDay& day : run.candidate.machineDays) every.push_back(&day);
    }
    const std::vector<const TzMachineDay*>& days = run.dateDays != nullptr ? *run.dateDays : every;
    const bool ofDate = run.dateDays != nullptr;
    std::vector<std::pair<const std::wstring*, std::int32_t>> arms;  // the carriers of one machine day
    std::vector<std::wstring_view> dates, machines;
    for (const TzMachineDay* day : days) {
        dates.push_back(day->date);
        machines.push_back(day->machineId);
    }
    const std::vector<std::int32_t> dateRanks = gTextRanks(dates);
    const std::vector<std::int32_t> machineRanks = gTextRanks(machines);
    std::size_t d = 0;
    for (const TzMachineDay* dayOf : days) {
        const TzMachineDay& day = *dayOf;
        const std::int32_t dateRank = dateRanks[d];
        const std::int32_t machineRank = machineRanks[d++];
        arms.clear();
        for (const TzCycleSlot& slot : day.cycleSlots) {
            // Before a resumed run's first cycle the date's loads are the checkpoint's, decided
            // already; a copy they alone name as required is reserved for no shot after it.
            if (ofDate && slot.cycleIndex < run.firstCycle) continue;
            for (std::size_t k = 0; k < slot.armLoads.size(); ++k) {
                const TzArmLoad& load = slot.armLoads[k];
                const TzShotOrder order{&day.date, slot.cycleIndex, &day.machineId, &load.armId, dateRank, machineRank, 0};
                // The loads of a cycle usually list the arms in the same order as the cycle before.
                auto arm = k < arms.size() && *arms[k].first == load.armId
                               ? arms.begin() + static_cast<std::ptrdiff_t>(k)
                               : std::find_if(arms.begin(), arms.end(), [&](const auto& a) { return *a.first == load.armId; });
                if (arm == arms.end()) arm = arms.insert(arms.end(), {&load.armId, giCarrier(run, day.machineId, load.armId)});
                const std::int32_t carrier = arm->second;
                std::size_t name = run.loadNames.size();  // the load's first named copy
                run.shots.push_back({order, &load, carrier, static_cast<std::uint32_t>(run.loadGroups.size()),
                                     static_cast<std::uint32_t>(run.loadNames.size())});
                for (const TzMoldQty& q : load.moldQtys) {
                    run.loadGroups.push_back(giMoldGroup(run, q.moldId));
                    for (const std::wstring& id : q.moldInstanceIds) run.loadNames.push_back(run.index->instanceIds.giFind(id));
                }
                for (const TzMoldQty& q : load.moldQtys) {
                    if (q.qAnyCopy) {
                        name += q.moldInstanceIds.size();
                        continue;
                    }
                    for (std::size_t n = 0; n < q.moldInstanceIds.size(); ++n) {
                        const int i = run.loadNames[name++];
                        if (i < 0) continue;  // a copy no one holds is never reserved
                        if (ofDate && run.resume != nullptr) run.dateNames.emplace_back(slot.cycleIndex, i, carrier);
                        std::vector<TzNamedUse>& uses = run.namedUses[static_cast<std::size_t>(i)];
                        if (uses.empty()) run.work.named.push_back(i);
                        const auto same = std::find_if(uses.begin(), uses.end(), [&](const TzNamedUse& use) {
                            return use.carrier == carrier && use.greatest.dateRank == dateRank;
                        });
                        // Loads of one carrier and date differ by their cycles alone.
                        if (same == uses.end()) uses.push_back({carrier, order});
                        else if (qShotBefore(same->greatest, order)) same->greatest = order;
                    }
                }
            }
        }
    }
    std::vector<std::wstring_view> armIds;
    armIds.reserve(run.carriers.size());
    for (const auto& [machineId, armId] : run.carriers) armIds.push_back(armId);
    const std::vector<std::int32_t> armRanks = gTextRanks(armIds);
    for (TzShotEntry& shot : run.shots) shot.order.armRank = armRanks[static_cast<std::size_t>(shot.carrier)];
    for (const int i : run.work.named)
        for (TzNamedUse& use : run.namedUses[static_cast<std::size_t>(i)])
            use.greatest.armRank = armRanks[static_cast<std::size_t>(use.carrier)];
    // A candidate of one machine day lists its loads in allocation order already.
    const auto qEarlier = [](const TzShotEntry& a, const TzShotEntry& b) { return qShotBefore(a.order, b.order); };
    if (!std::is_sorted(run.shots.begin(), run.shots.end(), qEarlier))
        std::stable_sort(run.shots.begin(), run.shots.end(), qEarlier);
}

// A later load on another carrier names the copy as required (on the shot's date only when
// asked).
bool qReservedElsewhere(TzAllocationRun& run, int i, std::int32_t carrier, const TzShotOrder& shot,
                        bool sameDate) {
    if (run.resume != nullptr) run.weighed.emplace_back(i, carrier);
    for (const TzNamedUse& use : run.namedUses[static_cast<std::size_t>(i)]) {
        if (use.carrier == carrier || !qShotBefore(shot, use.greatest)) continue;
        if (!sameDate || use.greatest.dateRank == shot.dateRank) return true;
    }
    // A run over one date holds the uses of that date alone; every later date's come after it.
    if (sameDate) return false;
    const TzCarrierView& view = run.carriers[static_cast<std::size_t>(carrier)];
    return (run.later != nullptr && run.later->qNamedElsewhere(i, run.laterFrom, view)) ||
           (run.farLater != nullptr && run.farLater->qNamedElsewhere(i, run.farLaterFrom, view));
}

// --- Crew releases ----------------------------------------------------------------------

TzCarrierDayAllocation* gCarrierDay(TzAllocationRun& run, const std::wstring& machineId, const std::wstring& carrierId) {
    const auto found = run.result.carrierDays.find({run.date, machineId, carrierId});
    return found == run.result.carrierDays.end() ? nullptr : &found->second;
}

void oNoteUnverified(TzAllocationRun& run, const TzCrewRelease& release, std::wstring message) {
    run.result.diagnostics.push_back({kReleaseUnverified, std::move(message),
                                      gJoined({&run.date, &release.machineId, &release.carrierId, &release.moldInstanceId}),
                                      TzTimingDiagnosticSeverity::Note});
}

// A shot of the date still to come loads the release's carrier in the cycle right after it.
bool qLoadedNextCycle(const TzAllocationRun& run, const TzCrewRelease& release) {
    const std::int64_t next = std::int64_t{release.afterCycle} + 1;
    for (std::size_t s = run.nextShot; s < run.shots.size(); ++s) {
        const TzShotOrder& order = run.shots[s].order;
        if (*order.date != run.date || order.cycleIndex > next) break;
        if (order.cycleIndex == next && *order.machineId == release.machineId && *order.armId == release.carrierId)
            return true;
    }
    return false;
}

bool qCompleteShotInCycle(const TzCarrierDayAllocation& day, std::int32_t cycleIndex) {
    return std::any_of(day.shots.begin(), day.shots.end(), [&](const TzAllocatedShot& shot) {
        return shot.sourceCycle && shot.sourceCycle->cycleIndex == cycleIndex &&
               shot.status == TzTimelineStatus::Complete;
    });
}

// Carries out, in queue order, the queued releases whose cycle lies before the limit: a
// release frees its copy only when the carrier really holds it, the machine works that day,
// the carrier is not loaded in the very next cycle, and on a synchronized-index machine the
// carrier completed the cycle. Anything else is noted and left undone.
void oCarryOutQueuedReleases(TzAllocationRun& run, std::int32_t limit) {
    for (; run.nextRelease < run.queue.size() && run.queue[run.nextRelease]->afterCycle < limit; ++run.nextRelease) {
        const TzCrewRelease& release = *run.queue[run.nextRelease];
        const int i = giCopy(run, release.moldInstanceId);
        TzCarrierDayAllocation* day = gCarrierDay(run, release.machineId, release.carrierId);
        const TzMachineDayConfig* config = gDateConfig(run, release.machineId);
        const TzMachineTopology* topology = gTopology(run, release.machineId);
        const std::int32_t carrier = giKnownCarrier(run, release.machineId, release.carrierId);
        const bool verified =
            day != nullptr && config != nullptr && config->qAvailable && carrier >= 0 &&
            run.table[static_cast<std::size_t>(i)].location == carrier && !qLoadedNextCycle(run, release) &&
            (topology == nullptr || topology->dispatchMode != TzDispatchMode::SynchronizedIndex ||
             qCompleteShotInCycle(*day, release.afterCycle));
        if (!verified) {
            oNoteUnverified(run, release,
                            L"The saved unmounting after cycle " + std::to_wstring(release.afterCycle) +
                                L" was not carried out.");
            continue;
        }
        const std::int64_t slot = std::int64_t{release.afterCycle} + 1;
        oLeaveCarrier(run, i, static_cast<std::int32_t>(slot), run.problem.moldTransferLagSlots + slot);
        run.releaseKeys.emplace_back(gTakeoffKey(release));
        oSetHolding(run.table[static_cast<std::size_t>(i)], kTakenOff, carrier, -1, giLastKey(run));
        oEraseMounted(run, *day, gMounted(run, carrier), gCopy(run, i));
        day->executedReleases.push_back(release);
    }
}

// A release before the shift, when the carrier's opening proves the copy is there and idle.
void oReleaseBeforeShift(TzAllocationRun& run, const TzCrewRelease& release) {
    if (!qCrewReleaseOpeningVerifiable(run.problem, release, run.perDate ? run.openings : nullptr)) {
        oNoteUnverified(run, release,
                        L"The saved crew release cannot be verified because this carrier's opening is unknown, so "
                        L"it has not been executed.");
        return;
    }
    const int i = giCopy(run, release.moldInstanceId);
    TzOpeningRelease done;
    done.release = release;
    done.copy = gCopy(run, i);
    done.unmounting =
        gResolvedMoldCycleRecipe(run.problem, done.copy.moldId, release.machineId, run.date, gConfigIndex(run))
            .cycleTimes.unmounting;
    const TzMachineDayConfig* config = gDateConfig(run, release.machineId);
    TzCarrierDayAllocation* day = gCarrierDay(run, release.machineId, release.carrierId);
    if (config != nullptr && config->qAvailable && day != nullptr) {
        if (run.perDate)
            done.stationId = run.openings->carriers.at({release.machineId, release.carrierId}).stationId;
        else if (day->openingState)
            done.stationId = day->openingState->stationId;
    }
    oLeaveCarrier(run, i, 1, 1);
    const std::int32_t carrier = giCarrier(run, release.machineId, release.carrierId);
    run.releaseKeys.emplace_back(gCrewReleaseKey(release));
    oSetHolding(run.table[static_cast<std::size_t>(i)], kReleasedBeforeShift, carrier, -1, giLastKey(run));
    if (day != nullptr) oEraseMounted(run, *day, gMounted(run, carrier), done.copy);
    run.result.openingReleases.push_back(std::move(done));
}

// --- One shot ---------------------------------------------------------------------------

struct TzShotWork {
    const TzShotEntry& entry;
    std::int32_t carrier;
    bool mayStop;          // a stop line holds a position of the carrier on the date
    std::optional<TzPositionKey> position;  // made only when mayStop
    bool positionStopped;
    TzAllocatedShot& shot;
    TzShotScratch& lists;
};

bool qTaken(const TzShotWork& work, int i) {
    return std::binary_search(work.lists.taken.begin(), work.lists.taken.end(), i);
}
void oTake(TzShotWork& work, int i) {
    work.lists.taken.insert(std::lower_bound(work.lists.taken.begin(), work.lists.taken.end(), i), i);
}

// The need of a mold id; ids of the same group are the same id, and only ids without copies
// are compared as texts.
std::int64_t& gNeed(TzShotWork& work, const std::wstring& moldId, std::int32_t group) {
    auto& need = work.lists.need;
    const auto found = std::find_if(need.begin(), need.end(), [&](const TzNeed& entry) {
        return entry.group == group && (group >= 0 || entry.moldId == &moldId || *entry.moldId == moldId);
    });
    if (found == need.end()) return need.push_back({&moldId, group, 0}), need.back().n;
    return found->n;
}

bool qStoppedAt(const TzAllocationRun& run, const TzShotWork& work, int i) {
    if (work.positionStopped) return true;
    const auto& copies = run.problem.stoppedPositions.stoppedCopies;
    if (!work.mayStop || copies.empty()) return false;
    const auto found = copies.find(run.manager[i].instanceId);
    return found != copies.end() && found->second.contains(*work.position);
}

void oShortOf(TzAllocationRun& run, TzShotWork& work, const std::wstring& moldId, std::int64_t qty,
              std::vector<std::wstring> names, const std::wstring& what) {
    work.shot.unallocatedMolds.push_back({moldId, static_cast<std::int32_t>(qty), std::move(names), false});
    const std::wstring cycle = std::to_wstring(work.entry.order.cycleIndex);
    oAddTimingDiagnostic(work.shot.status, work.shot.diagnostics, TzTimelineStatus::Incomplete, kCopyUnavailable,
                         kCopyUnavailableMessage,
                         gJoined({&run.date, work.entry.order.machineId, work.entry.order.armId, &cycle, &what}));
}

bool qHeldElsewhere(const TzCopyState& state, std::int32_t carrier) {
    return state.location >= 0 && state.location != carrier;
}

void oTakeNamedCopies(TzAllocationRun& run, TzShotWork& work) {
    const std::int32_t c = work.entry.order.cycleIndex;
    const std::int32_t* group = run.loadGroups.data() + work.entry.firstGroup;
    const int* named = run.loadNames.data() + work.entry.firstName;
    for (const TzMoldQty& q : work.entry.load->moldQtys) {
        const std::int32_t moldGroup = *group++;
        if (q.moldInstanceIds.empty()) {
            gNeed(work, q.moldId, moldGroup) += q.qty;
            continue;
        }
        for (const std::wstring& name : q.moldInstanceIds) {
            const int i = giKnownCopy(*named++, name);
            if (run.resume != nullptr) run.namedReads.push_back(i);
            const TzCopyState& state = run.table[static_cast<std::size_t>(i)];
            const bool here = state.location == work.carrier;
            const bool usable =
                !qTaken(work, i) &&
                (here || (state.qAvailable && state.location < 0 && state.blockedUntilSlot <= c &&
                          !(q.qAnyCopy && qReservedElsewhere(run, i, work.carrier, work.entry.order, true))));
            if (usable) {
                oTake(work, i);
                if (here) {
                    work.lists.retained.push_back(i);
                } else {
                    work.lists.added.push_back(i);
                    work.lists.holders.emplace_back(i, false);
                }
            } else if (q.qAnyCopy) {
                ++gNeed(work, q.moldId, moldGroup);
            } else {
                oShortOf(run, work, q.moldId, 1, {name}, name);
                if (qHeldElsewhere(state, work.carrier)) work.lists.holders.emplace_back(i, false);
            }
        }
    }
}

void oKeepOrRemoveMounted(TzAllocationRun& run, TzShotWork& work, const TzCarrierDayAllocation& day,
                          const TzMountedIndexes& mounted) {
    for (std::size_t k = 0; k < mounted.atEnd.size(); ++k) {
        const int i = mounted.atEnd[k];
        if (qTaken(work, i)) continue;
        // A copy listed as the mold manager holds it tells its mold's group.
        const std::wstring& moldId = mounted.indexed ? gCopy(run, i).moldId : day.mountedAtEnd[k].moldId;
        const std::int32_t own = run.index->moldOf[static_cast<std::size_t>(i)];
        const bool ownMold = mounted.indexed ? run.ofOwnMold[static_cast<std::size_t>(i)] != 0
                                             : own >= 0 && *run.molds[static_cast<std::size_t>(own)].moldId == moldId;
        std::int64_t& n = gNeed(work, moldId, ownMold ? own : giMoldGroup(run, moldId));
        if (n < 1 || qStoppedAt(run, work, i)) {
            work.lists.removed.push_back(i);
        } else {
            work.lists.retained.push_back(i);
            oTake(work, i);
            --n;
        }
    }
}

void oAddFreeCopies(TzAllocationRun& run, TzShotWork& work) {
    const std::int32_t c = work.entry.order.cycleIndex;
    auto& need = work.lists.need;
    // In mold id order: the groups are in that order already.
    std::sort(need.begin(), need.end(), [](const TzNeed& x, const TzNeed& y) {
        return x.group >= 0 && y.group >= 0 ? x.group < y.group : *x.moldId < *y.moldId;
    });
    std::vector<int>& free = work.lists.free;
    std::vector<int>& reserved = work.lists.reserved;
    for (TzNeed& entry : need) {
        const std::int64_t n = entry.n;
        if (n < 1) continue;
        const std::wstring& moldId = *entry.moldId;
        if (run.resume != nullptr && entry.group >= 0) run.scannedGroups.push_back(entry.group);
        const std::vector<int>& copies = gCopiesOfMold(run, entry.group);
        free.clear();
        reserved.clear();
        for (const int i : copies) {
            const TzCopyState& state = run.table[static_cast<std::size_t>(i)];
            if (qTaken(work, i) || !state.qAvailable || state.location >= 0 || state.blockedUntilSlot > c ||
                qStoppedAt(run, work, i))
                continue;
            (qReservedElsewhere(run, i, work.carrier, work.entry.order, false) ? reserved : free).push_back(i);
        }
        free.insert(free.end(), reserved.begin(), reserved.end());
        if (n <= static_cast<std::int64_t>(free.size())) {
            for (std::int64_t k = 0; k < n; ++k) {
                const int i = free[static_cast<std::size_t>(k)];
                oTake(work, i);
                work.lists.added.push_back(i);
                work.lists.holders.emplace_back(i, false);
            }
            continue;
        }
        oShortOf(run, work, moldId, n, {}, moldId);
        const std::vector<TzMoldQty>& qtys = work.entry.load->moldQtys;
        const bool anyCopy =
            std::any_of(qtys.begin(), qtys.end(), [&](const TzMoldQty& q) { return q.moldId == moldId && q.qAnyCopy; });
        for (const int i : copies) {
            if (qStoppedAt(run, work, i)) continue;
            const TzCopyState& state = run.table[static_cast<std::size_t>(i)];
            if (!anyCopy) {
                if (!qHeldElsewhere(state, work.carrier)) continue;
                work.lists.holders.emplace_back(i, false);
                break;
            }
            if (qTaken(work, i)) {
                work.lists.holders.emplace_back(i, true);
            } else if (qHeldElsewhere(state, work.carrier) || state.blockedUntilSlot > c) {
                work.lists.holders.emplace_back(i, false);
            }
        }
    }
}

std::vector<TzMoldCopy> gCopies(TzAllocationRun& run, const std::vector<int>& indexes) {
    std::vector<TzMoldCopy> copies(indexes.size());
    std::transform(indexes.begin(), indexes.end(), copies.begin(), [&](int i) -> const TzMoldCopy& { return gCopy(run, i); });
    return copies;
}

// Copy indexes in ascending instance id, equal ids keeping their order. With every id its own,
// the place in instance-id order decides alone.
void oSortByInstanceId(TzAllocationRun& run, std::vector<int>& indexes) {
    if (run.index->uniqueIds) {
        std::sort(indexes.begin(), indexes.end(), [&](int x, int y) {
            return run.index->rankOf[static_cast<std::size_t>(x)] < run.index->rankOf[static_cast<std::size_t>(y)];
        });
        return;
    }
    std::stable_sort(indexes.begin(), indexes.end(), [&](int x, int y) {
        return gCopy(run, x).instanceId.gText() < gCopy(run, y).instanceId.gText();
    });
}

// "scheduled|" candId "|" date "|" machine "|" arm "|" cycle, written into a text sized once.
void oScheduledShotId(std::wstring& id, const TzAllocationRun& run, const std::wstring& m, const std::wstring& a,
                      std::int32_t c) {
    constexpr std::wstring_view kHead = L"scheduled|";
    char digits[12];
    const auto cycleEnd = std::to_chars(digits, digits + sizeof digits, c).ptr;
    const std::wstring& candId = run.candidate.candId;
    const std::size_t cycleSize = static_cast<std::size_t>(cycleEnd - digits);
    id.resize(kHead.size() + candId.size() + run.date.size() + m.size() + a.size() + 4 + cycleSize);
    wchar_t* out = id.data();
    const auto put = [&](std::wstring_view part) { out = std::copy(part.begin(), part.end(), out); };
    put(kHead);
    for (const std::wstring* part : {&candId, &run.date, &m, &a}) {
        put(*part);
        *out++ = L'|';
    }
    std::copy(digits, cycleEnd, out);
}

void oAllocateShot(TzAllocationRun& run, const TzShotEntry& entry) {
    const std::wstring& m = *entry.order.machineId;
    const std::wstring& a = *entry.order.armId;
    const std::int32_t c = entry.order.cycleIndex;
    TzMountedIndexes& mounted = gMounted(run, entry.carrier);
    if (mounted.day == nullptr) throw std::out_of_range("no carrier day for a shot");
    TzCarrierDayAllocation& day = *mounted.day;
    // The copies' holdings point at the shot ids of the date, so the day's shots, sized for the
    // date beforehand, must not move.
    if (day.shots.size() == day.shots.capacity()) throw std::logic_error("carrier day shots not sized for the date");
    TzAllocatedShot& shot = day.shots.emplace_back();
    const auto shotPlace = static_cast<std::int32_t>(day.shots.size() - 1);
    shot.date = run.dateText;
    shot.machineId = mounted.machineId;
    shot.carrierId = mounted.carrierId;
    oScheduledShotId(shot.shotId, run, m, a, c);
    shot.sourceCycle = TzSourceCycle{run.dateText, c};
    shot.provisional = !day.mountedKnown;

    TzShotScratch& lists = run.scratch;
    lists.oClear();
    const auto& stoppedPositions = run.problem.stoppedPositions.stoppedPositions;
    const bool mayStop = run.stopsOnCarrier[static_cast<std::size_t>(entry.carrier)] != 0;
    TzShotWork work{entry, entry.carrier, mayStop, mayStop ? std::optional<TzPositionKey>{TzPositionKey{run.date, m, a, c}} : std::nullopt, false,
                    shot, lists};
    if (mayStop) {
        const auto stopped = stoppedPositions.find(*work.position);
        work.positionStopped = stopped != stoppedPositions.end() && stopped->second.qInStop;
    }

    oTakeNamedCopies(run, work);
    oKeepOrRemoveMounted(run, work, day, mounted);
    oAddFreeCopies(run, work);
    // The holdings as they stand before this shot moves any copy.
    shot.copyHolders.reserve(lists.holders.size());
    for (const auto& [i, takenHere] : lists.holders) {
        TzCopyHolding& holding = shot.copyHolders.emplace_back();
        const TzCopyState& state = run.table[static_cast<std::size_t>(i)];
        if (takenHere) oWriteHolding(run, holding, i, kMounted, &shot.shotId, work.carrier);
        else oWriteHolding(run, holding, i, state.holdingKind, gHoldingReleaseId(run, state), state.holdingCarrier);
    }

    shot.loadCopies.reserve(lists.retained.size() + lists.added.size());
    for (const int i : lists.retained) shot.loadCopies.push_back(gCopy(run, i));
    for (const int i : lists.added) shot.loadCopies.push_back(gCopy(run, i));
    if (shot.status == TzTimelineStatus::Complete) {
        shot.retained = gCopies(run, lists.retained);
        shot.removed = gCopies(run, lists.removed);
        oSortByInstanceId(run, lists.added);
        shot.added = gCopies(run, lists.added);
        for (const int i : lists.removed) {
            oLeaveCarrier(run, i, c, run.problem.moldTransferLagSlots + std::int64_t{c});
            oSetHolding(run.table[static_cast<std::size_t>(i)], kTakenOff, work.carrier, shotPlace);
        }
        for (const int i : lists.added) {
            TzCopyState& state = run.table[static_cast<std::size_t>(i)];
            state.location = work.carrier;
            oSetHolding(state, kMounted, work.carrier, shotPlace);
        }
        mounted.atEnd = lists.retained;
        mounted.atEnd.insert(mounted.atEnd.end(), lists.added.begin(), lists.added.end());
        oSortByInstanceId(run, mounted.atEnd);
        mounted.indexed = true;
    }
    shot.mountedAfter = mounted.indexed ? gCopies(run, mounted.atEnd) : day.mountedAtEnd;

    run.released.oListBlocked(shot.blockedCopies, run.copies, c);

    day.status = gReduceTimelineStatus(day.status, shot.status);
    day.diagnostics.insert(day.diagnostics.end(), shot.diagnostics.begin(), shot.diagnostics.end());
}

// --- One date ---------------------------------------------------------------------------

// Marks the carriers of which a stop line holds a position of the date, for themselves or for
// one of the copies, so that the shots of every other carrier skip the stop lookups.
void oMarkStoppedCarriers(TzAllocationRun& run) {
    run.stopsOnCarrier.assign(run.carriers.size(), 0);
    const auto mark = [&](const std::map<TzPositionKey, TzStopRef>& positions) {
        const TzPositionKey first{run.date, {}, {}, std::numeric_limits<std::int32_t>::min()};
        for (auto it = positions.lower_bound(first); it != positions.end() && it->first.date == run.date; ++it) {
            const std::int32_t carrier = giKnownCarrier(run, it->first.machineId, it->first.armId);
            if (carrier >= 0) run.stopsOnCarrier[static_cast<std::size_t>(carrier)] = 1;
        }
    };
    mark(run.problem.stoppedPositions.stoppedPositions);
    // A walk finds the date's carriers of copy stops among those it listed by date once, instead
    // of searching every stopped copy at every date.
    if (run.lookups != nullptr) {
        const std::vector<TzCarrierTexts>* ofDate = run.lookups->gCopyStopCarriers(run.problem, run.date);
        if (ofDate == nullptr) return;
        for (const TzCarrierTexts& texts : *ofDate) {
            const auto carrier = run.carrierIndex.find(texts);
            if (carrier != run.carrierIndex.end()) run.stopsOnCarrier[static_cast<std::size_t>(carrier->second)] = 1;
        }
        return;
    }
    for (const auto& [instanceId, positions] : run.problem.stoppedPositions.stoppedCopies) mark(positions);
}

void oOpenCarrierDay(TzAllocationRun& run, const TzMachineDayConfig& config, const TzMachineArm& arm) {
    const std::wstring& m = config.machineId;
    const std::wstring& a = arm.armId;
    // Configurations usually come in key order, so the end is tried first.
    auto& days = run.result.carrierDays;
    TzCarrierDayAllocation& day = days.try_emplace(days.end(), TzCarrierDayKey{run.date, m, a})->second;
    const auto opening = run.openings->carriers.find({m, a});
    const bool found = opening != run.openings->carriers.end();
    if (run.perDate) {
        if (!found) throw std::out_of_range("no carried opening for a carrier of the date");
        const TzCarriedOpening& carried = opening->second;
        day.openingKnown = carried.activeShotKnown && !carried.stationId.empty();
        day.openingState = carried.observedOpening;
    } else {
        day.openingKnown = false;
        day.openingState.reset();
        for (const TzCarrierOpeningState& state : config.carrierOpeningStates) {
            if (state.carrierId != a) continue;
            day.openingKnown = true;
            day.openingState = state;
        }
    }
    day.mountedKnown = found && opening->second.mountedKnown;
    const std::vector<TzMoldCopy> none;
    const std::vector<TzMoldCopy>& listed = found ? opening->second.mountedCopies : none;
    const std::int32_t carrier = giCarrier(run, m, a);
    std::vector<int> indexes;
    indexes.reserve(listed.size());
    for (const TzMoldCopy& copy : listed) {
        const int i = giCopy(run, copy.instanceId);
        oAdoptCopy(run, i, copy);
        TzCopyState& state = run.table[static_cast<std::size_t>(i)];
        state.location = carrier;
        oSetHolding(state, kMounted, carrier);
        indexes.push_back(i);
    }
    // Sorted by instance id, the copy indexes following their copies.
    std::vector<std::size_t> order(listed.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return listed[x].instanceId.gText() < listed[y].instanceId.gText();
    });
    TzMountedIndexes& mounted = gMounted(run, carrier);
    mounted.day = &day;
    mounted.machineId = m;
    mounted.carrierId = a;
    mounted.atEnd.clear();
    day.mountedAtOpening.clear();
    day.mountedAtOpening.reserve(order.size());
    for (const std::size_t k : order) {
        day.mountedAtOpening.push_back(listed[k]);
        mounted.atEnd.push_back(indexes[k]);
    }
    day.mountedAtEnd = day.mountedAtOpening;
    if (!day.mountedKnown) {
        oAddTimingDiagnostic(day.status, day.diagnostics, TzTimelineStatus::Incomplete, L"ALLOCATION_OPENING_UNKNOWN",
                             L"This carrier has no observed opening state.", gJoined({&run.date, &m, &a}));
    } else if (day.openingState && day.openingState->openingShotState != TzOpeningShotState::NoActiveShot) {
        TzAllocatedShot& shot = day.shots.emplace_back();
        shot.date = run.dateText;
        shot.machineId = mounted.machineId;
        shot.carrierId = mounted.carrierId;
        static const std::wstring kOpening = L"opening";
        shot.shotId = gJoined({&kOpening, &run.candidate.candId, &run.date, &m, &a});
        shot.mountedAfter = day.mountedAtOpening;
    }
}

// --- Checkpoints ------------------------------------------------------------------------

// Queued releases in the order they are carried out: by the cycle they follow, in list order.
void oSortQueue(std::vector<const TzCrewRelease*>& queue) {
    std::stable_sort(queue.begin(), queue.end(),
                     [](const TzCrewRelease* x, const TzCrewRelease* y) { return qCrewReleaseEarlier(*x, *y); });
}

// (copy, carrier) pairs.
using TzCopyCarriers = std::vector<std::pair<int, std::int32_t>>;

template <class T>
void oSortUnique(std::vector<T>& values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

// The same, where the first `sorted` values are sorted and unique already.
template <typename T>
void oSortUniqueAfter(std::vector<T>& values, std::size_t sorted) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(sorted);
    std::sort(middle, values.end());
    std::inplace_merge(values.begin(), middle, values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

// A carrier day as it stood at a checkpoint's boundary.
struct TzCarrierDayBoundary {
    std::size_t shots = 0;
    TzTimelineStatus status = TzTimelineStatus::Complete;
    std::size_t diagnostics = 0;
    std::size_t executedReleases = 0;
    std::vector<TzMoldCopy> mountedAtEnd;
};

// The shots before its boundary that a checkpoint holds at most: a search keeps one for each of
// its states, and the date's other machines may plan many.
constexpr std::size_t kCheckpointShotLimit = 16384;

// The run's state at the boundary, by the run's own places (carriers, copies, shots, keys).
struct TzAllocCheckpoint final : TzCopyAllocationCheckpoint {
    std::wstring date;
    std::wstring candId;
    std::int32_t boundary = 0;
    std::vector<std::pair<std::wstring, std::wstring>> carriers;  // (machine id, carrier id) by place
    std::vector<std::int32_t> keyOrder;  // the places in (machine id, carrier id) order
    TzCopyStates table;
    std::vector<TzMountedIndexes> mounted;                  // without their days
    std::vector<std::optional<TzCarrierDayBoundary>> days;  // by carrier, for those with a carrier day
    TzBlockedLog log;
    std::uint32_t firstLive = 0;
    std::vector<std::uint32_t> lastLeaving;
    std::vector<TzCrewRelease> beforeShift;  // the date's releases before the shift, in list order
    std::vector<TzCrewRelease> carriedOut;   // the queued releases carried out before the boundary, in order
    std::optional<std::int32_t> lastLimit;
    std::deque<std::wstring> releaseKeys;
    TzCopyCarriers weighed;     // the reservations weighed before the boundary
    TzCopyCarriers laterNames;  // the copies named as required at or after it
    std::vector<int> namedReads;               // the copies read by name before it, sorted
    std::vector<std::int32_t> scannedGroups;  // the mold groups scanned before it, sorted
    std::size_t diagnostics = 0;      // the allocation's own findings before the boundary
    std::size_t openingReleases = 0;  // the releases before the shift carried out by then
    TzCopyAllocation prefix;          // the shots before the boundary, while not lent
};

void oCapture(TzAllocationRun& run) {
    run.captured = true;
    std::size_t shots = 0;
    for (const auto& [key, day] : run.result.carrierDays) shots += day.shots.size();
    if (shots > kCheckpointShotLimit) return;
    auto made = std::make_shared<TzAllocCheckpoint>();
    TzAllocCheckpoint& point = *made;
    point.date = run.date;
    point.candId = run.candidate.candId;
    point.boundary = run.resume->captureBoundary;
    point.carriers.reserve(run.carriers.size());
    for (const auto& [machineId, carrierId] : run.carriers) point.carriers.emplace_back(machineId, carrierId);
    point.keyOrder.reserve(run.carriers.size());
    for (const auto& [texts, place] : run.carrierIndex) point.keyOrder.push_back(place);
    point.table = run.table;
    run.mounted.resize(run.carriers.size());
    point.mounted = run.mounted;
    point.days.resize(run.carriers.size());
    for (std::size_t k = 0; k < run.mounted.size(); ++k) {
        point.mounted[k].day = nullptr;
        point.mounted[k].shotCount = 0;
        const TzCarrierDayAllocation* day = run.mounted[k].day;
        if (day == nullptr) continue;
        point.days[k] = TzCarrierDayBoundary{day->shots.size(), day->status, day->diagnostics.size(),
                                             day->executedReleases.size(), day->mountedAtEnd};
    }
    point.log = *run.released.log;
    point.firstLive = run.released.firstLive;
    point.lastLeaving = run.released.lastLeaving;
    for (const TzCrewRelease* release : run.releases)
        if (release->afterCycle < 1) point.beforeShift.push_back(*release);
    for (std::size_t r = 0; r < run.nextRelease; ++r) point.carriedOut.push_back(*run.queue[r]);
    point.lastLimit = run.lastLimit;
    point.releaseKeys = run.releaseKeys;
    oSortUniqueAfter(run.weighed, run.sortedWeighed);
    oSortUniqueAfter(run.namedReads, run.sortedReads);
    oSortUniqueAfter(run.scannedGroups, run.sortedGroups);
    run.sortedWeighed = run.weighed.size();
    run.sortedReads = run.namedReads.size();
    run.sortedGroups = run.scannedGroups.size();
    point.weighed = run.weighed;
    point.namedReads = run.namedReads;
    point.scannedGroups = run.scannedGroups;
    for (const auto& [cycle, copy, carrier] : run.dateNames)
        if (cycle >= point.boundary) point.laterNames.emplace_back(copy, carrier);
    oSortUnique(point.laterNames);
    point.diagnostics = run.result.diagnostics.size();
    point.openingReleases = run.result.openingReleases.size();
    run.resume->made = std::move(made);
}

// Calls visit(k, day) for every place k that had a carrier day at the checkpoint's boundary, in
// key order, with the carrier's day in `days` (null where it has none): one walk over both,
// where looking each carrier up would cost the date's carriers at every run.
template <typename TzCarrierDays, typename TzVisit>
void oVisitBoundaryDays(TzCarrierDays& days, const TzAllocCheckpoint& point, TzVisit&& visit) {
    auto found = days.begin();
    for (const std::int32_t place : point.keyOrder) {
        const auto k = static_cast<std::size_t>(place);
        if (!point.days[k]) continue;
        const auto& [machineId, carrierId] = point.carriers[k];
        const auto key = std::tie(point.date, machineId, carrierId);
        while (found != days.end() && std::tie(found->first.date, found->first.machineId, found->first.carrierId) < key)
            ++found;
        const bool qFound = found != days.end() &&
                            std::tie(found->first.date, found->first.machineId, found->first.carrierId) == key;
        visit(k, qFound ? &found->second : nullptr);
    }
}

// Whether a run over the candidate would carry out before the boundary the same releases as
// the checkpoint's run, but for releases before the shift listed after all of the checkpoint's
// (`extra` gets them, in list order); `queue` gets the date's queued releases in carrying-out
// order.
bool qSameReleasesBefore(const TzAllocationRun& run, const TzAllocCheckpoint& point,
                         std::vector<const TzCrewRelease*>& queue, std::vector<const TzCrewRelease*>& extra) {
    std::size_t before = 0;
    for (const TzCrewRelease* listed : run.releases) {
        const TzCrewRelease& release = *listed;
        if (release.afterCycle >= 1) {
            queue.push_back(&release);
            continue;
        }
        if (before >= point.beforeShift.size()) {
            extra.push_back(&release);
            continue;
        }
        if (!(release == point.beforeShift[before])) return false;
        ++before;
    }
    if (before != point.beforeShift.size()) return false;
    oSortQueue(queue);
    const std::size_t done = point.carriedOut.size();
    if (queue.size() < done) return false;
    for (std::size_t r = 0; r < done; ++r)
        if (!(*queue[r] == point.carriedOut[r])) return false;
    // The next one was not due before the boundary.
    return done == queue.size() || !point.lastLimit || queue[done]->afterCycle >= *point.lastLimit;
}

// Whether the required names from the boundary on weigh on no reservation that a shot before
// it weighed: a copy named or no longer named by a carrier other than one that weighed it.
bool qSameReservationsBefore(const TzAllocationRun& run, const TzAllocCheckpoint& point) {
    TzCopyCarriers later;
    later.reserve(run.dateNames.size());
    for (const auto& [cycle, copy, carrier] : run.dateNames) later.emplace_back(copy, carrier);
    oSortUnique(later);
    TzCopyCarriers changed;
    std::set_symmetric_difference(later.begin(), later.end(), point.laterNames.begin(), point.laterNames.end(),
                                  std::back_inserter(changed));
    for (const auto& [copy, carrier] : changed) {
        auto weighed = std::lower_bound(point.weighed.begin(), point.weighed.end(),
                                        std::pair<int, std::int32_t>{copy, std::numeric_limits<std::int32_t>::min()});
        for (; weighed != point.weighed.end() && weighed->first == copy; ++weighed)
            if (weighed->second != carrier) return false;
    }
    return true;
}

// Whether a release before the shift that the checkpoint's run did not carry out would have
// left everything before the boundary as it is, so that carrying it out at the boundary gives
// what carrying it out at the opening gives: the copy is still where the opening mounted it,
// and nothing before the boundary read it or its carrier (no shot on the carrier, no release
// carried out there or of the copy, no shot naming the copy or scanning its mold's copies).
// It must also be verifiable, since the note of one that is not would go before the shots'.
// The run's table must be the checkpoint's.
bool qReleasedUnread(TzAllocationRun& run, const TzAllocCheckpoint& point, const TzCrewRelease& release) {
    if (!qCrewReleaseOpeningVerifiable(run.problem, release, run.openings)) return false;
    const int i = run.index->instanceIds.giFind(release.moldInstanceId);
    const std::int32_t carrier = giKnownCarrier(run, release.machineId, release.carrierId);
    if (i < 0 || carrier < 0) return false;
    const TzCopyState& state = run.table[static_cast<std::size_t>(i)];
    if (state.location != carrier || state.holdingKind != kMounted || state.holdingShot >= 0 || state.holdingKey >= 0)
        return false;
    const auto k = static_cast<std::size_t>(carrier);
    if (k < point.days.size() && point.days[k] && point.days[k]->shots > 0) return false;
    if (k < point.mounted.size() && point.mounted[k].indexed) return false;
    for (const TzCrewRelease& done : point.carriedOut)
        if ((done.machineId == release.machineId && done.carrierId == release.carrierId) ||
            done.moldInstanceId == release.moldInstanceId)
            return false;
    if (std::binary_search(point.namedReads.begin(), point.namedReads.end(), i)) return false;
    const std::int32_t group = run.index->moldOf[static_cast<std::size_t>(i)];
    return group < 0 || !std::binary_search(point.scannedGroups.begin(), point.scannedGroups.end(), group);
}

// Starts the run at the checkpoint of its resume record and lists the date's loads from the
// boundary on; false, the run then to be dropped, where the checkpoint does not serve.
bool qResumedAtCheckpoint(TzAllocationRun& run) {
    TzCopyAllocationResume& resume = *run.resume;
    if (resume.from == nullptr || resume.qLent) return false;
    TzAllocCheckpoint& point = static_cast<TzAllocCheckpoint&>(*resume.from);
    if (point.date != run.date || point.candId != run.candidate.candId) return false;
    std::vector<const TzCrewRelease*> queue, extra;
    if (!qSameReleasesBefore(run, point, queue, extra)) return false;
    // The checkpoint's places of carriers serve the run, which has none yet, listed in key order
    // as it indexed them.
    run.carriers.reserve(point.carriers.size());
    for (const auto& [machineId, carrierId] : point.carriers) run.carriers.emplace_back(machineId, carrierId);
    for (const std::int32_t place : point.keyOrder)
        run.carrierIndex.emplace_hint(run.carrierIndex.end(), run.carriers[static_cast<std::size_t>(place)], place);
    run.firstCycle = point.boundary;
    oIndexLoads(run);
    if (!qSameReservationsBefore(run, point)) return false;

    run.table = point.table;
    for (const TzCrewRelease* release : extra)
        if (!qReleasedUnread(run, point, *release)) return false;
    run.mounted = point.mounted;
    run.mounted.resize(run.carriers.size());
    run.result = std::move(point.prefix);
    point.prefix = {};
    resume.qLent = true;
    oVisitBoundaryDays(run.result.carrierDays, point, [&](std::size_t k, TzCarrierDayAllocation* day) {
        if (day == nullptr) throw std::out_of_range("a checkpoint's carrier day is missing");
        run.mounted[k].day = day;
    });
    run.released.log = std::make_shared<TzBlockedLog>(point.log);
    run.released.firstLive = point.firstLive;
    run.released.lastLeaving = point.lastLeaving;
    // The later shots' blocked copies name copies that left before the boundary.
    for (const TzBlockedSlot& entry : point.log.entries) gCopy(run, entry.copy);
    run.queue = std::move(queue);
    run.nextRelease = point.carriedOut.size();
    run.lastLimit = point.lastLimit;
    run.releaseKeys = point.releaseKeys;
    run.weighed = point.weighed;
    run.namedReads = point.namedReads;
    run.scannedGroups = point.scannedGroups;
    run.sortedWeighed = run.weighed.size();
    run.sortedReads = run.namedReads.size();
    run.sortedGroups = run.scannedGroups.size();
    oMarkStoppedCarriers(run);
    for (const TzCrewRelease* release : extra) oReleaseBeforeShift(run, *release);
    return true;
}

// Takes an allocation back to the checkpoint's boundary; false when it does not reach it.
bool qCutToBoundary(TzCopyAllocation& allocation, const TzAllocCheckpoint& point) {
    bool qReached = true;
    oVisitBoundaryDays(allocation.carrierDays, point, [&](std::size_t k, TzCarrierDayAllocation* found) {
        const TzCarrierDayBoundary& at = *point.days[k];
        if (found == nullptr || found->shots.size() < at.shots || found->diagnostics.size() < at.diagnostics ||
            found->executedReleases.size() < at.executedReleases)
            qReached = false;
        if (!qReached) return;
        TzCarrierDayAllocation& day = *found;
        day.shots.erase(day.shots.begin() + static_cast<std::ptrdiff_t>(at.shots), day.shots.end());
        day.status = at.status;
        day.diagnostics.erase(day.diagnostics.begin() + static_cast<std::ptrdiff_t>(at.diagnostics),
                              day.diagnostics.end());
        day.executedReleases.erase(day.executedReleases.begin() + static_cast<std::ptrdiff_t>(at.executedReleases),
                                   day.executedReleases.end());
        day.mountedAtEnd = at.mountedAtEnd;
    });
    if (!qReached) return false;
    if (allocation.diagnostics.size() < point.diagnostics || allocation.openingReleases.size() < point.openingReleases)
        return false;
    allocation.diagnostics.erase(allocation.diagnostics.begin() + static_cast<std::ptrdiff_t>(point.diagnostics),
                                 allocation.diagnostics.end());
    // A run resumed with releases of its own before the shift carried them out at the boundary.
    allocation.openingReleases.erase(
        allocation.openingReleases.begin() + static_cast<std::ptrdiff_t>(point.openingReleases),
        allocation.openingReleases.end());
    allocation.status = TzTimelineStatus::Complete;
    return true;
}

void oAllocateShots(TzAllocationRun& run);

// How many copies the openings list on the carriers of the date's configurations.
std::size_t gDateListings(const TzAllocationRun& run, const std::vector<const TzMachineDayConfig*>& configs) {
    std::size_t listings = 0;
    for (const TzMachineDayConfig* config : configs) {
        for (const TzMachineArm& arm : config->arms) {
            const auto opening = run.openings->carriers.find({config->machineId, arm.armId});
            if (opening != run.openings->carriers.end()) listings += opening->second.mountedCopies.size();
        }
    }
    return listings;
}

void oAllocateDate(TzAllocationRun& run, const std::wstring& date, const std::vector<const TzMachineDayConfig*>& configs) {
    run.date = date;
    run.dateText = date;
    run.lastLimit.reset();
    const std::vector<TqMold>& molds = run.manager.gMolds();
    // A list that names a copy the manager does not know refuses the date, which only reading
    // every list finds. Where the date's own carriers hold most of the listings, reading every
    // list costs about what the date reads of them anyway, and less than finding each copy's
    // holder as the date reads it.
    const bool qListedOnRead = run.perDate && run.listedCopies != nullptr &&
                               run.listedCopies->unknownListings == 0 &&
                               run.listedCopies->listings > 2 * gDateListings(run, configs);
    std::optional<TzListedCopyOpening> listedOpening;
    if (qListedOnRead) listedOpening.emplace(run, *run.listedCopies);
    run.table.oStartDate(molds, listedOpening ? &*listedOpening : nullptr);
    run.released.oClear(molds.size());
    run.mounted.assign(run.carriers.size(), {});
    run.queue.clear();
    run.nextRelease = 0;

    if (run.perDate && !qListedOnRead) {
        for (const auto& [key, opening] : run.openings->carriers) {
            const std::int32_t carrier = giCarrier(run, key.first, key.second);
            for (const TzMoldCopy& copy : opening.mountedCopies) {
                const int i = giCopy(run, copy.instanceId);
                oAdoptCopy(run, i, copy);
                TzCopyState& state = run.table[static_cast<std::size_t>(i)];
                state.location = carrier;
                oSetHolding(state, kMounted, carrier);
            }
        }
    }
    for (const TzMachineDayConfig* config : configs)
        for (const TzMachineArm& arm : config->arms) oOpenCarrierDay(run, *config, arm);
    oMarkStoppedCarriers(run);

    for (const TzCrewRelease* release : run.releases) {
        if (release->afterCycle >= 1) run.queue.push_back(release);
        else oReleaseBeforeShift(run, *release);
    }
    oSortQueue(run.queue);
    oAllocateShots(run);
    run.table.oEndOpening();
}

void oCloseAllocation(TzCopyAllocation& result) {
    for (const auto& [key, day] : result.carrierDays) {
        result.status = gReduceTimelineStatus(result.status, day.status);
        result.diagnostics.insert(result.diagnostics.end(), day.diagnostics.begin(), day.diagnostics.end());
    }
}

// The shots of the date from the next one on, then the releases still queued; a checkpoint is
// made before the first shot at or after the capture boundary (before the releases carried out
// ahead of it, which look at the loads of their next cycle).
void oAllocateShots(TzAllocationRun& run) {
    const std::wstring& date = run.date;
    // Each carrier day's shots are counted first, so that its list is sized once.
    // The date's shots follow one another from the next one on, all with the date's rank.
    std::size_t dateEnd = run.nextShot;
    if (dateEnd < run.shots.size() && *run.shots[dateEnd].order.date == date) {
        const std::int32_t rank = run.shots[dateEnd].order.dateRank;
        while (dateEnd < run.shots.size() && run.shots[dateEnd].order.dateRank == rank) ++dateEnd;
    }
    for (std::size_t s = run.nextShot; s < dateEnd; ++s) {
        TzMountedIndexes& mounted = gMounted(run, run.shots[s].carrier);
        if (mounted.day != nullptr) ++mounted.shotCount;
    }
    // A resumed run appends to shots it borrowed, a cycle or two at a time: their room grows by
    // half at least, so that the borrowed shots do not move at every run.
    for (TzMountedIndexes& mounted : run.mounted) {
        if (mounted.day == nullptr) continue;
        std::vector<TzAllocatedShot>& shots = mounted.day->shots;
        const std::size_t needed = shots.size() + mounted.shotCount;
        if (needed > shots.capacity()) shots.reserve(shots.empty() ? needed : std::max(needed, shots.capacity() * 3 / 2));
    }

    const bool qCapture = run.resume != nullptr && run.resume->captureBoundary >= 1 &&
                          run.resume->captureBoundary >= run.firstCycle;
    while (run.nextShot < dateEnd) {
        const TzShotEntry& entry = run.shots[run.nextShot];
        if (qCapture && !run.captured && entry.order.cycleIndex >= run.resume->captureBoundary) oCapture(run);
        oCarryOutQueuedReleases(run, entry.order.cycleIndex);
        run.lastLimit = entry.order.cycleIndex;
        ++run.nextShot;
        oAllocateShot(run, entry);
    }
    if (qCapture && !run.captured) oCapture(run);
    oCarryOutQueuedReleases(run, kEndOfDate);
    for (TzMountedIndexes& mounted : run.mounted)
        if (mounted.day != nullptr && mounted.indexed) mounted.day->mountedAtEnd = gCopies(run, mounted.atEnd);
}

// The candidate's crew releases of the date, in its order.
std::vector<const TzCrewRelease*> gDateReleases(const TzFactoryScheduleCand& candidate, const std::wstring& date) {
    std::vector<const TzCrewRelease*> releases;
    for (const TzCrewRelease& release : candidate.crewReleases)
        if (release.date == date) releases.push_back(&release);
    return releases;
}

TzCopyAllocation gClosedAllocation(TzAllocationRun& run) {
    oCloseAllocation(run.result);
    oKeepCopies(run);
    return std::move(run.result);
}

// What a walk keeps from date to date.
struct TzAllocWalkState final : TzCopyAllocationWalkState {
    TzAllocCopyIndex ownIndex;
    const TzAllocCopyIndex* index = nullptr;  // ownIndex, or one lent by the caller
    TzCopyWork work;
    TzLaterCopyNames later;
    const TzLaterCopyNames* farLater = nullptr;
    const std::wstring* farAfter = nullptr;
    TzProblemLookups ownLookups;
    const TzProblemLookups* lookups = nullptr;  // ownLookups, or those of a lent index
};

struct TzFarNames final : TzFarCopyNames {
    std::vector<TzMachineDay> machineDays;  // the texts the names point into
    TzLaterCopyNames names;
};

}  // namespace

TzCopyAllocation gAllocateMoldCopies(const TzProblem& problem, const TzFactoryScheduleCand& candidate) {
    TzAllocationRun run(problem, candidate);
    std::map<std::wstring, std::vector<const TzMachineDayConfig*>> dates;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) dates[config.date].push_back(&config);
    oIndexCopies(run, nullptr);
    oIndexLoads(run);
    for (const auto& [date, configs] : dates) {
        const TzCarriedOpenings openings = gMoldCopyOpenings(problem, date, false);
        run.openings = &openings;
        run.releases = gDateReleases(candidate, date);
        oAllocateDate(run, date, configs);
        run.openings = nullptr;
    }
    oCloseAllocation(run.result);
    oKeepCopies(run);
    return std::move(run.result);
}

std::shared_ptr<const TzCopyAllocationIndex> gCopyAllocationIndex(const TzProblem& problem) {
    auto index = std::make_shared<TzLentCopyIndex>();
    oBuildCopyIndex(problem.factory.moldManager, index->index);
    return index;
}

TzCopyAllocation gAllocateMoldCopiesForDate(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                            const std::wstring& /*date*/, const TzCarriedOpenings& openings,
                                            const TzCopyAllocationIndex* index, TzCopyAllocationResume* resume,
                                            const TzProblemDateIndex* dates,
                                            const TzMachineDayConfigIndex* configIndex) {
    const std::wstring& date = openings.date;
    const std::vector<const TzMachineDayConfig*> configs = gDateConfigs(problem, dates, date);
    if (configs.empty()) return {};
    std::vector<const TzMachineDay*> days;
    bool qLaterDays = false;
    for (const TzMachineDay& day : candidate.machineDays) {
        if (day.date == date) days.push_back(&day);
        else qLaterDays = qLaterDays || day.date > date;
    }
    // The later names are asked about the dates after this one alone: a candidate that ends with
    // the date (as a search over the date's machine days projects it) names nothing there, and
    // the names of its own date, which would cost every load of the date at every closing, are
    // never read.
    std::optional<TzLaterCopyNames> later;  // made with the first run's index
    const auto oStart = [&](TzAllocationRun& run) {
        oIndexCopies(run, index == nullptr ? nullptr : &static_cast<const TzLentCopyIndex*>(index)->index);
        if (!later && qLaterDays)
            later.emplace(candidate.machineDays, run.index->instanceIds, run.manager.gMolds().size(), &date);
        run.openings = &openings;
        run.perDate = true;
        run.configIndex = configIndex;
        run.resume = resume;
        run.date = date;
        run.dateText = date;
        run.dateDays = &days;
        if (later) {
            run.later = &*later;
            run.laterFrom = later->giFirstAfter(date);
        }
        run.releases = gDateReleases(candidate, date);
    };
    if (resume != nullptr) {
        resume->made.reset();
        TzAllocationRun run(problem, candidate);
        oStart(run);
        if (qResumedAtCheckpoint(run)) {
            ++resume->resumedRuns;
            oAllocateShots(run);
            return gClosedAllocation(run);
        }
        ++resume->wholeRuns;
    }
    TzAllocationRun run(problem, candidate);
    oStart(run);
    oIndexLoads(run);
    oAllocateDate(run, date, configs);
    return gClosedAllocation(run);
}

std::shared_ptr<const TzFarCopyNames> gFarCopyNames(const TzProblem& problem, std::vector<TzMachineDay> machineDays) {
    auto far = std::make_shared<TzFarNames>();
    far->machineDays = std::move(machineDays);
    TzAllocCopyIndex index;
    oBuildCopyIndex(problem.factory.moldManager, index);
    far->names = TzLaterCopyNames(far->machineDays, index.instanceIds, problem.factory.moldManager.gMolds().size());
    return far;
}

TzCopyAllocationWalk::TzCopyAllocationWalk(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                           const std::wstring* from, const TzCopyAllocationIndex* index,
                                           const TzFarCopyNames* far, const std::wstring* farAfter)
    : problem_(problem), candidate_(candidate) {
    auto state = std::make_unique<TzAllocWalkState>();
    if (index != nullptr) {
        const auto* lent = static_cast<const TzLentCopyIndex*>(index);
        state->index = &lent->index;
        state->lookups = &lent->lookups;
    } else {
        oBuildCopyIndex(problem.factory.moldManager, state->ownIndex);
        state->index = &state->ownIndex;
        state->lookups = &state->ownLookups;
    }
    state->later = TzLaterCopyNames(candidate.machineDays, state->index->instanceIds,
                                    problem.factory.moldManager.gMolds().size(), from);
    if (far != nullptr) {
        state->farLater = &static_cast<const TzFarNames*>(far)->names;
        state->farAfter = farAfter;
    }
    state_ = std::move(state);
}

TzCopyAllocationWalk::~TzCopyAllocationWalk() = default;

TzCopyAllocation TzCopyAllocationWalk::gAllocateDate(const TzCarriedOpenings& openings,
                                                     const std::vector<const TzMachineDayConfig*>& configs,
                                                     const std::vector<const TzMachineDay*>& machineDays,
                                                     const std::vector<const TzCrewRelease*>& crewReleases,
                                                     const TzMountedCopyIndex* copies) {
    if (configs.empty()) return {};
    TzAllocWalkState& state = static_cast<TzAllocWalkState&>(*state_);
    TzAllocationRun run(problem_, candidate_, &state.work);
    oIndexCopies(run, state.index);
    run.openings = &openings;
    run.perDate = true;
    run.date = openings.date;
    run.dateText = openings.date;
    run.dateDays = &machineDays;
    run.later = &state.later;
    run.laterFrom = state.later.giFirstAfter(openings.date);
    if (state.farLater != nullptr) {
        run.farLater = state.farLater;
        run.farLaterFrom = std::max(state.farLater->giFirstAfter(openings.date),
                                    state.farLater->giFirstAfter(*state.farAfter));
    }
    run.lookups = state.lookups;
    run.listedCopies = copies;
    run.releases = crewReleases;
    oIndexLoads(run);
    oAllocateDate(run, openings.date, configs);
    return gClosedAllocation(run);
}

std::shared_ptr<TzCopyAllocationCheckpoint> gCopiedCopyAllocationCheckpoint(const TzCopyAllocationCheckpoint& checkpoint) {
    const auto& point = static_cast<const TzAllocCheckpoint&>(checkpoint);
    bool qWhole = true;
    oVisitBoundaryDays(point.prefix.carrierDays, point,
                       [&](std::size_t, const TzCarrierDayAllocation* day) { qWhole = qWhole && day != nullptr; });
    return qWhole ? std::make_shared<TzAllocCheckpoint>(point) : nullptr;
}

void oReturnCopyAllocationLoan(TzCopyAllocationResume& resume, TzCopyAllocation& allocation) {
    if (!resume.qLent) return;
    resume.qLent = false;
    auto& point = static_cast<TzAllocCheckpoint&>(*resume.from);
    if (qCutToBoundary(allocation, point)) point.prefix = std::move(allocation);
    else resume.from.reset();
    allocation = {};
}

std::shared_ptr<TzCopyAllocationCheckpoint> gKeptCopyAllocationCheckpoint(TzCopyAllocationResume& resume,
                                                                          TzCopyAllocation& allocation) {
    if (resume.made == nullptr) {
        oReturnCopyAllocationLoan(resume, allocation);
        return resume.from;
    }
    std::shared_ptr<TzCopyAllocationCheckpoint> made = std::move(resume.made);
    resume.made.reset();
    // The shots borrowed from the older checkpoint go on in the new one.
    if (resume.qLent) {
        resume.from.reset();
        resume.qLent = false;
    }
    auto& point = static_cast<TzAllocCheckpoint&>(*made);
    const bool qCut = qCutToBoundary(allocation, point);
    if (qCut) point.prefix = std::move(allocation);
    allocation = {};
    return qCut ? made : resume.from;
}
