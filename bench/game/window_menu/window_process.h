#pragma once

#include <sys/types.h>

#include <string>

// The game started in a window on the X display named by DISPLAY (Xvfb on a build machine),
// with a fresh data folder of its own, watched from outside.
namespace window_process {

struct Game {
    pid_t pid = -1;
    // Milliseconds from the start of the process until its first picture showed in the middle
    // of the screen (the window opens centred on a black screen); negative when none came.
    double firstPictureMs = -1.0;
};

// Starts app and waits up to timeoutSeconds for its first picture. The caller ends it with Stop.
Game Start(const std::string& app, double timeoutSeconds);
void Stop(Game& game);
// Processor seconds the process has used so far (user and system).
double CpuSeconds(pid_t pid);
// Empty when an X display can be opened, otherwise what is wrong.
std::string CheckDisplay();

}  // namespace window_process
