#pragma once

#include <string>

// The command line's --cloud: sign-in and cloud saves without a window, through the same
// cloud clients and cloud save layout as the menu. Each action prints a first line "ok <what>"
// or "error <code>"; an error may add one line that starts with two spaces and gives the detail.
namespace cloud_command {

// The error codes an action may print, with what each means (for --help).
extern const char* const kErrorCodes;

// Runs action ("sign-in-guest", "upload", "download", "status", "sign-out") and prints its
// lines on standard output. `force` lets upload and download replace tracks they would
// otherwise refuse to replace. Returns the exit status: 0 for ok, 1 for error, 2 for an
// unknown action.
int Run(const std::string& action, bool force = false);

}  // namespace cloud_command
