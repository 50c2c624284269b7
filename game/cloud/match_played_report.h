#pragma once

#include "engine/core/component.h"

// Counts a finished race in the player's cloud document: sits on the results panel and, when
// the panel first opens, calls FirestoreManager::PushMatchPlayed. Nothing happens for a player
// who is not signed in, and the result is only logged: the race itself never waits for it.
class MatchPlayedReport : public engine::Component {
public:
    void Start() override;
};
