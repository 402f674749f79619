#pragma once
// `masterdata probe`: loads a factory masterdata workbook with the loader the request service
// uses and reports how many molds, arm specifications and warnings it gave, as text or as the
// document "zarn.cli.masterdata-probe.v1". A workbook that cannot be read is not an error here:
// the loader turns it into warnings, and the exit status says whether layouts can use the book.
// Where it gave no mold or no arm, the report ends with what "masterdata.load" refuses it with.
namespace zarncli {

// Answers 0 when the workbook gave at least one mold and one arm, else 1; the report is
// printed in both cases.
int oRunMasterdataProbe(int count, const wchar_t* const* words);

}  // namespace zarncli
