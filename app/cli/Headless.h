// Headless mode: `skalora-resize --no-window [options] FILE...` runs the
// same batch as the window, without one. The settings file gives the
// defaults, options override them, and nothing is written back.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/choices/Choices.h"

// The first argument that selects headless mode.
inline constexpr const char* kNoWindowOption = "--no-window";

// A command line that cannot be run: an unknown option, a missing or bad
// value. The message names the option and the value.
class EHeadlessUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a headless command line asks for.
struct HeadlessRequest {
  FileChoices Choices;            // the settings file's values with the options applied
  int FilterChoice = 0;           // FilterBox: 0 sharp, 1 normal, 2 very sharp, -1 none
  bool MethodGiven = false;       // --method was on the command line
  bool Overwrite = false;         // --overwrite: the overwrite question is answered Yes
  bool Help = false;              // --help
  bool Version = false;           // --version
  std::vector<std::string> Files;
};

// Parses the arguments after "--no-window". `defaults` and `defaultFilter`
// come from the settings file. Options may stand anywhere before "--";
// everything after "--" is a file name. Throws EHeadlessUsage.
HeadlessRequest ParseHeadlessArguments(const std::vector<std::string>& arguments,
                                       const FileChoices& defaults, int defaultFilter);

// The text of --help.
std::string HeadlessUsage();

// Where headless mode finds its surroundings; the program fills it from
// the executable's directory, tests from a scratch directory.
struct HeadlessEnvironment {
  std::string SettingsPath;  // the settings file to read (it need not exist)
  std::string DjpegPath;     // the external tools; empty when not found
  std::string CjpegPath;
  bool ProgressOnTerminal = false;  // stderr is a terminal: show progress there
};

// Runs a headless command line (the arguments after "--no-window").
// Returns the exit code: 0 when every JPEG file was written, 1 when a file
// failed, 2 on a usage error or a run refused before its first file (a name
// addition holding a "/" among them), 128 + the signal's number when SIGINT,
// SIGTERM or SIGHUP stopped it (handled only while this runs).
int RunHeadless(const std::vector<std::string>& arguments, const HeadlessEnvironment& environment,
                std::ostream& out, std::ostream& err);

// Whether both programs serve the command line without a window: headless
// mode ("--no-window" first), or a first argument --help, -h or --version,
// which is answered as in headless mode.
bool IsHeadlessCommandLine(int argc, char** argv);

// The program's entry for a command line that IsHeadlessCommandLine accepts.
// Needs no display; no Qt object is created.
int RunHeadless(int argc, char** argv);
