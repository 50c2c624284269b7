#pragma once

#include <optional>
#include <string>
#include <vector>

// The command line's record commands: --record after a headless race, and --records.
namespace record_command {

// Takes the stored index into the app state (as the menu's record list does, so the new
// index keeps every record), then saves a record of the finished race as the results
// panel's button does. The record id; none when no results panel is open or the record could
// not be written.
std::optional<std::string> RecordFinishedRace();
// The line printed for a RecordFinishedRace answer: "recorded <id>".
std::string ReportLine(const std::optional<std::string>& id);

// One line per stored record, newest first: id, date, distance and size, separated by tabs.
// Ids outside the name rule and records whose game data does not read are left out.
std::vector<std::string> ListLines();

}  // namespace record_command
