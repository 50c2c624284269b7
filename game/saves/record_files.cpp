#include "game/saves/record_files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/services/atomic_file.h"
#include "engine/services/data_folder.h"
#include "engine/services/log.h"

namespace fs = std::filesystem;

namespace record_files {

namespace {

// Makes the rename durable; without it a power loss could bring the old file back.
std::optional<fs::path> RecordFile(std::string_view id, std::string_view extension) {
    if (!IsValidRecordId(id)) {
        engine::Log::Line("Record id refused (only letters, digits, _ and - may name a record): \"", id, "\"");
        return std::nullopt;
    }
    return DataFolder() / (std::string(id) + std::string(extension));
}

}  // namespace

bool IsValidRecordId(std::string_view id) {
    if (id.empty()) return false;
    for (const char c : id) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

fs::path RecordsFolder() { return engine::UserDataFolder() / "Records"; }
fs::path DataFolder() { return RecordsFolder() / "Data"; }
fs::path IndexPath() { return RecordsFolder() / "saverecords.rvd"; }
std::optional<fs::path> InfoPath(std::string_view id) { return RecordFile(id, ".info"); }
std::optional<fs::path> DataPath(std::string_view id) { return RecordFile(id, ".dat"); }

bool WriteWhole(const fs::path& file, std::span<const std::uint8_t> bytes) {
    const engine::atomic_file::WriteResult written = engine::atomic_file::Write(file, bytes);
    if (!written.written && std::string_view(written.failedStep) == "create") {
        engine::Log::Line("Record file not written: cannot create a temporary file in ", file.parent_path().string(), " (",
                          std::strerror(written.error), ")");
        return false;
    }
    if (!written.written) {
        engine::Log::Line("Record file not written to ", file.string(), ": ", written.failedStep, " failed (", std::strerror(written.error), ")");
        return false;
    }
    if (!written.folderFlushed) {
        // The new file is in place; only its durability across a power loss is in doubt.
        engine::Log::Line("Record file ", file.string(), " written, but its folder could not be flushed (", std::strerror(written.error), ")");
    }
    return true;
}

ReadResult ReadWhole(const fs::path& file) {
    ReadResult result;
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        result.missing = !ec;
        if (ec) engine::Log::Line("Record file ", file.string(), " cannot be looked at: ", ec.message());
        return result;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Log::Line("Record file ", file.string(), " cannot be opened");
        return result;
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) {
        engine::Log::Line("Record file ", file.string(), " cannot be read");
        return result;
    }
    result.bytes = std::move(bytes);
    return result;
}

void RemoveLeftovers() {
    for (const fs::path& folder : {RecordsFolder(), DataFolder()}) {
        const int removed = engine::atomic_file::RemoveLeftovers(folder);
        if (removed > 0) engine::Log::Line("Removed ", removed, " leftover", removed == 1 ? "" : "s", " of cut-short record writes in ", folder.string());
    }
}

}  // namespace record_files
