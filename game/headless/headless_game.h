#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// One whole offline game with no window: a new game in scene 2, a track built through the
// build screen's buttons (supply slots, direction pad, turn, level and apply buttons) from the
// start gate to the finish gate, the race start button, both cars driving their lanes on the
// physics surfaces, and the results panel as the player reads it.
namespace engine {
class Engine;
class Transform;
}  // namespace engine
class FrameClock;

namespace headless_game {

struct Options {
    // Grid width (even, 4 to 20) and levels (1 to 3), as the start menu allows.
    int width = 8;
    int height = 1;
    // Seeds the game's random source and the choice of pieces.
    std::uint32_t seed = 1;
    // Lays the track the way players do (winding, doubling back, climbing, as long as the
    // grid allows) instead of heading for the finish gate.
    bool playerLike = false;
    // The race is given up after this much game time.
    float raceSeconds = 180.0f;
    // New games started at most when the supply's offers do not join the track (each after
    // the first with another seed).
    int newGames = 40;
    // Starts the race as a room does (the race start itself, not the START button), also on a
    // track that does not join the gates.
    bool startAsRoom = false;
    // Frame time of the race: 0.02 s is one physics step a frame; a window's 60 frames a
    // second step physics in some frames only.
    float raceFrame = 0.02f;
    // When set, every frame of a raced save, from opening it to the race's end, takes the
    // clock's next time (raceFrame is not used then).
    std::shared_ptr<FrameClock> clock;
    // Runs once the track is laid, with the game scene still open (the command line's
    // --save stores the track here).
    std::function<void(engine::Engine& engine)> afterBuild;
    // Runs once the race has ended, with the results still open (the command line's
    // --record saves the race here).
    std::function<void(engine::Engine& engine)> afterRace;
};

struct Result {
    // The track was laid from the start gate to the finish gate.
    bool built = false;
    // Pieces placed, and which catalogue kinds among them.
    int pieces = 0;
    std::array<bool, 11> kinds{};
    // Car 0 and car 1 reached the finish gate; the player's car index.
    std::array<bool, 2> finished{};
    int playerId = 0;
    // Times a car was put back on its start slot, per car.
    std::array<int, 2> respawns{};
    // New games opened until a track was joined.
    int newGames = 0;
    // The fail-safe took the car out of the race, per car.
    std::array<bool, 2> out{};
    // Game seconds from the race start until both cars arrived (or the race was given up).
    float raceSeconds = 0.0f;
    // The results panel's texts, top to bottom; empty until the player's car arrived.
    std::vector<std::string> results;
    // The track as laid: piece@column,row,level>heading for each piece in driving order.
    std::string track;
    // Where each car stood when the race ended, as "x,y,z".
    std::array<std::string, 2> carsAtEnd;
    // What each car did, by car number: `time T top S average A distance D stacks K`.
    std::array<std::string, 2> carLines;
    // Why the game could not be played, when it could not.
    std::string error;

    bool bothFinished() const { return finished[0] && finished[1]; }
};

// Plays one game. Needs no engine of the caller's: it runs its own and leaves none behind.
// Presses the buttons directly, so a first-run tutorial over the screen stays open and
// untouched; nothing is stored.
Result Play(const Options& options);

// The texts a player reads on a panel: every shown text under node, top to bottom, buttons'
// captions left out.
std::vector<std::string> PanelTexts(const engine::Transform& node);

// Opens a track save document in the game scene, as the save list does, and races it (the
// size options are the document's; seed seeds the random source). A document the game
// refuses gives an error with the loader's reason.
Result PlaySave(const nlohmann::ordered_json& document, const Options& options);

// The race of the open game scene: presses START and steps the game until both cars are
// done (arrived or out) or options.raceSeconds have passed, then reads the results.
void Race(engine::Engine& engine, const Options& options, Result& result);

// Checks the command line's size arguments; an empty text when they are good.
std::string CheckSize(int width, int height);

}  // namespace headless_game
