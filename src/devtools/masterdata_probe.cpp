/*
 * Loads one workbook and prints the same facts in one of two forms, text or JSON, chosen by the
 * argument words. Both printers take the refusal text from one helper, and the exit status repeats
 * that helper's test.
 */
#include "devtools/masterdata_probe.h"

#include <iostream>
#include <string>

#include "devtools/cli_args.h"
#include "foundation/json_write.h"
#include "foundation/utf8.h"
#include "service/files/masterdata_load_refusal.h"
#include "service/host/version_document.h"
#include "workbook/masterdata_workbook.h"

namespace zarncli {
namespace {

// What "masterdata.load" would refuse the workbook with; empty where it gave molds and arms.
std::wstring gRefusal(const TqWorkbookData& data) {
    return data.molds.empty() || data.arms.empty() ? gWideFromUtf8(gMasterdataNoRowsMessage(data)) : std::wstring();
}

void oPrintProbeJson(std::wostream& out, const std::wstring& path, const TqWorkbookData& data) {
    // Set before the first count is written, because a stream formats numbers by its locale: with
    // digit grouping 1200 could come out as 1,200, which is not a JSON number.
    oUseJsonLocale(out);
    out << L"{\n  " << gJsonQuote(L"schema") << L": " << gJsonQuote(L"zarn.cli.masterdata-probe.v1") << L",\n  "
        << gJsonQuote(L"workbook") << L": " << gJsonQuote(path) << L",\n  " << gJsonQuote(L"moldCount") << L": "
        << data.molds.size() << L",\n  " << gJsonQuote(L"armCount") << L": " << data.arms.size() << L",\n  "
        << gJsonQuote(L"warnings") << L": [";
    // The separator goes before each entry but the first, so an empty list prints as [].
    for (std::size_t i = 0; i < data.warnings.size(); ++i) out << (i == 0 ? L"" : L", ") << gJsonQuote(data.warnings[i]);
    out << L"]";
    // The optional member brings its own leading comma, which keeps the document valid with or
    // without it.
    if (const std::wstring refusal = gRefusal(data); !refusal.empty()) {
        out << L",\n  " << gJsonQuote(L"refusal") << L": " << gJsonQuote(refusal);
    }
    out << L"\n}\n";
}

void oPrintProbeText(std::wostream& out, const std::wstring& path, const TqWorkbookData& data) {
    out << L"workbook: " << path << L"\n"
        << L"molds: " << data.molds.size() << L"\n"
        << L"arms: " << data.arms.size() << L"\n"
        << L"warnings: " << data.warnings.size() << L"\n";
    for (const std::wstring& warning : data.warnings) out << L"  " << warning << L"\n";
    if (const std::wstring refusal = gRefusal(data); !refusal.empty()) out << L"refusal: " << refusal << L"\n";
}

}  // namespace

int oRunMasterdataProbe(int count, const wchar_t* const* words) {
    // The path printed is the word as given, not the loader's own form of it.
    const std::wstring path = gRequiredPathArg(count, words, 3, L"<workbook.xlsx>");
    const TqWorkbookData data = TqDataLoader::gLoadWorkbook(path);
    if (qJsonArg(count, words)) {
        oPrintProbeJson(std::wcout, path, data);
    } else {
        oPrintProbeText(std::wcout, path, data);
    }
    // The same condition as in gRefusal. The two must stay alike, or the exit status and the
    // printed refusal would disagree.
    return data.molds.empty() || data.arms.empty() ? 1 : 0;
}

}  // namespace zarncli
