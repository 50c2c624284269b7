#pragma once

#include <string>
#include <vector>

// gridracer --headless --online create|join ...: one player of an online room without a
// window, playing its turns as a computer player through the real game server.
namespace online_command {

// The arguments after --online; returns the exit code (2 bad arguments, 1 the server could
// not be reached or the room failed, 0 a race played to its results).
int Main(const std::vector<std::string>& args);

}  // namespace online_command
