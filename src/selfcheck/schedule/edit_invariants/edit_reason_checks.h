#pragma once
// The two reason checks of the edit-invariant suite: the reason a room stretch gives, and the
// reason an edit's outcome gives both as its reason code and as the first of its structured
// reasons, each against the code a section expects. A mismatch appends a text to the section's
// error list; neither check throws or stops the section.
#include <string>

#include "devtools/expect_checks.h"
#include "scheduler/edits/room_search.h"
#include "scheduler/edits/schedule_edit_records.h"

namespace zarncli {

// "room reasonCode: expected <expected>, got <code or <empty>>" when the stretch's reason code
// is not exactly the expected one.
void oExpectRoomReason(const TzRoomStretch& stretch, const std::wstring& expected, TqCliErrorList& errors);

// "reasonCode: expected <expected>, got <code or <empty>>" when the result's reason code differs,
// then "structured edit reasons did not retain <expected>" when its first structured reason is
// missing or differs; zero, one or two texts.
void oExpectScheduleEditReason(const TzScheduleEditResult& result, const std::wstring& expected,
                               TqCliErrorList& errors);

}  // namespace zarncli
