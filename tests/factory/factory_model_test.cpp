/*
 * Exercises the mold and machine managers and the factory that holds them, mainly how identities
 * are given out and found again. Molds and machines are kept in the order added, and their
 * position is the index the lookups return. Repeated identities are stored as well, but a lookup
 * by identity answers with the first. Absence is reported as -1, a null pointer or an empty list,
 * never by throwing.
 */
#include <gtest/gtest.h>

#include "factory/factory.h"

namespace factory_model_test {
namespace {

// An empty instanceId asks the manager to make one up; a given one is kept by oAdd.
TqMold gMold(const std::wstring& name, const std::wstring& instanceId = L"") {
    TqMold mold;
    mold.name = name;
    mold.instanceId = instanceId;
    return mold;
}

std::vector<std::wstring> gInstanceIds(const TqMoldManager& manager) {
    std::vector<std::wstring> ids;
    for (const TqMold& mold : manager.gMolds()) ids.push_back(mold.instanceId);
    return ids;
}

TEST(MoldManager, AddNumbersCopiesPerNameAndKeepsFirstIdentity) {
    TqMoldManager manager;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(manager.oAdd(gMold(L"M100")), k);
    manager.oAdd(gMold(L"M200", L"given"));
    // This fifth mold keeps its repeated id, yet still counts under its name: the name lookup
    // returns 0, 1, 2 and 4, while the id lookup stays at 3.
    manager.oAdd(gMold(L"M100", L"given"));
    EXPECT_EQ(gInstanceIds(manager), (std::vector<std::wstring>{L"M100-1", L"M100-2", L"M100-3", L"given", L"given"}));
    EXPECT_EQ(manager.giTqMoldsByMoldId(L"M100"), (std::vector<int>{0, 1, 2, 4}));
    EXPECT_EQ(manager.gMoldByMoldId(L"M100"), manager.gMold(0));
    EXPECT_EQ(manager.giTqMold(L"given"), 3);
    EXPECT_EQ(manager.giTqMold(L"missing"), -1);
    EXPECT_TRUE(manager.giTqMoldsByMoldId(L"missing").empty());
    EXPECT_EQ(manager.gMoldByMoldId(L"missing"), nullptr);
    EXPECT_EQ(manager.gMold(-1), nullptr);
    EXPECT_EQ(manager.gMold(manager.gSize()), nullptr);
    EXPECT_FALSE(manager.qValidI(manager.gSize()));
}

TEST(MoldManager, UnnamedMoldsThroughAddAndSetMolds) {
    TqMoldManager manager;
    // Unnamed molds do not enter the name indexes, and added one by one both become TqMold-1; the
    // lookup then answers with the first.
    manager.oAdd(gMold(L""));
    manager.oAdd(gMold(L""));
    EXPECT_EQ(gInstanceIds(manager), (std::vector<std::wstring>{L"TqMold-1", L"TqMold-1"}));
    EXPECT_EQ(manager.giTqMold(L"TqMold-1"), 0);
    EXPECT_TRUE(manager.moldIdIndex.empty());
    EXPECT_TRUE(manager.moldIdIndexes.empty());

    // Setting a whole list does number unnamed molds onward. The named mold with a given id uses
    // up number 1 of its name, so the next A becomes A-2.
    manager.oSetMolds({gMold(L""), gMold(L"A", L"keep"), gMold(L""), gMold(L"A")});
    EXPECT_EQ(gInstanceIds(manager), (std::vector<std::wstring>{L"TqMold-1", L"keep", L"TqMold-2", L"A-2"}));
    manager.oSetMolds(manager.gMolds());  // its own list survives the clear
    EXPECT_EQ(manager.gSize(), 4);
    EXPECT_EQ(manager.giTqMold(L"A-2"), 3);
}

TEST(MoldManager, CopiesFromSpecAndAvailability) {
    struct Case {
        int moldCount;
        std::vector<std::wstring> ids;
        int keptCount;
    };
    // A count of 0 still yields one mold, whose moldCount becomes 1; a count of 3 yields three
    // molds that each keep 3.
    const Case cases[] = {{0, {L"M-1"}, 1}, {3, {L"M-1", L"M-2", L"M-3"}, 3}};
    for (const Case& c : cases) {
        TqMoldManager manager;
        // The spec's own id and its unavailability must not reach the copies: they are numbered
        // afresh and marked available.
        TqMold spec = gMold(L"M", L"replaced");
        spec.moldCount = c.moldCount;
        spec.qAvailable = false;
        manager.oAddCopiesFromSpec(spec);
        EXPECT_EQ(gInstanceIds(manager), c.ids);
        for (const TqMold& mold : manager.gMolds()) {
            EXPECT_EQ(mold.moldCount, c.keptCount);
            EXPECT_TRUE(mold.qAvailable);
        }
    }
    TqMoldManager manager;
    manager.oAdd(gMold(L"M"));
    TqMold off = gMold(L"M");
    off.qAvailable = false;
    manager.oAdd(off);
    EXPECT_EQ(manager.gAvailableCount(L"M"), 1);
    EXPECT_EQ(manager.gAvailableCount(L"other"), 0);

    // The index is emptied by hand to show that oRebuildIndex restores the lookups from the mold
    // list alone.
    manager.instanceIndex.clear();
    manager.oRebuildIndex();
    EXPECT_EQ(manager.giTqMold(L"M-2"), 1);
    EXPECT_EQ(manager.giTqMoldsByMoldId(L"M"), (std::vector<int>{0, 1}));
}

TEST(MachineManager, FirstIdentityWinsAndLookupsAnswerAbsence) {
    TqMachineManager manager;
    TqMachine first{L"M1", true, {{L"A", 0, 0}, {L"", 1, 2}}};
    TqMachine twin{L"M1", false, {}};
    EXPECT_EQ(manager.oAdd(first), 0);
    EXPECT_EQ(manager.oAdd(twin), 1);
    // A machine without an id is stored at position 2 but cannot be found by the empty id. An arm
    // with an empty id, by contrast, is found by gFindArm below.
    EXPECT_EQ(manager.oAdd(TqMachine{}), 2);
    EXPECT_EQ(manager.giTqMachine(L"M1"), 0);
    EXPECT_EQ(manager.giTqMachine(L"M9"), -1);
    EXPECT_EQ(manager.giTqMachine(L""), -1);
    EXPECT_EQ(manager.gMachine(L"M9"), nullptr);
    EXPECT_EQ(manager.gMachine(L"M1"), manager.gMachine(0));
    EXPECT_EQ(manager.gMachine(3), nullptr);
    EXPECT_EQ(manager.gMachine(-1), nullptr);

    const TqMachine& m = *manager.gMachine(0);
    EXPECT_EQ(m.gArmCount(), 2);
    EXPECT_EQ(m.gFindArm(L"A")->iArm, 0);
    EXPECT_EQ(m.gFindArm(L"")->iArm, 1);
    EXPECT_EQ(m.gFindArm(L"B"), nullptr);

    // With the order swapped the unavailable twin comes first and now owns the id M1.
    manager.oSetMachines({twin, first});
    EXPECT_EQ(manager.giTqMachine(L"M1"), 0);
    EXPECT_FALSE(manager.gMachine(0)->qAvailable);
}

TEST(Factory, EmptinessIgnoresNameAndClearEmptiesAll) {
    TqFactory factory;
    // The name does not count as content, yet oClear removes it too.
    factory.name = L"Plant";
    EXPECT_TRUE(factory.qEmpty());
    factory.armSpecMaster.oAdd(TqArmSpec{});
    EXPECT_FALSE(factory.qEmpty());
    factory.moldManager.oAdd(gMold(L"M"));
    factory.machineManager.oAdd(TqMachine{L"X", true, {}});
    factory.oClear();
    EXPECT_TRUE(factory.qEmpty());
    EXPECT_TRUE(factory.name.empty());
    // The lookup must miss as well, which shows that the index was cleared together with the list.
    EXPECT_EQ(factory.moldManager.giTqMold(L"M-1"), -1);
    EXPECT_TRUE(theTqFactory.qEmpty());
}

}  // namespace
}  // namespace factory_model_test
