// `layout bench` words and the built-in sample it solves by default.
#include "devtools/layout_bench.h"

#include <gtest/gtest.h>

#include "devtools/layout_sample.h"
#include "factory/factory.h"
#include "foundation/utf8.h"
#include "support/dev_case_texts.h"
#include "support/error_text.h"
#include "support/temp_folder.h"

namespace zarncli {
namespace layout_bench_test {
namespace {

TEST(LayoutSample, FillsTheFactoryWithOneArmOneMachineAndSevenMolds) {
    const TqCliSampleLayout sample = gSampleLayout();
    EXPECT_EQ(sample.arm.model, L"Sample-2600");
    EXPECT_EQ(sample.arm.spiders, sample.arm.gDefaultSpiders());
    // One quantity for each of the three molds; 2 + 2 + 3 gives the seven molds that the request
    // places.
    EXPECT_EQ(sample.quantities, (std::vector<std::int32_t>{2, 2, 3}));
    ASSERT_EQ(sample.molds.size(), 3u);
    EXPECT_EQ(sample.molds[1].name, L"Box B");
    EXPECT_EQ(sample.molds[1].footprintZUm, 610000);
    EXPECT_EQ(sample.molds[2].weightKg, 45.0);

    // A stray mold put in on purpose. If the sample did not clear the factory, there would be
    // eight molds, the first name would appear three times and the request's indexes would start
    // at 1.
    theTqFactory.moldManager.oAdd(sample.molds[0]);  // cleared first
    const TqLayoutRequest request = gSampleLayoutRequest();
    EXPECT_EQ(theTqFactory.armSpecMaster.gSize(), 1);
    ASSERT_EQ(theTqFactory.machineManager.machines.size(), 1u);
    const TqMachine& machine = theTqFactory.machineManager.machines[0];
    EXPECT_EQ(machine.machineId, L"SampleMachine");
    ASSERT_EQ(machine.arms.size(), 1u);
    EXPECT_EQ(machine.arms[0].armId, L"A");
    EXPECT_EQ(request.arm, (TqArmRef{0, 0}));
    // Each copy is a mold of its own with its own index, so the request lists 0 to 6 and not the
    // three kinds.
    EXPECT_EQ(request.addITqMolds, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(request.begin.empty());
    EXPECT_TRUE(request.removeITqMolds.empty());
    std::vector<std::wstring> names;
    for (const TqMold& mold : theTqFactory.moldManager.molds) names.push_back(mold.name);
    // The copies of one kind stand next to each other, in the order of the sample's molds.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Box A", L"Box A", L"Box B", L"Box B", L"Box C", L"Box C", L"Box C"}));
}

TEST(LayoutBench, RepeatCountAndCaseWords) {
    const zarntest::TqTempFolder folder;
    zarntest::oWriteTestFile(folder / "one.json", zarntest::gOneBoxCaseText());
    zarntest::oWriteTestFile(folder / "two.json", zarntest::gOneBoxCaseText());
    const std::wstring dir = gWideFromUtf8(folder.path().string());
    const std::wstring one = gWideFromUtf8((folder / "one.json").string());
    struct Case {
        std::vector<std::wstring> words;  // after "layout bench"
        int repeat;
        std::vector<std::wstring> names;
    };
    const std::wstring sample(kBuiltInSampleCaseName);
    // Both words are optional: without a count it is 1000, and a count below one is raised to one.
    // `--json` is taken neither for a count nor, after a count, for a path, so the sample stays. A
    // folder gives one case per file, each named by its full path.
    const Case cases[] = {
        {{}, 1000, {sample}},
        {{L"50"}, 50, {sample}},
        {{L"0"}, 1, {sample}},
        {{L"-5"}, 1, {sample}},
        {{L"20", L"--json"}, 20, {sample}},
        {{L"--json"}, 1000, {sample}},
        {{L"20", one}, 20, {one}},
        {{dir}, 1000, {one, dir + L"/two.json"}},
    };
    for (const Case& c : cases) {
        // The function takes the whole command line and skips the first three words itself, so
        // they must be present even when nothing follows them.
        std::vector<const wchar_t*> words = {L"zarn-dev", L"layout", L"bench"};
        for (const std::wstring& word : c.words) words.push_back(word.c_str());
        // A value that no row expects, so a call that left the count unset would fail the check
        // below.
        int repeat = -1;
        const std::vector<TqCliLayoutCase> read = gBenchCases(static_cast<int>(words.size()), words.data(), repeat);
        EXPECT_EQ(repeat, c.repeat) << words.size();
        std::vector<std::wstring> names;
        for (const TqCliLayoutCase& layoutCase : read) names.push_back(layoutCase.name);
        EXPECT_EQ(names, c.names) << words.size();
    }
    // The words after a count are a case path, options included.
    const std::vector<const wchar_t*> unit = {L"zarn-dev", L"layout", L"bench", L"20", L"--unit", L"in"};
    int repeat = 0;
    EXPECT_EQ(zarntest::gErrorText([&] { gBenchCases(6, unit.data(), repeat); }), "could not open case file");
    // The command line can't ask for zero solves, since its 0 becomes 1; a direct call can, and is
    // refused rather than reporting times over no runs.
    EXPECT_EQ(zarntest::gErrorText([] { oRunBenchCase(gSampleBenchCase(), 0, false); }),
              "a bench case needs at least one solve");
}

}  // namespace
}  // namespace layout_bench_test
}  // namespace zarncli
