/*
 * Runs the fixture script under the system Python as a child process, with the kind and target
 * path as arguments and any JSON spec on standard input. Both public writers go through one
 * helper, which turns a nonzero exit into a false result.
 */
#include "support/masterdata_workbooks.h"

#include <gtest/gtest.h>

#include "support/process_runner.h"

namespace zarntest {

namespace {

bool qRunFixtureScript(const std::string& kind, const std::filesystem::path& path, const std::string& input) {
    TqProcessRequest request;
    request.args = {std::string(ZARN_TEST_SUPPORT_DIR) + "/masterdata_fixtures.py", kind, path.string()};
    request.stdinBytes = input;
    const TqProcessResult result = gRunProcess("/usr/bin/python3", request);
    // ADD_FAILURE records the failure, with the script's error text, but does not end the test, so
    // the caller has to check the returned value before it opens the workbook.
    if (result.exitStatus != 0) {
        ADD_FAILURE() << "openpyxl masterdata " << kind << " failed: " << result.stderrText;
        return false;
    }
    return true;
}

}  // namespace

bool qWriteMasterdataWorkbook(const nlohmann::json& spec, const std::filesystem::path& path) {
    return qRunFixtureScript("spec", path, spec.dump());
}

nlohmann::json gEquipmentHeaderRow() {
    return {"Model",
            "StraightEnvelopeDiaMm",
            "StraightSpiderDiaMm",
            "StraightDeadHeightMm",
            "OffsetArmVertDiaMm",
            "OffsetArmSpiderDiaMm",
            "OffsetArmSpiderYMm",
            "OffsetArmHorzDiaMm",
            "OffsetArmRiserHeightMm",
            "MaxLoadWeightKg"};
}

bool qWriteMasterdataFixture(const std::string& kind, const std::filesystem::path& path) {
    return qRunFixtureScript(kind, path, "");
}

}  // namespace zarntest
