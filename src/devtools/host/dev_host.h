#pragma once
// The developer command host `zarn-dev`: maps the area and command words to the developer
// command operations, prints the help text, and turns what leaves a command into an exit
// status. The packaged `zarncli` never links it.
namespace zarncli {

// Exit statuses of the host besides a command's own: 0 done, 1 a check failed (for the
// commands that report one); 2 unknown words, an error that left a command, or a standard
// output that could not be written.
inline constexpr int kDevStatusError = 2;

// Runs the command the words name; an exception leaving it becomes one line "error: <message>"
// on standard error and kDevStatusError.
int gRunDevCommand(int count, const wchar_t* const* words);

// Everything `main` of zarn-dev does, with the packaged engine's start-up; returns the status.
int gZarnDevMain(int argc, char** argv);

}  // namespace zarncli
