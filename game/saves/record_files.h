#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Where race records live under the user data folder, which names may become file names, and
// whole-file reads and writes. A write goes to a temporary file in the same folder, is flushed
// and renamed over the old file, so that a crash leaves either the old file or the new one.
namespace record_files {

// A record id names files: only letters, digits, "_" and "-", at least one of them. Anything
// else (a path separator, "..", a blank) is refused before a path is built from it.
bool IsValidRecordId(std::string_view id);

// P/Records, P/Records/Data and P/Records/saverecords.rvd.
std::filesystem::path RecordsFolder();
std::filesystem::path DataFolder();
std::filesystem::path IndexPath();
// P/Records/Data/<id>.info and .dat; none, with a log line, for an id outside the name rule.
std::optional<std::filesystem::path> InfoPath(std::string_view id);
std::optional<std::filesystem::path> DataPath(std::string_view id);

// Writes the whole file through a temporary file, flush and rename, then flushes the folder.
// False, with a log line, when any step failed; the old file is then untouched.
bool WriteWhole(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

// What a whole-file read found.
struct ReadResult {
    // The file is not there.
    bool missing = false;
    // The file's bytes; empty when missing or unreadable.
    std::optional<std::vector<std::uint8_t>> bytes;
};
ReadResult ReadWhole(const std::filesystem::path& file);

// Removes the temporary files of writes that a crash cut short, in both record folders.
void RemoveLeftovers();

}  // namespace record_files
