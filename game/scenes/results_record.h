#pragma once

namespace engine {
class GameObject;
}

// Scene data for saving a race record from the game scene's results panel: the "Save record"
// button on the results card and the save panel over it, wired to the scene's AdapterObject.
namespace results_record {

// Adds both to the results panel (the race interface's third panel), whose first child is
// the results card. Needs the scene's AdapterObject (on "SaveRaceTrack") to exist already.
void AddToResults(engine::GameObject& resultsPanel);

}  // namespace results_record
