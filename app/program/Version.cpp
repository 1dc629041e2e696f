/*
 * Both strings come from SKALORA_VERSION, which must be defined when compiling.
 */
#include "app/program/Version.h"

std::string ProgramVersion() { return SKALORA_VERSION; }

std::string VersionLine() { return "skalora-resize " + ProgramVersion(); }
