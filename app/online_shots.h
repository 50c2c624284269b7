#pragma once

#include <string>
#include <vector>

// Staging for the screenshot command: the menu's room panel with a created room's code, and
// the online game scene on the player's own turn and on the other player's, with no game
// server: the room's events are handed to an unconnected room client as the server sends them.
namespace online_shots {

// Writes the pictures into folder and returns their paths; empty with error set when one
// cannot be made.
std::vector<std::string> Write(const std::string& folder, std::string& error);

}  // namespace online_shots
