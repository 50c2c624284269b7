#include "game/saves/record_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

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
        if (ec) result.problem = "cannot be looked at: " + ec.message();
    } else if (const std::uintmax_t size = fs::file_size(file, ec); ec) {
        result.problem = "cannot be looked at: " + ec.message();
    } else if (size > kMaxFileBytes) {
        result.problem = "is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB (" + std::to_string(size) + " bytes)";
    } else {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> bytes;
        if (in) bytes.assign(std::istreambuf_iterator<char>(in), {});
        if (!in || in.bad()) {
            result.problem = "cannot be read";
        } else {
            result.bytes = std::move(bytes);
        }
    }
    if (!result.problem.empty()) engine::Log::Line("Record file ", file.string(), " ", result.problem);
    return result;
}

std::vector<std::string> RecordIdsByFileDate() {
    std::vector<std::pair<fs::file_time_type, std::string>> found;
    std::error_code ec;
    for (fs::directory_iterator it(DataFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& file = it->path();
        if (file.extension() != ".info") continue;
        const std::string id = file.stem().string();
        std::error_code timeError;
        const fs::file_time_type written = fs::last_write_time(file, timeError);
        if (IsValidRecordId(id) && !timeError) found.emplace_back(written, id);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> ids;
    for (auto& [written, id] : found) ids.push_back(std::move(id));
    return ids;
}

void RemoveLeftovers() {
    for (const fs::path& folder : {RecordsFolder(), DataFolder()}) {
        const int removed = engine::atomic_file::RemoveLeftovers(folder);
        if (removed > 0) engine::Log::Line("Removed ", removed, " leftover", removed == 1 ? "" : "s", " of cut-short record writes in ", folder.string());
    }
}

}  // namespace record_files
