#include "game/cloud/match_played_report.h"

#include "engine/services/log.h"
#include "game/cloud/firestore_manager.h"

void MatchPlayedReport::Start() {
    FirestoreManager* manager = FirestoreManager::instance.Get();
    if (!manager || !manager->Connected()) return;
    manager->PushMatchPlayed([](bool ok) {
        if (!ok) engine::Log::Info("Could not count the match in the cloud");
    });
}
