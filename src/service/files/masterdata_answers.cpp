/*
 * Builds the answers to a masterdata load and save by appending JSON to one string, without
 * changing the state. Both answers open with the schema and share the code for generation and
 * fingerprint, so a client finds these in the same form in each.
 */
#include "service/files/masterdata_answers.h"

#include "service/files/arm_record_json.h"
#include "service/files/mold_record_json.h"
#include "service/layout_answer_json.h"
#include "service/serve_envelope.h"

namespace zarncli {

namespace {

// The last component of the workbook path: the client shows it, and the folders are its own.
std::wstring gSourceName(const std::wstring& path) {
    // Only a forward slash separates: "data/molds.xlsx" gives "molds.xlsx", and a path without one
    // comes back whole.
    const std::size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Opens the object and leaves it open, so it must come first and the caller adds the closing
// brace. The schema is not escaped and has to be a plain literal.
void oAppendSchema(std::string& out, const char* schema) {
    out += "{\"schema\":\"";
    out += schema;
    out += '"';
}

// Starts with a comma, so a member must already stand before it.
void oAppendGeneration(std::string& out, const TqServeMasterdataState& state) {
    out += ",\"generation\":";
    out += std::to_string(state.generation);
    out += ",\"fingerprint\":\"";
    out += gJsonEscape(state.fingerprint);
    out += '"';
}

}  // namespace

std::string gServeMasterdataSnapshotJson(const TqServeMasterdataState& state) {
    // About 600 bytes a mold record; growing by doubling from the start would copy the answer
    // of a large workbook many times over.
    std::string out;
    // An estimate, not a limit: 100 molds and 10 arms reserve 512 + 64000 + 3200 = 67712 bytes,
    // and a longer answer still grows.
    out.reserve(512 + state.data.molds.size() * 640 + state.data.arms.size() * 320);
    oAppendSchema(out, "zarn.desktop.masterdata.snapshot.v1");
    out += ",\"sourceName\":";
    out += gServeJsonString(gSourceName(state.data.workbookPath));
    oAppendGeneration(out, state);
    out += ",\"molds\":[";
    for (std::size_t i = 0; i < state.data.molds.size(); ++i) {
        if (i > 0) out += ',';
        oAppendServeMoldJson(out, state.data.molds[i], true);
    }
    out += "],\"arms\":[";
    for (std::size_t i = 0; i < state.data.arms.size(); ++i) {
        if (i > 0) out += ',';
        oAppendServeArmJson(out, state.data.arms[i]);
    }
    out += "],\"warnings\":";
    out += gServeWarningsJson(state.data.warnings);
    out += '}';
    return out;
}

std::string gServeMasterdataSaveJson(const TqServeMasterdataState& state,
                                     const std::vector<std::wstring>& editWarnings) {
    std::string out;
    oAppendSchema(out, "zarn.desktop.masterdata.save.v1");
    out += ",\"saved\":true";
    oAppendGeneration(out, state);
    out += ",\"warnings\":";
    if (editWarnings.empty()) {
        out += gServeWarningsJson(state.data.warnings);
    } else {
        // The state is const and keeps its own list, so the two lists are joined in a copy, made
        // only when there are edit warnings to add.
        std::vector<std::wstring> warnings = state.data.warnings;
        warnings.insert(warnings.end(), editWarnings.begin(), editWarnings.end());
        out += gServeWarningsJson(warnings);
    }
    out += '}';
    return out;
}

}  // namespace zarncli
