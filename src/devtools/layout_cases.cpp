/*
 * Reads layout case documents into records ready to solve, with the results they expect, and finds
 * the default case folders. A path is expanded into a sorted file list, the process-wide factory
 * is cleared once, and each file is then read into it. Within a case the request comes first,
 * because it yields the mold index list that the expectations are mapped through. Expected values
 * are looked up by offset among an object's own members, so a key of the same name at another
 * depth is not picked up.
 */
#include "devtools/layout_cases.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "devtools/cli_files.h"
#include "factory/factory.h"
#include "factory/layout_case.h"
#include "foundation/json_reader.h"
#include "foundation/json_scanners.h"
#include "foundation/length_text.h"
#include "foundation/utf8.h"

namespace zarncli {
namespace {

// The own members of one object value of a text that has been read as valid JSON.
struct TqObjectMembers {
    // A view, not a copy: the member offsets count into this text, so its buffer must outlive the
    // record.
    std::string_view text;
    std::vector<TqServeJsonMember> members;

    // The value offset of the first member named `key`, or kJsonNpos.
    std::uint64_t gValueOffset(std::string_view key) const {
        for (const TqServeJsonMember& member : members) {
            if (gJsonStringAt(text, member.keyOffset) == key) return member.value.begin;
        }
        return kJsonNpos;
    }
    // Serves callers that need the value's kind as well as its place. The pointer leads into
    // `members` and is good only while this record lives unchanged.
    const TqServeJsonMember* gpMember(std::string_view key) const {
        for (const TqServeJsonMember& member : members) {
            if (gJsonStringAt(text, member.keyOffset) == key) return &member;
        }
        return nullptr;
    }
};

// Parses the object a second time, now to collect its direct members. The callers first check that
// the value is an object.
TqObjectMembers gObjectMembers(const TqServeJsonReader& reader, const TqServeJsonValue& object) {
    TqObjectMembers out{reader.text, {}};
    std::uint64_t offset = object.begin;
    reader.gParseValue(offset, 1, &out.members);
    return out;
}

void oReadCount(const TqObjectMembers& object, std::string_view key, bool& qHas, std::int32_t& value) {
    // The flag is only ever raised here, so it must come in as false; a key that could not be read
    // leaves it so.
    if (qJsonIntAt(object.text, object.gValueOffset(key), key, value)) qHas = true;
}

// One length under its millimetre or its inch key, never both.
void oReadLength(const TqObjectMembers& object, std::string_view mmKey, std::string_view inchKey, bool& qHas,
                 std::int64_t& micrometres) {
    const std::uint64_t mm = object.gValueOffset(mmKey);
    const std::uint64_t inch = object.gValueOffset(inchKey);
    // Two keys for one length could contradict each other, so the pair is refused even when the
    // values agree.
    if (mm != kJsonNpos && inch != kJsonNpos) {
        throw std::runtime_error("use either " + std::string(mmKey) + " or " + std::string(inchKey) + ", not both");
    }
    if (mm != kJsonNpos) {
        qHas = qJsonLengthAt(object.text, mm, mmKey, TqLengthUnit::Millimetres, micrometres);
    } else if (inch != kJsonNpos) {
        // The key alone tells the unit, and the result is in micrometres either way: 1 under the
        // inch key is 25400.
        qHas = qJsonLengthAt(object.text, inch, inchKey, TqLengthUnit::Inches, micrometres);
    }
}

TqCliExpectedDiagnostic gExpectedDiagnostic(const TqObjectMembers& object) {
    // Starts from the defaults, mold index -1 and count 0. A diagnostic has no presence flags, so
    // whether a key was read is not recorded.
    TqCliExpectedDiagnostic diagnostic;
    qJsonStringAt(object.text, object.gValueOffset("code"), diagnostic.code);
    qJsonIntAt(object.text, object.gValueOffset("moldIndex"), "moldIndex", diagnostic.moldIndex);
    qJsonIntAt(object.text, object.gValueOffset("count"), "count", diagnostic.count);
    return diagnostic;
}

}  // namespace

TqCliLayoutExpect gLayoutExpectFromJsonText(std::string_view caseText) {
    TqCliLayoutExpect expect;
    const TqServeJsonReader reader{caseText};
    const TqObjectMembers root{caseText, reader.gRootMembers()};
    const TqServeJsonMember* const pExpect = root.gpMember("expect");
    // An "expect" that is not an object, such as a number, counts as absent: every flag stays
    // false.
    if (pExpect == nullptr || pExpect->value.kind != TqServeJsonKind::Object) return expect;
    expect.qHasExpect = true;

    // Offsets inside the nested object still count from the start of the document, which is why
    // the reads below take the whole case text.
    const TqObjectMembers object = gObjectMembers(reader, pExpect->value);
    if (qJsonStringAt(caseText, object.gValueOffset("algorithmContains"), expect.algorithmContains)) {
        expect.qHasAlgorithmContains = true;
    }
    if (qJsonStringAt(caseText, object.gValueOffset("resultCode"), expect.resultCode)) expect.qHasResultCode = true;
    if (qJsonBoolAt(caseText, object.gValueOffset("feasible"), expect.feasible)) expect.qHasFeasible = true;
    oReadCount(object, "requestedCount", expect.qHasRequestedCount, expect.requestedCount);
    oReadCount(object, "placedCount", expect.qHasPlacedCount, expect.placedCount);
    oReadCount(object, "upperPlacedCount", expect.qHasUpperPlacedCount, expect.upperPlacedCount);
    oReadCount(object, "lowerPlacedCount", expect.qHasLowerPlacedCount, expect.lowerPlacedCount);
    oReadLength(object, "offsetArmRiserHeightMm", "offsetArmRiserHeightIn", expect.qHasOffsetArmRiserHeight,
                expect.offsetArmRiserHeightUm);
    oReadLength(object, "minimumActualMm", "minimumActualIn", expect.qHasMinimumActual, expect.minimumActualUm);

    const TqServeJsonMember* const pDiagnostics = object.gpMember("diagnostics");
    if (pDiagnostics != nullptr && pDiagnostics->value.kind == TqServeJsonKind::Array) {
        // Set even for an empty array, so that expecting no diagnostics differs from saying
        // nothing about them. Items that are not objects are skipped.
        expect.qHasDiagnostics = true;
        for (const TqServeJsonValue& item : reader.gArrayItems(pDiagnostics->value)) {
            if (item.kind == TqServeJsonKind::Object) {
                expect.diagnostics.push_back(gExpectedDiagnostic(gObjectMembers(reader, item)));
            }
        }
    }
    return expect;
}

// Apply this once per case: a second pass would take the new factory indexes for positions and map
// them again.
void oMapLayoutExpectToGlobal(TqCliLayoutExpect& expect, const std::vector<std::int32_t>& globalMoldIndexes) {
    if (!expect.qHasDiagnostics) return;
    for (TqCliExpectedDiagnostic& diagnostic : expect.diagnostics) {
        // The sign is tested before the cast, which would turn -1 into a huge position. With the
        // list {7, 8}, index 1 becomes 8, while -1 and 2 stay.
        if (diagnostic.moldIndex >= 0 && static_cast<std::size_t>(diagnostic.moldIndex) < globalMoldIndexes.size()) {
            diagnostic.moldIndex = globalMoldIndexes[static_cast<std::size_t>(diagnostic.moldIndex)];
        }
    }
}

TqCliLayoutCase gLayoutCaseFromJsonText(std::string_view caseText, const std::wstring& name) {
    TqCliLayoutCase layoutCase;
    layoutCase.name = name;
    // Must run before the mapping below, as it fills globalMoldIndexes; the expectations are then
    // read from the same text.
    layoutCase.request =
        gLayoutRequestFromJsonText(caseText, &layoutCase.settings, &layoutCase.globalMoldIndexes, theTqFactory);
    layoutCase.expect = gLayoutExpectFromJsonText(caseText);
    oMapLayoutExpectToGlobal(layoutCase.expect, layoutCase.globalMoldIndexes);
    return layoutCase;
}

std::vector<std::filesystem::path> gLayoutCaseFilePaths(const std::wstring& path) {
    const std::filesystem::path root(gUtf8FromWide(path));
    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) return {root};
    std::vector<std::filesystem::path> paths;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(root)) {
        std::error_code entryError;
        // The error code keeps one unreadable entry from ending the listing; that entry is left
        // out.
        if (entry.is_regular_file(entryError) && entry.path().extension() == ".json") paths.push_back(entry.path());
    }
    // Directory order is unspecified. Sorting makes the reading order, and with it the order of
    // the results, repeatable.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::vector<TqCliLayoutCase> gLayoutCasesFromPath(const std::wstring& path, TqCaseFileFailure failure) {
    const std::vector<std::filesystem::path> paths = gLayoutCaseFilePaths(path);
    // Comes after the listing, so a folder that cannot be listed throws while the factory is still
    // untouched.
    theTqFactory.oClear();
    std::vector<TqCliLayoutCase> cases;
    cases.reserve(paths.size());
    for (const std::filesystem::path& file : paths) {
        oReadCaseFile(file, failure, [&cases](std::string_view bytes, const std::wstring& name) {
            cases.push_back(gLayoutCaseFromJsonText(bytes, name));
        });
    }
    if (cases.empty()) throw std::runtime_error("no json case files found");
    return cases;
}

std::wstring gFindCasesFolderUpward(std::wstring_view relative) {
    const std::filesystem::path wanted(gUtf8FromWide(relative));
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) return std::wstring(relative);
    for (;;) {
        // From /a/b the search for cli/cases tries /a/b/cli/cases, /a/b/Zarn/cli/cases, then the
        // same two under /a, and so on up.
        for (const std::filesystem::path& candidate : {folder / wanted, folder / "Zarn" / wanted}) {
            if (std::filesystem::is_directory(candidate, error)) return gWideFromUtf8(candidate.string());
        }
        const std::filesystem::path parent = folder.parent_path();
        // The root is its own parent, which ends the loop.
        if (parent == folder) return std::wstring(relative);
        folder = parent;
    }
}

// Searched anew on each call, so the answer follows the current directory.
std::wstring gDefaultLayoutCasesPath() { return gFindCasesFolderUpward(L"cli/cases"); }

std::wstring gDefaultScheduleCasesPath() { return gFindCasesFolderUpward(L"cli/cases/scheduler/regression"); }

}  // namespace zarncli
