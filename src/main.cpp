/*
 * Passes the process arguments to gZarnCliMain and returns its result as the exit code.
 */
#include "service/host/console_entry.h"

int main(int argc, char** argv) { return zarncli::gZarnCliMain(argc, argv); }
