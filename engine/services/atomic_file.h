#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace engine {

// Whole-file writes that a crash cannot tear: the bytes go to a temporary file beside the
// target, are flushed, and the temporary file is renamed over the target, so the target holds
// either the old or the new bytes. The folder is flushed last, so the rename survives a power
// loss too.
namespace atomic_file {

// Between a target's name and the random suffix of its temporary files.
inline constexpr std::string_view kTempMark = ".tmp-";

struct WriteResult {
    // The new bytes are in place.
    bool written = false;
    // The step that failed ("create", "write", "flush", "close", "rename") and its errno.
    const char* failedStep = nullptr;
    int error = 0;
    // False when the bytes are in place but the folder could not be flushed.
    bool folderFlushed = true;
};

WriteResult Write(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);
WriteResult Write(const std::filesystem::path& file, std::string_view text);

// Removes the temporary files of targets whose names start with `targetPrefix` (every target
// when empty) in folder, left by writes that were cut short. Returns how many were removed.
int RemoveLeftovers(const std::filesystem::path& folder, std::string_view targetPrefix = {});

}  // namespace atomic_file

}  // namespace engine
