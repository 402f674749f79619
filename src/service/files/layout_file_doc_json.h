#pragma once
// The layout-file document "zarn.desktop.layoutfile.doc.v4": the JSON form in which a layout
// document travels between the desktop application and the engine. layoutfile.save reads it from
// the request, layoutfile.open writes it into the answer. The mold and arm records and the
// options' clearances are millimetres always; only the "layout" member follows the display unit.
// The file path, the document ids and the carried archives travel outside the document.
#include <string>

#include "foundation/json_reader.h"
#include "foundation/length_text.h"
#include "workbook/layout_document.h"

namespace zarncli {

// Where the layout document stands in a request; every refusal of it names a path below this.
inline constexpr std::string_view kLayoutFileDocPath = "$.params.doc";

// Reads the document's own JSON text into `doc`, a freshly built document, taking every integer
// member, and every text, flag, length and number that a layout workbook keeps, as sent. False,
// with the path, rule and message of the member, at the first value it cannot keep so (an integer
// that is not a whole number within 32 bits as sent, a kept text that is no Unicode text, a kept
// flag that is no JSON true or false, a kept length that is no length, a kept number that is no
// JSON number) and when a mold record fails; the members after it are not read then. Every other
// fault throws with its message as the text: the reader's syntax and kind errors, "<member> is
// required" for a member the document lacks, the options appliers', the arm reader's and the
// layout reader's texts. After a failure `doc` is partly filled.
bool qServeLayoutFileDoc(const std::string& text, TqLayoutDoc& doc, std::string& path, std::string& rule,
                         std::string& message);
// The "view" and "simulation" objects at `value` of `text`; throw on a fault, TqUnkeptValueError
// (layout_file_sent_values.h) for a number or the shown count that cannot be kept as sent.
void oServeLayoutFileView(const std::string& text, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                          TqLayoutDoc& doc);
void oServeLayoutFileSimulation(const std::string& text, const TqServeJsonReader& reader,
                                const TqServeJsonValue& value, TqLayoutDoc& doc);

// The document as one line of compact UTF-8 JSON, its "layout" in `unit`.
std::string gServeLayoutFileDocJson(const TqLayoutDoc& doc, TqLengthUnit unit);

}  // namespace zarncli
