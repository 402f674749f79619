/*
 * Hands the process arguments to gZarnDevMain and returns its status unchanged.
 */
#include "devtools/host/dev_host.h"

int main(int argc, char** argv) { return zarncli::gZarnDevMain(argc, argv); }
