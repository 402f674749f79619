/*
 * Solves one named case at a time and packs the result with the context needed to judge it. For
 * most cases the fixture text is read, parsed into a request, settings and a new factory, and
 * solved through the entry the case picks; the recovery case branches off before any parsing. Work
 * steps are the difference of one shared counter read before and after the solve, so other solving
 * in between would be counted too. The scratch library comes into being only when a document
 * carries the prism token.
 */
#include "support/layout_e2e_cases.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "devtools/q4_fixtures.h"
#include "devtools/q4_runs.h"
#include "factory/factory.h"
#include "factory/layout_case.h"
#include "foundation/sha256.h"
#include "foundation/utf8.h"
#include "geometry/geometry_library.h"
#include "layout/entry/layout_entries.h"
#include "layout/entry/layout_solver.h"
#include "layout/entry/tq_solver.h"
#include "layout/memo/layout_answer_bytes.h"
#include "layout/memo/layout_memo.h"
#include "layout/options/layout_options.h"
#include "layout_state/layout_thread_state.h"
#include "support/archive_builder.h"

namespace zarntest {
namespace {

// From the support folder's absolute path, not __FILE__: a compiler cache may hand the compiler
// a relative source path, and the tests do not run in the folder it is relative to.
const std::filesystem::path kFixtureDir =
    std::filesystem::path(ZARN_TEST_SUPPORT_DIR).parent_path() / "layout" / "fixtures" / "e2e";

// A library folder that belongs to this process and goes with it.
struct TqScratchLibrary {
    std::filesystem::path dir;
    TqScratchLibrary() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zarn_e2e_library_XXXXXX").string();
        // mkdtemp writes the real folder name over the X characters in place, so pattern must be
        // writable and holds the final path afterwards.
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("could not make the library folder");
        dir = pattern;
        // Must happen before the first store into the library; the last argument replaces a value
        // already set, so an inherited library path is not used.
        setenv("ZARN_GEOMETRY_LIBRARY_DIR", pattern.c_str(), 1);
    }
    ~TqScratchLibrary() {
        // The error_code overload reports failure without throwing, since an exception leaving a
        // destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

// The L prism of the generated case, stored once in that folder.
const std::string& gLPrismAssetId() {
    // Declared before id so that the folder and the variable exist when the initializer below
    // stores the archive. Both statics are set up once, so later calls return the same id.
    static const TqScratchLibrary library;
    static const std::string id = [] {
        const zarncli::TqLPrismDefinition definition{
            400000, zarncli::TqNotchQuadrant::negativeXNegativeZ, 450000, 350000, 900000, 700000};
        bool qPresent = false;
        return zarncli::gAddGeometryLibraryArchive(gGeometryArchiveBytes(gGeneratedArchiveParts(definition)), qPresent)
            ->assetId;
    }();
    return id;
}

std::string gDocumentText(const std::string& name) {
    std::ifstream in(kFixtureDir / name, std::ios::binary);
    if (!in) throw std::runtime_error("could not open case document " + name);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string token = "@lPrismAssetId@";
    // Only the first token is replaced, and a document without one never creates the library
    // folder.
    if (const std::size_t at = text.find(token); at != std::string::npos)
        text.replace(at, token.size(), gLPrismAssetId());
    return text;
}

std::string gSha256Text(const std::string& bytes) {
    TqSha256State state;
    oSha256Update(state, bytes.data(), bytes.size());
    return zarncli::gSha256Hex(gSha256Digest(state));
}

TqE2eAnswer gSolveRecovery() {
    const zarncli::TqQ4PerformanceFixture fixture = zarncli::gQ4PerformanceRecoveryFixture();
    TqE2eAnswer answer;
    // The same converted mold list is solved and kept in the context, so the answer is judged
    // against exactly what was solved.
    answer.context.molds = zarncli::gQ4PerformanceTableMolds(fixture.molds, true);
    answer.context.quantities = fixture.quantities;
    answer.context.arm = fixture.arm;
    answer.context.rules = fixture.options.ruleProfile;
    const std::uint64_t before = tqlayout::gLayoutWorkStepCount;
    answer.result = TqSolver::gSolveGreedyRoundPackConstrained(answer.context.molds, fixture.quantities, fixture.arm,
                                                               fixture.placementConstraints, fixture.options);
    answer.workSteps = tqlayout::gLayoutWorkStepCount - before;
    answer.digest = gUtf8FromWide(zarncli::gQ4PerformanceResultHash(answer.result));
    return answer;
}

}  // namespace

const std::vector<TqE2eCase>& gE2eCases() {
    // The pin of the first Box A and a free Box C on the lower spider.
    static const std::vector<TqPlacementConstraint> kPins = {{0, -1, 0, true, 0, 800000, kTqPlacementExact},
                                                             {4, -1, 90000, false, 0, 0, kTqPlacementFree}};
    // An empty mode keeps the one the document gives; the three sample entries with a mode share
    // one document and differ only in that mode.
    static const std::vector<TqE2eCase> cases = {
        {"sample_fast", "sample_2600.json", TqE2eEntry::solve, TqSearchMode::fast, {}},
        {"sample_balanced", "sample_2600.json", TqE2eEntry::solve, TqSearchMode::balanced, {}},
        {"sample_deep", "sample_2600.json", TqE2eEntry::solve, TqSearchMode::deep, {}},
        {"sample_load_400", "sample_2600_load_400.json", TqE2eEntry::solve, std::nullopt, {}},
        {"square_plates", "square_plates_1600.json", TqE2eEntry::solveLayout, std::nullopt, {}},
        {"sample_pinned", "sample_2600.json", TqE2eEntry::solveConstrained, std::nullopt, kPins},
        {"offset_risers", "offset_arm_risers.json", TqE2eEntry::solve, std::nullopt, {}},
        {"generated_l_prisms", "generated_l_prisms.json", TqE2eEntry::solve, std::nullopt, {}},
        {"staircase_recovery", "", TqE2eEntry::recoveryRoundPack, std::nullopt, {}},
    };
    return cases;
}

TqE2eAnswer gSolveE2eCase(const TqE2eCase& c) {
    // Comes first because this entry has no document name to open.
    if (c.entry == TqE2eEntry::recoveryRoundPack) return gSolveRecovery();
    TqFactory factory;
    TqSolverSettings settings;
    const TqLayoutRequest request =
        zarncli::gLayoutRequestFromJsonText(gDocumentText(c.document), &settings, nullptr, factory);
    // The override follows the parse, which is handed the same settings and could otherwise
    // replace it.
    if (c.mode) settings.searchProfile.mode = *c.mode;
    const TqMachine* machine = factory.machineManager.gMachine(request.arm.iTqMachine);
    if (machine == nullptr) throw std::runtime_error("case names no machine");
    // iArm is a position in this machine's own arm list, and at() throws when it is out of range;
    // the entry found there names the spec to look up.
    const TqArmSpec* arm =
        factory.armSpecMaster.gArmSpec(machine->arms.at(static_cast<std::size_t>(request.arm.iArm)).jTqArmSpec);
    if (arm == nullptr) throw std::runtime_error("case names no arm");

    TqE2eAnswer answer;
    answer.context.arm = *arm;
    answer.context.rules = settings.ruleProfile;
    answer.context.begin = request.begin;
    // The solve list is the starting placements that are not removed, in their order, followed by
    // the added molds. Starting with 3, 5, 7, removing 5 and adding 9 gives 3, 7, 9. A mold placed
    // twice is listed twice.
    for (const TqMoldPlacement& p : request.begin) {
        if (std::find(request.removeITqMolds.begin(), request.removeITqMolds.end(), p.iTqMold) ==
            request.removeITqMolds.end())
            answer.context.solveList.push_back(p.iTqMold);
    }
    answer.context.solveList.insert(answer.context.solveList.end(), request.addITqMolds.begin(),
                                    request.addITqMolds.end());
    // Keeps molds parallel to solveList: entry k of one describes entry k of the other.
    for (const std::int32_t i : answer.context.solveList) answer.context.molds.push_back(*factory.moldManager.gMold(i));

    // Read after parsing and context building, so their steps stay out of the count.
    const std::uint64_t before = tqlayout::gLayoutWorkStepCount;
    const TqLayoutSolver solver(factory);
    switch (c.entry) {
        case TqE2eEntry::solve: answer.result = solver.gSolve(request, &settings); break;
        case TqE2eEntry::solveConstrained:
            answer.result = solver.gSolveConstrained(request, c.constraints, &settings);
            break;
        default:
            // Each list entry stands for one copy, hence a quantity of 1 per mold. Only
            // solveLayout reaches this branch, as the recovery entry has already returned.
            answer.result = gSolveLayout(answer.context.molds, std::vector<int>(answer.context.molds.size(), 1), *arm,
                                         gLayoutOptionsFromSettings(settings));
            answer.context.solveList.clear();  // a solve on a mold list keeps no end state
            answer.context.begin.clear();
            break;
    }
    answer.workSteps = tqlayout::gLayoutWorkStepCount - before;
    answer.digest = gSha256Text(gLayoutAnswerBytes(answer.result));
    return answer;
}

void oSetE2eMemo(bool qOn) {
    // The zero budget is set even when the memo is to be on, so that answers kept from earlier
    // solves are dropped before the new budget applies.
    oSetLayoutMemoBudget(0, 4);
    if (qOn) oSetLayoutMemoBudget(std::uint64_t{1} << 28, 4);
}

}  // namespace zarntest
