#include "game/online/server_objects.h"

#include "game/assets/catalogue.h"

namespace Project::Scriptable {

const ServerObjectData* ServerObjects::GetObjectByName(std::string_view name) const {
    for (const ServerObjectData& entry : Objects) {
        if (entry.Name == name) return &entry;
    }
    return nullptr;
}

const ServerObjects& ServerObjects::Game() {
    static const ServerObjects objects = [] {
        ServerObjects out;
        for (const TrackTemplate& piece : catalogue::Pieces()) out.Objects.push_back({piece.prefab.name, &piece.prefab, &piece});
        out.Objects.push_back({catalogue::StartGatePrefab().name, &catalogue::StartGatePrefab(), nullptr});
        out.Objects.push_back({catalogue::FinishGatePrefab().name, &catalogue::FinishGatePrefab(), nullptr});
        return out;
    }();
    return objects;
}

}  // namespace Project::Scriptable
