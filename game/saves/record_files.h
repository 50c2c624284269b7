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

// Record files larger than this are refused unread: the record of a full grid of the largest
// size takes well under a megabyte.
inline constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{16} << 20;

// What a whole-file read found.
struct ReadResult {
    // The file is not there.
    bool missing = false;
    // The file's bytes; empty when missing or unreadable.
    std::optional<std::vector<std::uint8_t>> bytes;
    // Why a file that is there was not read ("is larger than 16 MB"); empty otherwise.
    std::string problem;
};
// Reads a file of at most kMaxFileBytes.
ReadResult ReadWhole(const std::filesystem::path& file);

// The ids of the records whose game data file (.info) is in the data folder, oldest file
// first (the order of the index), files of the same time by id.
std::vector<std::string> RecordIdsByFileDate();

// Removes the temporary files of writes that a crash cut short, in both record folders.
void RemoveLeftovers();

}  // namespace record_files
