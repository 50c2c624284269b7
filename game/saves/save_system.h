#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "codec/nrbf/record_classes.h"
#include "game/saves/game_object_data.h"

// The race record files (MS-NRBF, the game library's classes): the index of every record id,
// and per record its game data (.info) and its placed objects (.dat). Every file is written
// whole through a temporary file, and a record's two files are in place before the index
// names it, so a crash never leaves an index naming a record whose files are missing.
class SaveSystem {
public:
    // Writes the record `filename` of the race that just ended (game data from the race, the
    // grid and the two lanes), then the index from the app state's record list, which
    // already holds the new id. False, with a log line, when a file could not be written.
    static bool SaveRecord(const std::string& filename, const std::vector<GameObjectData>& objects);
    // The same with everything given: the record's two files, then the index.
    static bool WriteRecord(const std::string& filename, const codec::nrbf::GamePlayData& info,
                            const std::vector<GameObjectData>& objects, const std::vector<std::string>& index);
    // Writes the index alone.
    static bool WriteIndex(const std::vector<std::string>& ids);

    // The index; none when there is neither an index file nor a record file. An index that
    // does not read is kept aside (renamed) so that nothing writes over it; a damaged or
    // missing index is rebuilt from the records' files in the data folder (oldest first by
    // their files' dates) and written again, and TakeRebuiltNotice then tells so once.
    static std::optional<codec::nrbf::GameAdapterData> LoadRecords();
    // The number of records in the index that the last LoadRecords rebuilt; none when it
    // rebuilt none since the last call.
    static std::optional<std::size_t> TakeRebuiltNotice();
    // A record's game data; none when the id is refused or the file is missing, unreadable or
    // larger than the cap (record_files::kMaxFileBytes), and then *problem (when given) says
    // which, as the player reads it ("its game data cannot be read (...)").
    static std::optional<codec::nrbf::GamePlayData> LoadInfoRecord(const std::string& filename, std::string* problem = nullptr);
    // A record's objects, in their saved order; none as for LoadInfoRecord. Objects whose
    // transform does not hold six numbers are left out with a log line.
    static std::optional<std::vector<GameObjectData>> LoadDataRecord(const std::string& filename, std::string* problem = nullptr);
    // Deletes a record's two files (one log line for each that is already gone) and rewrites
    // the index from the app state's record list, from which the caller removed the id (with
    // no app state, from the stored index less this id). The index goes first, so that a crash
    // between the steps leaves no index naming a deleted record.
    static void DeleteRecord(const std::string& filename);
};
