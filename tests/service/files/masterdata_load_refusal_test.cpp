// The message of a load that gave no mold or no arm rows, for every way the parts and sheets
// spelled with a namespace prefix can come together: none, one part or one sheet, several of a
// kind, parts with sheets, and names that need escaping or are not UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/files/masterdata_load_refusal.h"

namespace masterdata_load_refusal_test {
namespace {

// Runs a table of workbook descriptions through zarncli::gMasterdataNoRowsMessage and compares
// each result with a full expected sentence. The expected text is glued from four shared fragments
// plus the literal middle that names the items, so a change of wording is made once here while
// order, plurals and punctuation stay spelled out per case.
const std::string kStart = "Masterdata workbook did not load mold and arm rows";
// Starts with its own comma because it follows either the closing parenthesis of a lone item or
// the plural verb phrase.
const std::string kReads =
    ", which the engine does not read; saving the workbook once in a spreadsheet program writes it in the form the "
    "engine reads";
// Used when parts and sheets together come to exactly one; the element name then follows this
// phrase instead of the item's name.
const std::string kOne = " writes its elements with a namespace prefix";
// Chosen by the total, not per kind: one part plus one sheet keeps both nouns singular but takes
// this plural verb.
const std::string kMany = " write their elements with a namespace prefix";

TEST(MasterdataLoadRefusal, NamesThePartsAndThenTheSheetsInOneSentence) {
    const TqPrefixedPart book{"xl/workbook.xml", "x:workbook"};
    const TqPrefixedPart rels{"xl/_rels/workbook.xml.rels", "x:Relationships"};
    const TqPrefixedPart strings{"xl/sharedStrings.xml", "x:sst"};
    const TqPrefixedSheet products{L"Products", "x:worksheet"};
    // A prefix other than x shows that the message repeats the element name as given.
    const TqPrefixedSheet equipment{L"Equipment", "ns0:worksheet"};
    const struct {
        const char* what;
        std::vector<TqPrefixedPart> parts;
        std::vector<TqPrefixedSheet> sheets;
        std::string message;
    } cases[] = {
        {"nothing spelled so", {}, {}, kStart},
        {"one part", {strings}, {}, kStart + ": the part \"xl/sharedStrings.xml\"" + kOne + " (x:sst)" + kReads},
        {"one sheet", {}, {products}, kStart + ": the sheet \"Products\"" + kOne + " (x:worksheet)" + kReads},
        {"two sheets",
         {},
         {products, equipment},
         kStart + ": the sheets \"Products\" (x:worksheet) and \"Equipment\" (ns0:worksheet)" + kMany + kReads},
        {"two parts",
         {book, strings},
         {},
         kStart + ": the parts \"xl/workbook.xml\" (x:workbook) and \"xl/sharedStrings.xml\" (x:sst)" + kMany + kReads},
        {"three parts",
         {book, rels, strings},
         {},
         kStart +
             ": the parts \"xl/workbook.xml\" (x:workbook), \"xl/_rels/workbook.xml.rels\" (x:Relationships) and "
             "\"xl/sharedStrings.xml\" (x:sst)" +
             kMany + kReads},
        {"a part and a sheet",
         {strings},
         {equipment},
         kStart + ": the part \"xl/sharedStrings.xml\" (x:sst) and the sheet \"Equipment\" (ns0:worksheet)" + kMany +
             kReads},
        {"a part and two sheets",
         {strings},
         {products, equipment},
         kStart +
             ": the part \"xl/sharedStrings.xml\" (x:sst) and the sheets \"Products\" (x:worksheet) and \"Equipment\" "
             "(ns0:worksheet)" +
             kMany + kReads},
        {"names that a JSON string escapes, and bytes that are not UTF-8",
         {{"xl/\"q\"\\\x01\xFF.xml", "x\xFE:sst"}},
         {{L"P \"1\"", "x:worksheet"}},
         kStart +
             ": the part \"xl/\\\"q\\\"\\\\\\u0001\xEF\xBF\xBD.xml\" (x\xEF\xBF\xBD:sst) and the sheet \"P "
             "\\\"1\\\"\" " +
             "(x:worksheet)" + kMany + kReads},
    };
    for (const auto& c : cases) {
        // Names the row in a failure, since EXPECT_EQ lets the loop go on.
        SCOPED_TRACE(c.what);
        // A fresh object per row keeps one row's lists out of the next.
        TqWorkbookData data;
        data.prefixedParts = c.parts;
        data.prefixedSheets = c.sheets;
        EXPECT_EQ(zarncli::gMasterdataNoRowsMessage(data), c.message);
    }
}

}  // namespace
}  // namespace masterdata_load_refusal_test
