#pragma once
// The version document: the command-line text and JSON forms, and the answer to the request
// method "version.get".
#include <string>

namespace zarncli {

// The engine's version; the ready line, both command-line forms and the request answer all
// carry this same text.
inline constexpr const wchar_t* kZarnVersion = L"0.1.9";
inline constexpr const char* kZarnServeApi = "zarn.serve.v1";
// The reports of `layout batch-check` and `layout test`, which the version document names.
inline constexpr const wchar_t* kLayoutBatchResultSchema = L"zarn.layout.batch-result.v3";
inline constexpr const wchar_t* kLayoutTestSchema = L"zarn.layout.test.v1";

// True when any word after the program name is exactly "--json".
bool qJsonArg(int argc, const wchar_t* const* argv);

// Writes the command-line version document to the wide standard output stream: the JSON form
// when qJsonArg is true, else the text form.
void oPrintVersion(int argc, const wchar_t* const* argv);

// The whole response line of "version.get" for a request with this id text.
std::string gServeVersionSuccess(const std::string& idText);

}  // namespace zarncli
