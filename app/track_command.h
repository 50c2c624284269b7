#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The command line's --headless --track FILE [--id ID]: races a track save document and prints
// the results panel.
namespace track_command {

// FILE holds one save document, a stored collection of saves (the text kept under
// "saveTrack"), or a settings file that holds that collection; id picks the save from a
// collection (needed when it holds more than one). Empty, with the reason in `error`, when the
// file holds no such save.
std::optional<nlohmann::ordered_json> ReadSaveFile(const std::string& path, const std::string& id, std::string& error);

// --frame-time T (or A-B) for a raced track: the text as given and the --seed that draws
// varying times. Empty text: the headless game's own frame times.
struct FrameTimes {
    std::string text;
    std::uint32_t seed = 1;
};

// Races a document and prints its results panel; with frame times, `frames N of T s` first. Exit code 0 when the results panel opened, 1
// when the race ran out of time, 2 when the track could not be opened.
int RaceDocument(const nlohmann::ordered_json& document, const FrameTimes& frames = {});

// ReadSaveFile, then RaceDocument; exit code 2 when the file holds no such save.
int RaceTrackFile(const std::string& path, const std::string& id, const FrameTimes& frames = {});

}  // namespace track_command
