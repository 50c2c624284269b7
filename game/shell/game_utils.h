#pragma once

// Constants shared across the game.
struct GameUtils {
    // Scene numbers: positions in the app's list of scenes (0 is the boot scene).
    static constexpr int MenuIndex = 1;
    static constexpr int GameIndex = 2;
    static constexpr int GameRecordIndex = 3;
    static constexpr int GameOnlineIndex = 4;

    // Stored-settings key of the track save collection.
    static constexpr const char* SaveTrack = "saveTrack";
};
