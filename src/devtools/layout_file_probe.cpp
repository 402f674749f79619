/*
 * Turns command words into checked settings, loads the masterdata, solves one mold on the chosen
 * arm and hands the answer to the workbook writer. The argument, masterdata and target checks come
 * before the solve and report by throwing, while a failed save is reported through the return
 * value. One TqLayoutDoc carries the solved layout with the inputs it was solved from, and a copy
 * of the loaded workbook, narrowed to that doc's molds, goes to the writer beside it.
 */
#include "devtools/layout_file_probe.h"

#include <iostream>
#include <stdexcept>
#include <string_view>

#include "devtools/cli_args.h"
#include "foundation/utf8.h"
#include "layout/entry/layout_entries.h"
#include "settings/setting.h"
#include "workbook/layout_file.h"
#include "workbook/layout_workbook_target.h"
#include "workbook/masterdata_workbook.h"

namespace zarncli {
namespace {

constexpr const char* kUsage =
    "usage: ZarnCli.exe layoutfile probe <masterdata.xlsx> <out.xlsx> [--unit mm|in] [--language en|cn] "
    "[--arm-index N] [--draft]";

}  // namespace

int oRunLayoutFileProbe(int count, const wchar_t* const* words) {
    // The count is tested first so that words[3] and words[4] are read only when they exist. An
    // option in either place is refused: "probe book.xlsx --draft" has five words, and would
    // otherwise write to a file named "--draft".
    if (count < 5 || std::wstring_view(words[3]).starts_with(L"--") || std::wstring_view(words[4]).starts_with(L"--"))
        throw std::runtime_error(kUsage);
    const std::wstring masterdataPath = words[3];
    const std::wstring outputPath = words[4];
    const TqLengthUnit unit = gDisplayUnitArg(count, words);

    TqWorkbookData masterdata = TqDataLoader::gLoadWorkbook(masterdataPath);
    // The solve below takes molds[0] without a further check, and the default arm index 0 needs at
    // least one arm.
    if (masterdata.molds.empty() || masterdata.arms.empty())
        throw std::runtime_error("masterdata workbook has no molds or arms");
    std::wstring language = L"en";
    // The return value is ignored, so an absent option relies on the preset "en" still being
    // there.
    qArgValue(count, words, L"--language", language);
    if (language != L"en" && language != L"cn") throw std::runtime_error("--language must be en or cn");
    const bool qCn = language == L"cn";
    const bool qDraft = qHasArg(count, words, L"--draft");
    int armIndex = 0;
    std::wstring armWord;
    if (qArgValue(count, words, L"--arm-index", armWord)) {
        // The sign has to be settled here, because the cast to size_t below would turn -1 into a
        // huge index.
        if (!qTryParseWholeInt(armWord, armIndex) || armIndex < 0)
            throw std::runtime_error("--arm-index must be a non-negative integer");
    }
    // This also covers the default index. With three arms the indexes 0 to 2 pass and 3 is
    // refused.
    if (static_cast<std::size_t>(armIndex) >= masterdata.arms.size())
        throw std::runtime_error("--arm-index is outside the masterdata arm list");
    // The probe must not replace what is not a layout workbook (the masterdata workbook above
    // all): the target is judged before anything is solved or written.
    const std::wstring refusal = gLayoutWorkbookTargetRefusal(outputPath);
    if (!refusal.empty()) throw std::runtime_error(gUtf8FromWide(refusal));

    TqLayoutOptions options;
    options.qCn = qCn;
    // The reference points into masterdata, which therefore must not be changed before the report
    // reads the arm's model text at the end.
    const TqArmSpec& arm = masterdata.arms[static_cast<std::size_t>(armIndex)];
    TqLayoutResult result = gSolveLayout({masterdata.molds[0]}, {1}, arm, options);
    // The draft is made by overwriting a finished solve: two copies are requested although one was
    // solved, so a placed mold is reported as 1/2. This has to happen before the result is copied
    // into the doc.
    if (qDraft) {
        result.feasible = false;
        result.requestedCount = 2;
        result.reason = qCn ? L"布局未完成，不可用于装模。" : L"The layout is incomplete and is not eligible for mounting.";
    }

    TqLayoutDoc doc;
    doc.layoutName = qCn ? L"PELK 装模作业图" : L"Headless Mounting Sheet Probe";
    doc.documentId = L"layoutfile-probe";
    doc.documentRevision = L"1";
    doc.operationSequence = L"1";
    doc.armIndex = armIndex;
    // The quantity follows the requested count of the result, which a draft raises to 2.
    doc.quantities = {qDraft ? 2 : 1};
    doc.molds = {masterdata.molds[0]};
    // The whole arm list is kept although one arm was solved, so that armIndex still selects the
    // same arm.
    doc.arms = masterdata.arms;
    doc.options = options;
    doc.layout = result;
    doc.qHasArmSpecs = true;
    doc.qHasLayoutOptions = true;

    // The narrowing is done on a copy, which leaves masterdata complete for the mold count in the
    // report.
    TqWorkbookData saveData = masterdata;
    saveData.molds = doc.molds;
    saveData.arms = doc.arms;
    std::wstring error;
    bool qSaved = false;
    {
        // The inches flag is held just for the save; the inner block ends it before either message
        // is printed.
        const TqInchesFlagScope inches(unit == TqLengthUnit::Inches);
        qSaved = TqLayoutFile::gSaveWorkbook(outputPath, saveData, doc, error);
    }
    if (!qSaved) {
        std::wcerr << L"layoutfile probe save failed: " << error << L"\n";
        return 1;
    }
    std::wcout << L"masterdata: " << masterdataPath << L"\n"
               << L"masterdata molds: " << masterdata.molds.size() << L"\n"
               << L"masterdata arms: " << masterdata.arms.size() << L"\n"
               << L"output: " << outputPath << L"\n"
               << L"layout name: " << doc.layoutName << L"\n"
               << L"language: " << language << L"\n"
               << L"display unit: " << (unit == TqLengthUnit::Inches ? L"in" : L"mm") << L"\n"
               << L"arm: " << arm.gModelText() << L"\n"
               << L"feasible: " << (result.feasible ? L"true" : L"false") << L"\n"
               << L"placed: " << result.placedCount << L"/" << result.requestedCount << L"\n"
               << L"upper/lower: " << result.upperPlacedCount << L" / " << result.lowerPlacedCount
               << L"\n"
               << L"notes: " << result.notes.size() << L"\n"
               << L"saved: true\n";
    return 0;
}

}  // namespace zarncli
