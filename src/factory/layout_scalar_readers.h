#pragma once
// The scalar readers that a caller who keeps what it reads hands to the shared readers of a
// client's layout JSON: the client layout reader and the rule and search profile appliers.
// layoutfile.save keeps every value of its document in a workbook and answers "saved" for what
// the next open reads back, so it takes each value as sent or refuses it at its member; the
// layout solve, the interactive edits and the scheduler read the same objects leniently. An
// empty reader leaves the shared reader's own lenient rule. Each reader is given the value
// within the text that the shared reader reads, and refuses a value by throwing.
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/json_reader.h"
#include "foundation/length_text.h"

namespace zarncli {

struct TqLayoutScalarReaders {
    std::function<std::int32_t(const TqServeJsonValue&)> integer;
    std::function<bool(const TqServeJsonValue&)> flag;
    // A length in the unit its key names, in micrometres.
    std::function<std::int64_t(const TqServeJsonValue&, TqLengthUnit)> length;
    // A text that the caller keeps.
    std::function<std::wstring(const TqServeJsonValue&)> keptText;
};

}  // namespace zarncli
