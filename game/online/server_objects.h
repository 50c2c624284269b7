#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/prefab.h"

struct TrackTemplate;

namespace Project::Scriptable {

// One object the game server may name: the name on the wire and the template it stands for.
struct ServerObjectData {
    std::string Name = "New Object";
    const engine::Prefab* Prefab = nullptr;
    // The piece's footprint and picture when the entry is a track piece; null for a gate.
    const TrackTemplate* track = nullptr;
};

// The catalogue of objects the room may spawn, by the names players and the server send.
class ServerObjects {
public:
    std::vector<ServerObjectData> Objects;

    // The entry whose name equals name exactly; null when there is none.
    const ServerObjectData* GetObjectByName(std::string_view name) const;

    // The game's catalogue: every track piece by its template name, and the two gates.
    static const ServerObjects& Game();
};

}  // namespace Project::Scriptable
