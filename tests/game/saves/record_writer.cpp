// A record writer for the kill test: saves records with 600-point lanes, one after another,
// and deletes the oldest now and then, until it is killed. It carries on from the index it
// finds, so each run adds to what the runs before it left. Writes one byte to its output after
// each whole record.

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/services/log.h"
#include "game/saves/save_system.h"

int main() {
    engine::Log::SetQuiet(true);
    std::vector<std::string> ids;
    if (auto index = SaveSystem::LoadRecords()) ids = index->saverecordid;

    codec::nrbf::GamePlayData info;
    info.daytime = "12/22/2026 20:10";
    info.distance = 123.4f;
    info.sizexz = 12;
    info.sizey = 2;
    for (int i = 0; i < 600; ++i) {
        const float t = static_cast<float>(i) * 0.01f;
        for (auto* lane : {&info.v0x, &info.v0y, &info.v0z, &info.v1x, &info.v1y, &info.v1z}) lane->push_back(t);
    }
    std::vector<GameObjectData> objects;
    for (int i = 0; i < 40; ++i) objects.push_back({i % 14, {0.1f * static_cast<float>(i), 0.0f, 0.2f, 0.0f, 90.0f, 0.0f}});

    const std::string run = std::to_string(::getpid());
    for (int n = 0;; ++n) {
        const std::string id = "rec" + run + "_" + std::to_string(n);
        ids.push_back(id);
        if (!SaveSystem::WriteRecord(id, info, objects, ids)) return 1;
        // Tells the kill test that a whole record is saved.
        if (::write(STDOUT_FILENO, "r", 1) != 1) return 1;
        if (n % 3 == 2 && ids.size() > 4) {
            const std::string oldest = ids.front();
            ids.erase(ids.begin());
            SaveSystem::DeleteRecord(oldest);
        }
    }
}
