#pragma once
// Why "masterdata.load" keeps nothing of a workbook that gave no mold or no arm rows, as its
// refusal says it and as the developer probe reports it: a fixed start that a client may match,
// and, where parts or sheets of the package are spelled with a namespace prefix, which ones and
// what gives the user a workbook the engine reads.
#include <string>

#include "workbook/masterdata_workbook.h"

namespace zarncli {

// "Masterdata workbook did not load mold and arm rows", followed, where the load noted prefixed
// parts or sheets, by ": " and the parts (by their names in the package) and then the sheets (by
// their names, product sheet first), each quoted as a JSON string with its root element, and the
// remedy. One of them alone reads "the part "xl/sharedStrings.xml" writes its elements with a
// namespace prefix (x:sst)"; more read "the part "xl/sharedStrings.xml" (x:sst) and the sheets
// "P" (x:worksheet) and "E" (x:worksheet) write their elements with a namespace prefix", the
// names of a kind listed as "a", "a and b" or "a, b and c". Well-formed UTF-8.
std::string gMasterdataNoRowsMessage(const TqWorkbookData& data);

}  // namespace zarncli
