#pragma once
// The "options" object of the layout-file document: the language flag, the rule profile and the
// search profile of a saved layout. The writer always writes every member; the reader hands the
// two profile objects to the same appliers that read a layout case's profiles, so it changes only
// what the object states, but with the scalar readers of a saved document: the workbook keeps
// the values, so each is taken as sent or refused at its member. Clearances are millimetres
// whatever unit the document uses.
#include <string>
#include <string_view>

#include "foundation/json_reader.h"
#include "layout_state/solver_settings.h"

namespace zarncli {

class TqServeJsonObject;

// The options object as compact UTF-8 JSON.
std::string gServeLayoutFileOptionsJson(const TqLayoutOptions& options);

// The last member with `key` of an object of the layout-file document. The document leaves
// nothing optional: an absent member throws std::runtime_error "<key> is required", which the
// handler answers at the document's path.
const TqServeJsonValue& gServeLayoutFileDocMember(const TqServeJsonObject& object, std::string_view key);

// Reads the options object at `value` of `text`, standing at `path`, into `options`. Throws "JSON
// value must be an object" for another kind, "<member> is required" when "qCn",
// "layoutRuleProfile" or "layoutSearchProfile" is absent, TqUnkeptValueError at the member for
// the flag, a switch, a weight, the budget, variants or seed, a clearance or the rule profile id
// that cannot be kept as sent (layout_file_sent_values.h), and the appliers' texts for another
// bad profile member. Members read before a throw keep their new values.
void oServeLayoutFileOptions(std::string_view text, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                             const std::string& path, TqLayoutOptions& options);

}  // namespace zarncli
