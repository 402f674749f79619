/*
 * Writes the version document in three shapes: plain text or indented JSON on the wide output
 * stream for the command line, and a one-line narrow response for the request protocol. The two
 * command-line forms walk the same schema table, so an entry added there shows in both. The
 * response has its own fixed member list and takes its build data from build_info.h.
 */
#include "service/host/version_document.h"

#include <iostream>
#include <string_view>

#include "build_info.h"
#include "foundation/json_write.h"
#include "service/serve_envelope.h"
#include "foundation/utf8.h"

namespace zarncli {
namespace {

constexpr const wchar_t* kProgramName = L"ZarnCli";

// The key serves as the label of the text form and as the member name of the JSON form, where it
// is written unescaped.
struct TqSchemaLine {
    const wchar_t* key;
    const wchar_t* schema;
};

// The schemas of the documents the command line writes, in the order both forms list them.
constexpr TqSchemaLine kCommandLineSchemas[] = {
    {L"layoutResultSchema", L"zarn.layout.result.v3"},
    {L"layoutBatchResultSchema", kLayoutBatchResultSchema},
    {L"layoutTestSchema", kLayoutTestSchema},
    {L"scheduleResultSchema", L"zarn.scheduler.schedule-result.v1"},
    {L"scheduleCheckResultSchema", L"zarn.scheduler.schedule-check-result.v1"},
};

std::string gQuoted(std::string_view text) { return "\"" + gJsonEscape(text) + "\""; }

}  // namespace

bool qJsonArg(int argc, const wchar_t* const* argv) {
    for (int i = 1; i < argc; ++i) {
        // Only a whole word counts: "--json=1" does not match, and null entries are passed over.
        if (argv[i] != nullptr && std::wstring_view(argv[i]) == L"--json") return true;
    }
    return false;
}

void oPrintVersion(int argc, const wchar_t* const* argv) {
    std::wostream& out = std::wcout;
    if (!qJsonArg(argc, argv)) {
        out << kProgramName << L' ' << kZarnVersion << L'\n';
        out << L"packagedHost: true\n";
        for (const TqSchemaLine& line : kCommandLineSchemas) out << line.key << L": " << line.schema << L'\n';
        return;
    }
    oUseJsonLocale(out);
    out << L"{\n";
    out << L"  \"schema\": \"zarn.cli.version.v1\",\n";
    out << L"  \"name\": " << gJsonQuote(kProgramName) << L",\n";
    out << L"  \"version\": " << gJsonQuote(kZarnVersion) << L",\n";
    // No comma here: each schema line writes the comma before itself, so the table can grow or
    // shrink without breaking the JSON.
    out << L"  \"packagedHost\": true";
    for (const TqSchemaLine& line : kCommandLineSchemas) {
        out << L",\n  \"" << line.key << L"\": " << gJsonQuote(line.schema);
    }
    out << L"\n}\n";
}

std::string gServeVersionSuccess(const std::string& idText) {
    std::string out;
    out.reserve(idText.size() + 1024);
    out += "{\"id\":";
    // The id goes in as it stands, so it must already be JSON text, such as 7 or a string with its
    // quotes.
    out += idText;
    out += ",\"result\":{\"schema\":\"zarn.cli.version.v1\",\"name\":\"ZarnCli\",\"version\":";
    out += gQuoted(gUtf8FromWide(kZarnVersion));
    out += ",\"api\":\"";
    out += kZarnServeApi;
    out += "\",\"buildId\":" + gQuoted(buildinfo::kBuildId);
    out += ",\"buildCommit\":" + gQuoted(buildinfo::kBuildCommit);
    out += ",\"buildDirty\":false";
    out += ",\"buildTimeUtc\":" + gQuoted(buildinfo::kBuildTimeUtc);
    out += ",\"desktopVersion\":" + gQuoted("0.8.21");
    out += ",\"buildLanguage\":" + gQuoted("en");
    out += ",\"targetPlatform\":" + gQuoted(buildinfo::kTargetPlatform);
    out += ",\"targetArchitecture\":" + gQuoted(buildinfo::kTargetArchitecture);
    // The two closing braces end the result and the response; the line feed is added by the code
    // that writes frames.
    out +=
        ",\"packagedHost\":true"
        ",\"scheduleSnapshotSchema\":\"zarn.schedule.snapshot.v1\""
        ",\"schedulePreviewSchema\":\"zarn.schedule.preview.v1\""
        ",\"scheduleApplySchema\":\"zarn.schedule.apply.v1\""
        ",\"layoutEditAssessmentSchema\":\"zarn.layout.edit-assessment.v1\""
        ",\"layoutEditTransactionSchema\":\"zarn.layout.edit-transaction.v1\""
        ",\"layoutEditRecoverySchema\":\"zarn.layout.edit-recovery.v1\""
        ",\"scheduleLayoutSchema\":\"zarn.schedule.layout-inspection.v1\"}}";
    return out;
}

}  // namespace zarncli
