#include "engine/services/settings_store.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "codec/json/json_reader.h"
#include "codec/json/json_salvage.h"
#include "codec/json/utf8.h"
#include "engine/services/atomic_file.h"
#include "engine/services/data_folder.h"
#include "engine/services/log.h"

namespace engine {
namespace {

using Json = nlohmann::json;
// One stored value, as the store keeps it.
using StoredValue = std::variant<int, float, std::string>;

// Member names of the one-member object that holds each value in the file:
// {"current_xz":{"int":4},"color_r":{"float":"0.5"},"saveTrack":{"string":"..."}}.
// Floats are kept as their shortest round-trip text so they come back bit for bit
// (NaN and the infinities included), which a JSON number read as double cannot promise.
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";

// The file nests two levels (the settings object, each value's one-member object); anything
// deeper is not a settings file, and is refused before a value is built from it.
constexpr std::size_t kMaxFileDepth = 4;

std::string FloatText(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool ParseFloatText(const std::string& text, float& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, out);
    return result.ec == std::errc() && result.ptr == end;
}


// True when one of the eight bytes at p is a control character, '"' or '\\' (bit tricks
// from "Bit Twiddling Hacks": a word has a byte below n when (x - n*0x01..) & ~x & 0x80..).
bool WordNeedsEscape(const char* p) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    std::uint64_t x;
    std::memcpy(&x, p, sizeof x);
    auto hasZero = [&](std::uint64_t v) { return ((v - kOnes) & ~v & kHigh) != 0; };
    bool control = ((x - kOnes * 0x20) & ~x & kHigh) != 0;
    return control || hasZero(x ^ (kOnes * '"')) || hasZero(x ^ (kOnes * '\\'));
}

// Appends text as a JSON string. text must be valid UTF-8, which passes through unchanged;
// only the quote, the backslash and control characters are escaped.
void AppendJsonString(std::string& out, const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.reserve(out.size() + text.size() + text.size() / 8 + 2);
    out += '"';
    const char* plain = text.data();
    const char* end = text.data() + text.size();
    for (const char* p = plain; p < end; ++p) {
        // Skip eight plain bytes at a time; long texts are mostly plain.
        while (end - p >= 8 && !WordNeedsEscape(p)) p += 8;
        if (p == end) break;
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(plain, p);
        plain = p + 1;
        char escape[6] = {'\\', 0, 0, 0, 0, 0};
        size_t length = 2;
        switch (c) {
            case '"': escape[1] = '"'; break;
            case '\\': escape[1] = '\\'; break;
            case '\n': escape[1] = 'n'; break;
            case '\r': escape[1] = 'r'; break;
            case '\t': escape[1] = 't'; break;
            case '\b': escape[1] = 'b'; break;
            case '\f': escape[1] = 'f'; break;
            default:
                escape[1] = 'u';
                escape[2] = '0';
                escape[3] = '0';
                escape[4] = kHex[c >> 4];
                escape[5] = kHex[c & 0xF];
                length = 6;
        }
        out.append(escape, length);
    }
    out.append(plain, end);
    out += '"';
}

std::string ReplaceInvalidUtf8(const std::string& text) {
    std::string quoted = Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    return Json::parse(quoted).get<std::string>();
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

// Keys are the game's own literals; one that is not UTF-8 could not be written to the file.
bool AcceptKey(const std::string& key) {
    if (codec::json::IsValidUtf8(key)) return true;
    Log::Line("Stored setting not written: its key is not valid UTF-8");
    return false;
}

std::unique_ptr<SettingsStore>& DefaultSlot() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

std::mutex& DefaultMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {
    std::lock_guard lock(mutex_);
    Load();
}

SettingsStore& SettingsStore::Default() {
    std::lock_guard lock(DefaultMutex());
    auto& store = DefaultSlot();
    if (!store) store = std::make_unique<SettingsStore>(UserDataFolder() / "settings.json");
    return *store;
}

void SettingsStore::ResetDefaultForTests() {
    std::lock_guard lock(DefaultMutex());
    DefaultSlot().reset();
}

bool SettingsStore::HasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.count(key) != 0;
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

float SettingsStore::GetFloat(const std::string& key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

void SettingsStore::SetInt(const std::string& key, int value) {
    std::lock_guard lock(mutex_);
    if (!AcceptKey(key)) return;
    values_[key] = value;
    SaveLocked();
}

void SettingsStore::SetFloat(const std::string& key, float value) {
    std::lock_guard lock(mutex_);
    if (!AcceptKey(key)) return;
    values_[key] = value;
    SaveLocked();
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    if (!AcceptKey(key)) return;
    if (codec::json::IsValidUtf8(value)) {
        values_[key] = value;
    } else {
        // The file is JSON and cannot carry stray bytes; keep memory and disk in agreement.
        Log::Line("Stored setting \"", key, "\" is not valid UTF-8; invalid bytes are kept as U+FFFD");
        values_[key] = ReplaceInvalidUtf8(value);
    }
    SaveLocked();
}

void SettingsStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    values_.erase(key);
    SaveLocked();
}

void SettingsStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
    SaveLocked();
}

bool SettingsStore::Save() {
    std::lock_guard lock(mutex_);
    return SaveLocked();
}

const std::filesystem::path& SettingsStore::File() const { return file_; }

void SettingsStore::RemoveLeftovers() {
    std::filesystem::path folder = file_.parent_path();
    if (folder.empty()) folder = ".";
    const int removed = atomic_file::RemoveLeftovers(folder, file_.filename().string() + std::string(atomic_file::kTempMark));
    if (removed > 0) {
        Log::Line("Stored settings: removed ", removed, " temporary file", removed == 1 ? "" : "s",
                  " left in ", folder.string(), " by a save that was cut short");
    }
}

namespace {

// What reading the settings file found.
struct FileText {
    bool missing = false;
    // Why the file could not be read; empty when it was.
    std::string problem;
    std::string text;
};

FileText ReadText(const std::filesystem::path& file) {
    FileText read;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        const int error = errno;
        std::error_code ec;
        read.missing = !std::filesystem::exists(file, ec) && !ec;
        if (!read.missing) read.problem = std::string("could not be read (") + std::strerror(error) + ")";
        return read;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) read.problem = "could not be read";
    read.text = buffer.str();
    return read;
}

// The value of one entry of the file ({"int":4}, {"float":"0.5"}, {"string":"..."}); none
// when it is not one of these.
std::optional<StoredValue> EntryValue(const Json& entry) {
    if (!entry.is_object() || entry.size() != 1) return std::nullopt;
    // An iterator of the entry itself: a binding into items() would outlive its proxy.
    const auto member = entry.begin();
    const std::string& kind = member.key();
    const Json& value = member.value();
    if (kind == kInt && value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return std::nullopt;
        return StoredValue(static_cast<int>(number));
    }
    if (kind == kFloat && value.is_string()) {
        float number = 0.0f;
        if (!ParseFloatText(value.get_ref<const std::string&>(), number)) return std::nullopt;
        return StoredValue(number);
    }
    if (kind == kString && value.is_string()) return StoredValue(value.get<std::string>());
    return std::nullopt;
}

// Every value of a file that reads whole; none when anything in it does not.
std::optional<std::map<std::string, StoredValue>> ReadWhole(const std::string& text) {
    const codec::json::ReadResult<Json> read = codec::json::Read(text, kMaxFileDepth);
    if (!read.ok() || !read.value.is_object()) return std::nullopt;
    std::map<std::string, StoredValue> values;
    for (auto it = read.value.begin(); it != read.value.end(); ++it) {
        std::optional<StoredValue> value = EntryValue(*it);
        if (!value) return std::nullopt;
        values[it.key()] = std::move(*value);
    }
    return values;
}

}  // namespace

void SettingsStore::Load() {
    RemoveLeftovers();
    const FileText read = ReadText(file_);
    if (read.missing) return;  // first start: nothing stored
    if (read.problem.empty()) {
        if (std::optional<std::map<std::string, StoredValue>> whole = ReadWhole(read.text)) {
            values_ = std::move(*whole);
            KeepBackup();
            return;
        }
    }
    // Some of the file did not read: keep what did, take what is missing from the last file
    // that read whole, keep the damaged file for inspection and write back what was kept.
    const std::string problem = read.problem.empty() ? Salvage(read.text) : read.problem;
    const std::set<std::string> cutShort = std::move(cutShortKeys_);
    FillFromBackup(cutShort);
    KeepAside(problem);
    damaged_ = true;
    if (!values_.empty()) SaveLocked();
}

std::string SettingsStore::Salvage(const std::string& text) {
    const codec::json::ReadResult<Json> strict = codec::json::Read(text, kMaxFileDepth);
    std::string problem = strict.ok() ? (strict.value.is_object() ? "has entries that are not understood" : "is not a JSON object of settings")
                                      : codec::json::Describe(strict.error, kMaxFileDepth);
    const auto salvaged = codec::json::Salvage(text, {kMaxFileDepth, /*mendStrayQuotes=*/true});
    for (const auto& member : salvaged.members) {
        std::optional<StoredValue> value = EntryValue(member.value);
        if (member.cutShort && !(value && std::holds_alternative<std::string>(*value))) value.reset();
        if (!value) {
            Log::Line("Stored setting \"", member.key, "\" in ", file_.string(), " is not understood and was left out");
            continue;
        }
        if (member.cutShort) {
            // The file ends inside this text; what is there may still hold whole track saves.
            Log::Line("Stored setting \"", member.key, "\" in ", file_.string(), " is cut short; kept the part that was there");
            cutShortKeys_.insert(member.key);
        } else if (member.mended) {
            Log::Line("Stored setting \"", member.key, "\" in ", file_.string(), " had bytes that are not text; kept it with them replaced");
        }
        values_[member.key] = std::move(*value);
    }
    if (salvaged.lostParts > 0) {
        Log::Line("Stored settings file ", file_.string(), ": ", salvaged.lostParts, " damaged part", salvaged.lostParts == 1 ? "" : "s",
                  " could not be read");
    }
    return problem;
}

std::filesystem::path SettingsStore::BackupFile() const {
    std::filesystem::path backup = file_;
    backup += ".backup";
    return backup;
}

void SettingsStore::KeepBackup() {
    // A second name for the file just read: saves write a new file and rename it over this
    // one, so the backup keeps these bytes. Copied where links are not possible.
    const std::filesystem::path backup = BackupFile();
    std::error_code ec;
    if (std::filesystem::equivalent(file_, backup, ec)) return;
    std::filesystem::path staging = file_;
    staging += std::string(atomic_file::kTempMark) + "backup";
    std::filesystem::remove(staging, ec);
    std::filesystem::create_hard_link(file_, staging, ec);
    if (ec) std::filesystem::copy_file(file_, staging, std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec) std::filesystem::rename(staging, backup, ec);
    if (ec) Log::Line("Stored settings: no backup of ", file_.string(), " kept (", ec.message(), ")");
}

void SettingsStore::FillFromBackup(const std::set<std::string>& cutShort) {
    const FileText read = ReadText(BackupFile());
    if (read.missing) return;
    std::optional<std::map<std::string, StoredValue>> backup = read.problem.empty() ? ReadWhole(read.text) : std::nullopt;
    if (!backup) {
        Log::Line("Stored settings backup ", BackupFile().string(), " does not read whole either; not used");
        return;
    }
    for (auto& [key, value] : *backup) {
        const bool lost = values_.count(key) == 0;
        if (!lost && cutShort.count(key) == 0) continue;
        Log::Line("Stored setting \"", key, "\" taken from the backup ", BackupFile().string(), lost ? "" : " (the file's own was cut short)");
        values_[key] = std::move(value);
    }
}

bool SettingsStore::TakeDamageNotice() {
    std::lock_guard lock(mutex_);
    const bool damaged = damaged_;
    damaged_ = false;
    return damaged;
}

void SettingsStore::KeepAside(const std::string& reason) {
    std::filesystem::path aside = file_;
    aside += ".broken-" + Timestamp();
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
        aside = file_;
        aside += ".broken-" + Timestamp() + "-" + std::to_string(n);
    }
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        saveBlocked_ = true;
        Log::Line("Stored settings file ", file_.string(), " ", reason, " and could not be moved aside (",
                  ec.message(), "); settings will not be saved until the file is removed");
        return;
    }
    Log::Line("Stored settings file ", file_.string(), " ", reason, "; kept it as ", aside.string(),
              values_.empty() ? " and started with empty settings" : " and kept the readable settings");
}

bool SettingsStore::SaveLocked() {
    if (saveBlocked_) {
        Log::Line("Stored settings not saved: ", file_.string(), " could not be moved aside");
        return false;
    }

    // Written by hand rather than through a JSON document: the track save collection makes
    // this text megabytes long and it is written on every change.
    std::string text = "{";
    for (const auto& [key, value] : values_) {
        if (text.size() > 1) text += ',';
        AppendJsonString(text, key);
        text += ':';
        if (const int* i = std::get_if<int>(&value)) {
            text += "{\"int\":";
            text += std::to_string(*i);
        } else if (const float* f = std::get_if<float>(&value)) {
            text += "{\"float\":\"";
            text += FloatText(*f);
            text += '"';
        } else {
            text += "{\"string\":";
            AppendJsonString(text, std::get<std::string>(value));
        }
        text += '}';
    }
    text += '}';

    const atomic_file::WriteResult written = atomic_file::Write(file_, text);
    std::filesystem::path folder = file_.parent_path();
    if (folder.empty()) folder = ".";
    if (!written.written && std::string_view(written.failedStep) == "create") {
        Log::Line("Stored settings not saved: cannot create a temporary file in ", folder.string(), " (", std::strerror(written.error), ")");
        return false;
    }
    if (!written.written) {
        Log::Line("Stored settings not saved to ", file_.string(), ": ", written.failedStep, " failed (", std::strerror(written.error), ")");
        return false;
    }
    if (!written.folderFlushed) {
        // The new file is in place; only its durability across a power loss is in doubt.
        Log::Line("Stored settings saved, but the folder ", folder.string(), " could not be flushed (", std::strerror(written.error), ")");
    }
    return true;
}

}  // namespace engine
