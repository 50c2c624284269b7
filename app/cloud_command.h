#pragma once

#include <string>

// The command line's --cloud: sign-in and cloud saves without a window, through the same
// cloud clients and cloud data manager as the menu. Each action prints one line, "ok <what>"
// or "error <code>".
namespace cloud_command {

// Runs action ("sign-in-guest", "upload", "download", "status", "sign-out") and prints its
// line on standard output. Returns the exit status: 0 for ok, 1 for error, 2 for an unknown action.
int Run(const std::string& action);

}  // namespace cloud_command
