#pragma once

#include <string>

// The command line's --headless --track FILE [--id ID]: races a track save document and prints
// the results panel.
namespace track_command {

// FILE holds one save document, a stored collection of saves (the text kept under
// "saveTrack"), or a settings file that holds that collection; id picks the save from a
// collection (needed when it holds more than one). Exit code 0 when the results panel
// opened, 1 when the race ran out of time, 2 when the track could not be opened.
int RaceTrackFile(const std::string& path, const std::string& id);

}  // namespace track_command
