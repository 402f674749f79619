/*
 * Reads cases of the default schedule library for the quantity suites and passes single request
 * frames to a serve host in process. The three senders are stacked: one builds the minified text,
 * the next lets the host answer it, and the last unwraps the answer. The case readers end in the
 * same fixture loader, but the dispatch readers ask the file system first, so an absent file fails
 * with their text before the loader runs.
 */
#include "selfcheck/schedule/quantity/quantity_frames.h"

#include <filesystem>
#include <stdexcept>

#include "devtools/layout_cases.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "selfcheck/schedule/fixtures/named_case_fixture.h"
#include "service/layout_result_json.h"

namespace zarncli {
namespace {

// Whether the named file stands in the default case folder; a failing status query throws the
// file system's own error.
bool qQuantityLibraryFileExists(const std::wstring& fileName) {
    const std::filesystem::path path =
        std::filesystem::path(gUtf8FromWide(gDefaultScheduleCasesPath())) / gUtf8FromWide(fileName);
    return std::filesystem::exists(path);
}

}  // namespace

TqCliScheduleCase gYieldCaseFromLibrary(const std::wstring& caseName) {
    return gScheduleTestNamedCase(caseName + L".json");
}

TqCliScheduleCase gQuantityCaseFromLibrary(const std::wstring& fileName) { return gScheduleTestNamedCase(fileName); }

TqCliScheduleCase gDispatchFixtureCase(const std::wstring& caseName) {
    if (!qQuantityLibraryFileExists(caseName + L".json")) {
        throw std::runtime_error("missing dispatch fixture: " + gUtf8FromWide(caseName));
    }
    return gScheduleTestNamedCase(caseName + L".json");
}

TqCliScheduleCase gFrozenEditsDispatchCase() {
    const std::wstring fileName = L"e2a_frozen_edits.json";
    if (!qQuantityLibraryFileExists(fileName)) throw std::runtime_error("missing dispatch case e2a_frozen_edits.json");
    TqCliScheduleCase dispatchCase = gScheduleTestNamedCase(fileName);
    std::vector<TzMachineDayConfig>& configs = dispatchCase.problem.machineDayConfigs;
    // front() on an empty vector is undefined, so a case without machine days becomes an exception
    // first.
    if (configs.empty()) throw std::out_of_range("vector");
    // Copied by value before push_back, which may reallocate the vector and leave a reference to
    // its first element dangling.
    TzMachineDayConfig second = configs.front();
    second.machineId = L"1000B";
    configs.push_back(std::move(second));
    return dispatchCase;
}

// With method ping and params {} the pieces join to {"id":1,"method":"ping","params":{}}. Empty
// params would leave the member without a value, and a quote in the method is not escaped.
std::string gQuantityFrameText(std::string_view method, std::string_view params) {
    std::string frame = "{\"id\":1,\"method\":\"";
    frame += method;
    frame += "\",\"params\":";
    frame += params;
    frame += "}";
    return gServeJsonMinified(frame);
}

std::string gQuantityFrameAnswer(TqZarnServeHost& host, std::string_view method, std::string_view params) {
    return host.gHandle(gQuantityFrameText(method, params));
}

std::string gQuantityFrameResult(TqZarnServeHost& host, std::string_view method, std::string_view params) {
    const std::string answer = gQuantityFrameAnswer(host, method, params);
    // The error is looked up first and as optional, so that a refusal is reported with its whole
    // line and not as a missing result.
    if (!gJsonScopeText(answer, "error", '{', '}', false).empty()) throw std::runtime_error(answer);
    return gJsonScopeText(answer, "result", '{', '}', true);
}

}  // namespace zarncli
