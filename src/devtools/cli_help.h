#pragma once
// The help text of the developer command host: the commands and their words, one per line.
namespace zarncli {

// Writes the help text to the wide standard output.
void oPrintHelp();

}  // namespace zarncli
