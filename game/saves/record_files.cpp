#include "game/saves/record_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/services/data_folder.h"
#include "engine/services/log.h"

namespace fs = std::filesystem;

namespace record_files {

namespace {

// Temporary files are named after their target so that leftovers are easy to tell apart.
constexpr std::string_view kTempMark = ".tmp-";

bool WriteAll(int fd, std::span<const std::uint8_t> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename durable; without it a power loss could bring the old file back.
bool SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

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
    const fs::path folder = file.parent_path();
    std::string pattern = (folder / (file.filename().string() + std::string(kTempMark) + "XXXXXX")).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        engine::Log::Line("Record file not written: cannot create a temporary file in ", folder.string(), " (", std::strerror(errno), ")");
        return false;
    }
    const char* step = nullptr;
    if (!WriteAll(fd, bytes)) {
        step = "write";
    } else if (::fsync(fd) != 0) {
        step = "flush";
    }
    int error = errno;
    if (::close(fd) != 0 && !step) {
        step = "close";
        error = errno;
    }
    if (!step && ::rename(pattern.c_str(), file.c_str()) != 0) {
        step = "rename";
        error = errno;
    }
    if (step) {
        ::unlink(pattern.c_str());
        engine::Log::Line("Record file not written to ", file.string(), ": ", step, " failed (", std::strerror(error), ")");
        return false;
    }
    if (!SyncFolder(folder)) {
        // The new file is in place; only its durability across a power loss is in doubt.
        engine::Log::Line("Record file ", file.string(), " written, but its folder could not be flushed (", std::strerror(errno), ")");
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
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.find(kTempMark) == std::string::npos || !it->is_regular_file(ec)) continue;
            std::error_code removed;
            if (fs::remove(it->path(), removed)) engine::Log::Line("Removed the leftover of a cut-short record write: ", it->path().string());
        }
    }
}

}  // namespace record_files
