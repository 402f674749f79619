#pragma once
// A save of the settings writes the whole file anew from what its reading took, so a file that
// did not read soundly (text that is no JSON to the engine, such as a file an editor saved as
// UTF-16, or a member whose text is not UTF-8) would lose whatever the reading could not take.
// Before such a file is replaced, its exact bytes are kept beside it under a name of their own,
// "<file>.unreadable", or "<file>.unreadable.2", ".3" and so on when the name is taken; a copy
// is created exclusively, never over anything, and complete and synced before the file it keeps
// is replaced (where the file system has neither a rename that never replaces nor hard links it
// is written under its own name, as a new book's scaffold is).
// Such names end as none of the engine's temporary files do, so no sweep of leftovers ever
// takes a kept copy for one.
#include <cstdint>
#include <string>

#include "settings/setting.h"

namespace zarncli {

// The most names tried for one copy; a save that finds them all taken is refused.
inline constexpr int kSettingKeptCopyNames = 1000;
// Above this size the file is not copied, and a save over it is refused.
inline constexpr std::uint64_t kSettingKeptCopyMaxBytes = 64 * 1024 * 1024;

// The path of the n-th name (n from 1) for a kept copy of the settings file at `target`.
std::string gSettingKeptCopyPath(const std::string& target, int n);

// Writes `setting` to its path as TqSetting::qSave does, after keeping the file that stands
// there when it is a regular file whose bytes, read at this moment, do not read soundly
// (qReadSettingFileText). `keptWarning` then names the copy for the save's answer, and stays
// empty when none was needed (a missing file, one that reads soundly, or something else than a
// regular file, which qSave replaces never). When the copy cannot be made, nothing is written
// and the result is false with the reason in `message`; when the write fails after the copy
// was made, the copy goes again, so that a refused save leaves the folder as it was.
bool qSaveSettingKeepingUnsound(const TqSetting& setting, std::wstring& message, std::wstring& keptWarning);

}  // namespace zarncli
