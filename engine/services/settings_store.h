#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <variant>

namespace engine {

// The device's stored settings: integers, floats and strings under text keys, kept in one
// JSON file. Every change is written to disk before the call returns, through a temporary
// file that is flushed and renamed over the old one, so the file always holds one complete
// set of values, even when the app is killed in the middle of a write.
//
// A key holds one kind of value; reading it as another kind gives the default, and writing
// it as another kind replaces it.
class SettingsStore {
public:
    // Loads the file if it exists. A file that reads whole is kept as the backup
    // ("<name>.backup"). A damaged one gives up only what cannot be read: the readable settings
    // are kept (strings with bytes that are not text get U+FFFD), the missing ones are taken
    // from the backup, the damaged file is moved aside (to "<name>.broken-<time>") with a log
    // line and what was kept is written back. Temporary files of saves that were killed
    // halfway are removed.
    explicit SettingsStore(std::filesystem::path file);

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The app's store: "settings.json" in the user data folder, opened on first use.
    static SettingsStore& Default();
    // Drops the app's store so that the next Default() reads the file again (tests point
    // GRIDRACER_DATA_DIR at a fresh folder). References taken earlier become invalid.
    static void ResetDefaultForTests();

    bool HasKey(const std::string& key) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes every value now. False (with a log line) when the file could not be written;
    // the values stay in memory and go to disk with the next successful save.
    bool Save();

    const std::filesystem::path& File() const;
    // The copy of the last settings file that read whole.
    std::filesystem::path BackupFile() const;

    // True once after a load that found the file damaged, so that the player is told that
    // some settings could not be read.
    bool TakeDamageNotice();

private:
    using Value = std::variant<int, float, std::string>;

    void Load();
    // Reads what can be read of a damaged file into values_; why the file did not read whole.
    std::string Salvage(const std::string& text);
    // Links (or copies) the file just read to the backup name.
    void KeepBackup();
    // Takes from the backup the settings that were lost, and those cut short by the end of
    // the damaged file.
    void FillFromBackup(const std::set<std::string>& cutShort);
    // Removes "<name>.tmp-*" files that a save killed before its rename left behind.
    void RemoveLeftovers();
    void KeepAside(const std::string& reason);
    bool SaveLocked();

    // The settings file.
    std::filesystem::path file_;
    // Every stored value by key.
    std::map<std::string, Value> values_;
    // Set when an unreadable file could not be moved aside: saving would destroy it.
    bool saveBlocked_ = false;
    // The last load found the file damaged; not yet told.
    bool damaged_ = false;
    // Keys of the damaged file that its end cut short (while it is being read).
    std::set<std::string> cutShortKeys_;
    // Guards against misuse from several threads; the game itself stays on the main thread.
    mutable std::mutex mutex_;
};

}  // namespace engine
