#include "engine/services/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace engine::atomic_file {

namespace {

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

// Makes the rename itself durable; without it a power loss can bring back the old file.
bool SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

WriteResult Write(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    WriteResult result;
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    std::string name = (folder / (file.filename().string() + std::string(kTempMark) + "XXXXXX")).string();
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        result.failedStep = "create";
        result.error = errno;
        return result;
    }
    if (!WriteAll(fd, bytes)) {
        result.failedStep = "write";
    } else if (::fsync(fd) != 0) {
        result.failedStep = "flush";
    }
    result.error = errno;
    if (::close(fd) != 0 && !result.failedStep) {
        result.failedStep = "close";
        result.error = errno;
    }
    if (!result.failedStep && ::rename(name.c_str(), file.c_str()) != 0) {
        result.failedStep = "rename";
        result.error = errno;
    }
    if (result.failedStep) {
        ::unlink(name.c_str());
        return result;
    }
    result.written = true;
    result.error = 0;
    if (!SyncFolder(folder)) {
        result.folderFlushed = false;
        result.error = errno;
    }
    return result;
}

WriteResult Write(const std::filesystem::path& file, std::string_view text) {
    return Write(file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

int RemoveLeftovers(const std::filesystem::path& folder, std::string_view targetPrefix) {
    std::error_code ec;
    int removed = 0;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::size_t mark = name.find(kTempMark);
        if (mark == std::string::npos || name.compare(0, targetPrefix.size(), targetPrefix) != 0 || !it->is_regular_file(ec)) continue;
        std::error_code gone;
        if (std::filesystem::remove(it->path(), gone)) ++removed;
    }
    return removed;
}

}  // namespace engine::atomic_file
